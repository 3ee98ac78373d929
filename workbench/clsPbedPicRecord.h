#pragma once
#include <cstdint>
#include <string>

// The copy count of one picture placed in the current work: what was stored when the record
// was made (or last saved) and the copies placed minus those removed since.
class clsPbedPicRecord {
public:
    int16_t OldNum() const { return m_OldNum; }
    void setOldNum(int16_t OldNum) { m_OldNum = OldNum; }
    int16_t NewNum() const { return m_NewNum; }
    void setNewNum(int16_t NewNum) { m_NewNum = NewNum; }
    // The key: the picture's thumbnail path in its folder's cache.
    const std::string& PathFileName() const { return m_PathFileName; }
    void setPathFileName(const std::string& PathFileName) { m_PathFileName = PathFileName; }

private:
    int16_t m_OldNum = 0;
    int16_t m_NewNum = 0;
    std::string m_PathFileName;
};
