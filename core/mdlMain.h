#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Process-wide configuration values and the shared file, path and unit helpers of the
// main program. Paths use "/"; folders handed between routines end in "/".
namespace mdlMain {

// ---- Configuration values (read by LoadConfig from gConfigFile; defaults until then) ----
extern int16_t gPicNotesLocation;     // PicNotes/Location: note strip of new pictures, 0 none, 1 below, 2 right
extern std::string gPicNotesInfo;     // PicNotes/Info: note content code, never empty
extern int16_t gPicNotesWidth;        // PicNotes/Width: note strip width in mm, 1..10
extern int16_t gPicNotesHold;         // PicNotes/Hold: 0 keep the start of a long file name, else its end
extern int16_t gWorkModel;            // WorkModel/WorkModel: 0 work in memory, 1 on disk
extern std::string gWorkDisk;         // WorkModel/WorkDisk: disk for the image worker's temporary files
extern bool gPicCopyAutoReset;        // PicCopy/AutoReset
extern int16_t gPathSelectDepth;      // PathSelect/Depth: 1..50
extern std::string gAreaFormat;       // AreaFormat/Format: "0", "0.0" ... "0.00000"
extern int16_t gLenUnit;              // Units/LenUnit: 0 inch, 1 centimetre
extern int16_t gTypesettingFlag;      // TypesettingFlag/TypesettingFlag: 0 ask, 1 by pixels, 2 by size
extern bool gAllowAotoCut;            // PbAllow/AllowAotoCut
extern bool gAllowSelectOutPath;      // PbAllow/AllowSelectOutPath
extern bool gAllowTypesettingFlag;    // PbAllow/AllowTypesettingFlag
extern bool gPathSearchAutoLoad;      // PathSearch/AutoLoad
extern bool gPathSearchAutoClose;     // PathSearch/AutoClose
extern bool gUnTypeSettingToLsJl;     // UnTypeSetting/ToLsJl
extern int16_t gPbDirection;          // PbDirection/Direction: 0 vertical, 1 horizontal

// Full path of "Config.ini" in the data folder; set by the start-up.
extern std::string gConfigFile;

// Reads every value from gConfigFile; a missing file or key gives the value's default.
void LoadConfig();
// The savers write their keys to gConfigFile; true when every key was written.
// SaveConfig writes PicNotes ... PbAllow (14 keys), not PathSearch, UnTypeSetting or PbDirection.
bool SaveConfig();
bool SavePathSearchConfig();
bool SaveUnTypeSettingConfig();
bool SaveDirectionConfig();
// The running area format for a count of decimals: "0", "0.0" ... "0.00000".
std::string AreaFormatOf(int decimals);

// ---- Files and folders ----
bool FolderExists(const std::string& path);
bool FileExists(const std::string& path);
// Deletes the file when it exists; false when it exists and could not be deleted.
bool DeleteFileIfExists(const std::string& path);
// "YYYY-MM-DD HH:MM:SS" of the last change (local time) followed directly by the size in
// bytes, e.g. "2010-10-18 09:38:047"; "" when the file does not exist.
std::string GetFileStamp(const std::string& path);
// The mount points of the local disk file systems, separated by one blank; "" when none.
std::string GetFixedDriveLetters();
// The same mount points one by one (a mount point may hold blanks).
std::vector<std::string> GetFixedDrives();

// ---- Path splitting ----
std::string GetFolderPart(const std::string& path);  // up to and including the last "/"
std::string GetFileName(const std::string& path);    // after the last "/"
std::string GetFolderName(const std::string& folder);  // "/pics/2010/" gives "2010"

// ---- Names in the picture-folder cache "@P$%#" ----
std::string GetPc1FileName(const std::string& picPath);        // "/pics/@P$%#/a.jpg.PC1"
std::string GetPicInfoIniOfPic(const std::string& picPath);    // "/pics/@P$%#/PicInfo.ini"
std::string GetPicInfoIniOfFolder(const std::string& folder);  // folder ends in "/"
std::string GetPicPathOfPc1(const std::string& pc1Path);       // back to "/pics/a.jpg"
std::string GetPicNameOfPc1(const std::string& pc1Path);       // "a.jpg"
bool IsInfoPath(const std::string& path);                     // contains "@P$%#"
bool IsSkippedFile(const std::string& name);                  // .doc .txt .xlm .xml .yc_thumb

// ---- Units (rounded halves to even) ----
int32_t MmToPixel(int16_t mm, int16_t dpi);
// 0 when dpi is 0; a result beyond 16 bits is held at the nearest limit.
int16_t PixelToMm(int32_t pixels, int16_t dpi);
// Units: 0 inch, any other value centimetre.
float ConvertLength(float value, int16_t fromUnit, int16_t toUnit);
float SqInchToSqMetre(float area);

}  // namespace mdlMain
