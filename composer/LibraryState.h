#pragma once
// Process-wide state of a composition library, shared by every export.
#include <cstdint>
#include <memory>
#include <string>

#include "composer/IccProfileSource.h"
#include "platform/kit/KitBitmap.h"
#include "platform/kit/KitThreads.h"

namespace composer {

struct PrintJob;  // Dovrine's printer and open page, defined with the printing exports

struct LibraryState {
    kit::KitBitmap CurrentPicture;  // the picture loaded last
    kit::KitBitmap Canvas;          // Ekkolane's sheet
    kit::SerialWork CanvasWrites;   // Ekkolane: copies onto the sheet still being made
    int32_t LastErr = 0;            // result of the last kit call an export tested
    int32_t PrintWidth = 0, PrintHeight = 0;  // Dovrine: printed size of CurrentPicture
    int32_t LastX = 0, LastY = 0, LastW = 0, LastH = 0;  // last placed picture, anchor of the note strip
    int32_t PaperWidth = 0, PaperLength = 0;  // Dovrine: custom paper in tenths of a millimetre
    std::shared_ptr<PrintJob> Printer;        // Dovrine: opened printer and page
    IccProfileSource OutputIcc;  // device profile
    IccProfileSource InputIcc;   // profile for pictures without one
    int32_t ProcessMode = 0;    // Ekkolane: 0 not set, 1 canvas in a temporary file, 2 in memory
    bool WorkOnDisk = false;    // Dovrine: a temporary folder was set, so the page is a file there
    bool ImagingStarted = false;  // the text drawing service is started
};

LibraryState& State();

// Stores a kit result as the last error and tells whether it was a success.
bool Kit(LibraryState& state, int result);

void ClearLastRect(LibraryState& state);

// One-pixel frame on the bitmap's outermost pixels; true when drawn. Result to LastErr.
bool AddBorder(kit::KitBitmap& bmp, int32_t colour);

// Differ between the two libraries (printing in Dovrine, the canvas in Ekkolane):
void OnPictureLoaded(LibraryState& state);
// Places a finished note strip at (x, y); false when it failed.
bool PlaceNoteStrip(LibraryState& state, kit::KitBitmap& strip, int x, int y);

}  // namespace composer
