#pragma once
#include <array>
#include <cstdint>
#include <string>

// The layout state codes stored in the State column of table Layouts, and their display
// names. A stored state that is none of the codes is a failed job's error text.
class clsState {
public:
    std::string LayoutOver() const { return Code(0); }  // "1" composed and saved, not sent
    std::string PicOver() const { return Code(1); }     // "2" output finished
    std::string Working() const { return Code(2); }     // "3" a worker produces it now
    std::string Wait() const { return Code(3); }        // "4" waiting in the job queue
    std::string Stoped() const { return Code(4); }      // "5" stopped, or its device is stopped
    std::string Interrupt() const { return Code(5); }   // "6" the worker's process disappeared

    // The display text of a stored state: the language text of a code, or the trimmed
    // text itself for anything else.
    std::string GetName(const std::string& code) const;

private:
    std::string Code(std::size_t i) const { return std::to_string(codes_[i]); }
    std::array<int16_t, 6> codes_{1, 2, 3, 4, 5, 6};
};

// The process's one state object.
clsState& gState();
