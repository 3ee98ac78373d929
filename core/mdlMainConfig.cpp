/*
 * Holds the process-wide settings with their defaults, loads them from the INI file at gConfigFile
 * through mdlCFG, and writes them back in four groups. Every numeric read goes text, then
 * LeadingNumber, then ToWhole, so any text yields a number, which LoadConfig then holds to the
 * value's range. gConfigFile must be set before LoadConfig runs. A missing key reads as empty text
 * and so as 0, and the range checks turn that into the same values as the defaults below. The area
 * format is stored as its count of decimals, not as the pattern.
 */
#include "core/mdlMain.h"

#include "core/Rounding.h"
#include "core/TextTrim.h"
#include "core/mdlCFG.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

namespace mdlMain {

int16_t gPicNotesLocation = 0;
std::string gPicNotesInfo = "0";
int16_t gPicNotesWidth = 1;
int16_t gPicNotesHold = 0;
int16_t gWorkModel = 0;
std::string gWorkDisk;
bool gPicCopyAutoReset = false;
int16_t gPathSelectDepth = 1;
std::string gAreaFormat = "0";
int16_t gLenUnit = 0;
int16_t gTypesettingFlag = 0;
bool gAllowAotoCut = false;
bool gAllowSelectOutPath = false;
bool gAllowTypesettingFlag = false;
bool gPathSearchAutoLoad = false;
bool gPathSearchAutoClose = false;
bool gUnTypeSettingToLsJl = false;
int16_t gPbDirection = 0;

std::string gConfigFile;

namespace {

// The number at the start of a text: blanks and tabs are skipped, reading stops at the
// first character that cannot continue the number; no number reads as 0.
double LeadingNumber(std::string_view text) {
    std::string number;
    bool digits = false, point = false;
    std::size_t i = 0;
    auto skipBlanks = [&] { while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i; };
    skipBlanks();
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == ' ' || c == '\t') continue;
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        number += c;
    }
    // An exponent counts only when digits follow it.
    if (digits && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) exponent += text[j++];
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') exponent += text[j++];
        if (exponent.back() >= '0' && exponent.back() <= '9') number += exponent;
    }
    // A sign or a point alone, or empty text, gives 0.
    if (!digits) return 0;
    const char* first = number.data();
    // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over.
    if (*first == '+') ++first;
    double value = 0;
    std::from_chars(first, number.data() + number.size(), value);
    return value;
}

// Rounded halves to even and held within the range of T.
template <typename T>
T ToWhole(double value) {
    // Example: 2.5 gives 2 and 3.5 gives 4. 40000 read as int16_t is held at 32767, so the cast
    // never overflows.
    double r = RoundHalfEven(value);
    r = std::clamp(r, static_cast<double>(std::numeric_limits<T>::min()), static_cast<double>(std::numeric_limits<T>::max()));
    return static_cast<T>(r);
}

std::string Read(const char* section, const char* key) { return mdlCFG::GetIni(gConfigFile, section, key); }
int16_t ReadInt16(const char* section, const char* key) { return ToWhole<int16_t>(LeadingNumber(Read(section, key))); }
int32_t ReadInt32(const char* section, const char* key) { return ToWhole<int32_t>(LeadingNumber(Read(section, key))); }
// The flag goes through the whole-number read, so "0.4" is false and "0.6" is true, while text
// without a number, such as "yes", is false.
bool ReadFlag(const char* section, const char* key) { return ReadInt32(section, key) != 0; }
int16_t Narrow(int32_t value) { return ToWhole<int16_t>(value); }

bool Write(const char* section, const char* key, const std::string& value) {
    return mdlCFG::WriteIni(gConfigFile, section, key, value);
}
bool Write(const char* section, const char* key, int value) { return Write(section, key, std::to_string(value)); }
bool WriteFlag(const char* section, const char* key, bool value) { return Write(section, key, value ? "1" : "0"); }

}  // namespace

std::string AreaFormatOf(int decimals) {
    // Example: 3 gives "0.000". Zero and negative counts give "0". The upper limit is left to the
    // caller.
    return decimals <= 0 ? "0" : "0." + std::string(static_cast<std::size_t>(decimals), '0');
}

