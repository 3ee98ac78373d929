#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

// An error inside a render road that ends the road (an arithmetic overflow, a division by
// zero, a record that cannot be read). It never leaves the worker: the road turns it into
// its error text and a day-log line "number-description".
class RunTimeError : public std::runtime_error {
public:
    RunTimeError(int number, const std::string& description) : std::runtime_error(description), number_(number) {}
    int Number() const { return number_; }

    static constexpr int kOverflow = 6;
    static constexpr int kOutOfMemory = 7;
    static constexpr int kDivisionByZero = 11;
    static constexpr int kInvalidCall = 5;

private:
    int number_;
};

// A whole number that must fit 32 bits; an overflow error otherwise.
inline int32_t CheckedInt32(double value) {
    if (!(value >= -2147483648.0 && value <= 2147483647.0)) throw RunTimeError(RunTimeError::kOverflow, "Overflow");
    return static_cast<int32_t>(value);
}
