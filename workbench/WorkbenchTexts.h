#pragma once
#include <cstdint>
#include <string>

// Texts and small input rules of the workbench window, apart from the window.
namespace WorkbenchTexts {

// Status panel 1: the device, its resolution and its sheet size in the length unit (0 inch,
// 1 centimetre).
std::string DeviceInfo(const std::string& deviceName, int16_t dpi, float inchWidth, float inchHeight,
                       int16_t lenUnit);

// Status panel 2: the note strip of the pictures placed next (width in millimetres).
std::string NotesStatus(int16_t notesLocation, int16_t notesWidth);

// The copy count typed into the copies box: the number at the start of the text (blanks
// skipped), halves rounded away from zero, held between 1 and 32767.
int16_t CopyNumFromText(const std::string& text);

// An entry of the "New" drop-down: two blanks before the device's name, the first one a ">"
// for the current device.
std::string NewLayoutEntry(const std::string& deviceName, bool current);

}  // namespace WorkbenchTexts
