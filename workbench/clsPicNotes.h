#pragma once
#include <cstdint>
#include <string>

// Note-strip settings: where the strip lies (0 none, 1 below, 2 right; -1 after a cancelled
// dialog), its depth in millimetres and the note content code.
class clsPicNotes {
public:
    int16_t NotesLocation() const { return m_NotesLocation; }
    void setNotesLocation(int16_t NotesLocation) { m_NotesLocation = NotesLocation; }
    const std::string& NotesInfo() const { return m_NotesInfo; }
    void setNotesInfo(const std::string& NotesInfo) { m_NotesInfo = NotesInfo; }
    int16_t NotesWidth() const { return m_NotesWidth; }
    void setNotesWidth(int16_t NotesWidth) { m_NotesWidth = NotesWidth; }

    void Seting(int16_t NotesLocation, int16_t NotesWidth, const std::string& NotesInfo) {
        m_NotesLocation = NotesLocation;
        m_NotesWidth = NotesWidth;
        m_NotesInfo = NotesInfo;
    }

private:
    int16_t m_NotesLocation = 0;
    std::string m_NotesInfo = "0";
    int16_t m_NotesWidth = 0;
};
