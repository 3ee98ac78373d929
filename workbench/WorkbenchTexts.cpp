/*
 * Builds the workbench's status texts and the "New" list entries from the words of gLanguage, and
 * reads the copy count out of the copies box; each function depends only on its arguments and the
 * language table.
 */
#include "workbench/WorkbenchTexts.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "core/clsLanguage.h"
#include "core/mdlMain.h"
#include "model/LayoutArea.h"

namespace WorkbenchTexts {
namespace {

// A single-precision value in its shortest form: 8 gives "8", 8.5 gives "8.5".
std::string Plain(float value) {
    char buffer[32];
    // With no format given, to_chars writes the shortest text that reads back as the same float; a
    // failed conversion gives an empty string.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace

std::string DeviceInfo(const std::string& deviceName, int16_t dpi, float inchWidth, float inchHeight,
                       int16_t lenUnit) {
    const clsLanguage& t = gLanguage();
    std::string w, h, unit;
    // Only 1 means centimetres; any other unit value shows inches.
    if (lenUnit == 1) {
        w = LayoutArea::Format(mdlMain::ConvertLength(inchWidth, 0, 1), "0.0");
        h = LayoutArea::Format(mdlMain::ConvertLength(inchHeight, 0, 1), "0.0");
        unit = t.G_Cm();
    } else {
        w = Plain(inchWidth);
        h = Plain(inchHeight);
        unit = t.G_In();
    }
    return t.F_Typeseting_Device() + " " + deviceName + " " + std::to_string(dpi) + "DPI " + w + "x" + h + "(" +
           unit + ")";
}

std::string NotesStatus(int16_t notesLocation, int16_t notesWidth) {
    const clsLanguage& t = gLanguage();
    // Any location other than 0 and 1, a cancelled -1 included, reads as the right-hand strip.
    const std::string& where = notesLocation == 0 ? t.G_Notes_No()
                               : notesLocation == 1 ? t.G_Notes_Bottom()
                                                    : t.G_Notes_Right();
    return t.F_Typeseting_Notes() + where + " " + t.F_Typeseting_NotesSize() + std::to_string(notesWidth) + t.G_Mm();
}

int16_t CopyNumFromText(const std::string& text) {
    // Blanks are dropped everywhere, not only at the start, so "1 2" reads as 12.
    std::string number;
    for (char c : text)
        if (c != ' ' && c != '\t') number += c;
    const char* first = number.data();
    const char* last = first + number.size();
    // from_chars takes no plus sign, so a leading one is skipped here; "+-3" still reads as -3 and
    // ends as 1.
    if (first != last && *first == '+') ++first;
    // Only a sign, digits and one point count, as a loose number reader takes them.
    const char* end = first;
    if (end != last && *end == '-') ++end;
    while (end != last && std::isdigit(static_cast<unsigned char>(*end))) ++end;
    if (end != last && *end == '.') ++end;
    while (end != last && std::isdigit(static_cast<unsigned char>(*end))) ++end;
    double value = 0;
    // Text with no number leaves value at 0, which the bound below turns into 1.
    std::from_chars(first, end, value);
    value = std::round(value);  // halves away from zero
    if (!(value >= 1)) return 1;
    // Example: "40000" gives 32767.
    if (value > 32767) return 32767;
    return static_cast<int16_t>(value);
}

std::string NewLayoutEntry(const std::string& deviceName, bool current) {
    return std::string(current ? ">" : " ") + " " + deviceName;
}

}  // namespace WorkbenchTexts