void LoadConfig() {
    gPicNotesLocation = ReadInt16("PicNotes", "Location");
    // An out-of-range location falls back to 0 (no strip), not to the nearest limit.
    if (gPicNotesLocation < 0 || gPicNotesLocation > 2) gPicNotesLocation = 0;
    gPicNotesInfo = TrimBlanks(Read("PicNotes", "Info"));
    if (gPicNotesInfo.empty()) gPicNotesInfo = "0";
    // A missing or zero width becomes 1 mm, and more than 10 becomes 10.
    gPicNotesWidth = std::clamp<int16_t>(ReadInt16("PicNotes", "Width"), 1, 10);
    gPicNotesHold = ReadInt16("PicNotes", "Hold");
    gWorkModel = ReadInt16("WorkModel", "WorkModel");
    gWorkDisk = TrimBlanks(Read("WorkModel", "WorkDisk"));
    gPicCopyAutoReset = ReadFlag("PicCopy", "AutoReset");
    gPathSelectDepth = std::clamp<int16_t>(ReadInt16("PathSelect", "Depth"), 1, 50);
    // Example: Format=7 gives 5 decimals and so "0.00000", and Format=-1 gives "0".
    gAreaFormat = AreaFormatOf(std::clamp(ReadInt32("AreaFormat", "Format"), 0, 5));
    gLenUnit = Narrow(std::clamp(ReadInt32("Units", "LenUnit"), 0, 1));
    gTypesettingFlag = Narrow(std::clamp(ReadInt32("TypesettingFlag", "TypesettingFlag"), 0, 2));
    gAllowAotoCut = ReadFlag("PbAllow", "AllowAotoCut");
    gAllowSelectOutPath = ReadFlag("PbAllow", "AllowSelectOutPath");
    gAllowTypesettingFlag = ReadFlag("PbAllow", "AllowTypesettingFlag");
    gPathSearchAutoLoad = ReadFlag("PathSearch", "AutoLoad");
    gPathSearchAutoClose = ReadFlag("PathSearch", "AutoClose");
    gUnTypeSettingToLsJl = ReadFlag("UnTypeSetting", "ToLsJl");
    gPbDirection = Narrow(ReadInt32("PbDirection", "Direction"));
}

bool SaveConfig() {
    // The decimals are recovered from the pattern's length, which matches patterns made by
    // AreaFormatOf: "0.00" has 4 characters and gives 2, and "0" gives max(0, -1) = 0.
    const int decimals = std::max(0, static_cast<int>(gAreaFormat.size()) - 2);
    bool ok = true;
    // &= runs every write even after one fails, so one bad key does not stop the rest from being
    // stored.
    ok &= Write("PicNotes", "Location", gPicNotesLocation);
    ok &= Write("PicNotes", "Info", TrimBlanks(gPicNotesInfo));
    ok &= Write("PicNotes", "Width", gPicNotesWidth);
    ok &= Write("PicNotes", "Hold", gPicNotesHold);
    ok &= Write("WorkModel", "WorkModel", gWorkModel);
    ok &= Write("WorkModel", "WorkDisk", TrimBlanks(gWorkDisk));
    ok &= WriteFlag("PicCopy", "AutoReset", gPicCopyAutoReset);
    ok &= Write("PathSelect", "Depth", gPathSelectDepth);
    ok &= Write("AreaFormat", "Format", decimals);
    ok &= Write("Units", "LenUnit", gLenUnit);
    ok &= Write("TypesettingFlag", "TypesettingFlag", gTypesettingFlag);
    ok &= WriteFlag("PbAllow", "AllowAotoCut", gAllowAotoCut);
    ok &= WriteFlag("PbAllow", "AllowSelectOutPath", gAllowSelectOutPath);
    ok &= WriteFlag("PbAllow", "AllowTypesettingFlag", gAllowTypesettingFlag);
    return ok;
}

bool SavePathSearchConfig() {
    // The second write is evaluated before && ok, so it runs even when the first failed.
    bool ok = WriteFlag("PathSearch", "AutoLoad", gPathSearchAutoLoad);
    return WriteFlag("PathSearch", "AutoClose", gPathSearchAutoClose) && ok;
}

bool SaveUnTypeSettingConfig() { return WriteFlag("UnTypeSetting", "ToLsJl", gUnTypeSettingToLsJl); }

bool SaveDirectionConfig() { return Write("PbDirection", "Direction", gPbDirection); }

}  // namespace mdlMain
