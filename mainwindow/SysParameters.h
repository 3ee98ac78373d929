#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The program settings as the settings dialog shows them: the selected entry of each list
// (index from 0), the work disk's text and the four flags. A running value outside its list
// selects the list's default entry.
struct SysParameters {
    int Location = 0;         // PicNotes/Location 0..2
    int Width = 0;            // PicNotes/Width 1..10 as entry 0..9
    int Hold = 0;             // PicNotes/Hold 0..1
    int WorkModel = 0;        // WorkModel/WorkModel 0..1
    std::string WorkDisk;     // WorkModel/WorkDisk, one of the listed mount points
    int Depth = 0;            // PathSelect/Depth 1..50 as entry 0..49
    int Decimals = 0;         // AreaFormat/Format: decimals 0..5
    int LenUnit = 0;          // Units/LenUnit 0..1
    int TypesettingFlag = 0;  // TypesettingFlag/TypesettingFlag 0..2
    bool AutoReset = false;
    bool AllowAotoCut = false;
    bool AllowSelectOutPath = false;
    bool AllowTypesettingFlag = false;

    // The running configuration values; disks are the work disk list's entries (an unknown or
    // empty work disk selects the first).
    static SysParameters FromConfig(const std::vector<std::string>& disks);
    // Writes the values into the running configuration (not into the file).
    void ToConfig() const;

    bool operator==(const SysParameters&) const = default;
};

// The running values the dialog changes, kept to be put back after a failed save.
class SysParametersBackup {
public:
    SysParametersBackup();
    void Restore() const;

private:
    int16_t location_, width_, hold_, workModel_, depth_, lenUnit_, typesettingFlag_;
    std::string workDisk_, areaFormat_;
    bool autoReset_, allowAotoCut_, allowSelectOutPath_, allowTypesettingFlag_;
};
