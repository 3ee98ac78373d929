#pragma once
#include <QImage>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/clsLayoutDetail.h"
#include "platform/imaging/PictureHeader.h"

class clsLayoutDetails;
class clsTypesetting;

// Putting a stored layout's details back into the layout engine, apart from the window: which
// details can come back, at what preview size, with which stored copy count.
namespace LayoutRestoring {

// A stored frame that pixel arithmetic can hold: a positive size whose far edges stay in 32 bits.
bool PixelFrameFits(const clsLayoutDetail& d);

// The side of the square the detail's preview is read into, at the sheet's on-screen scale.
int PreviewSide(const clsLayoutDetail& d, double shownScale);

// Where the previews and copy counts come from.
struct Sources {
    // The detail's preview fitted into side pixels; null when neither thumbnail nor picture loads.
    // Called on several threads at once, once per picture and side.
    std::function<QImage(const clsLayoutDetail& d, int side)> Preview;
    // The copy counts stored for the details' pictures, in their order.
    std::function<std::vector<int16_t>(const std::vector<const clsLayoutDetail*>& details)> CopyNums;
    // A picture's own file: whether it is there and its header's size. Output reads the file,
    // the sheet only its preview.
    std::function<imaging::PictureHeader(const std::string& path)> File;
    // While the previews are made: how many of how many are done. Called on the caller's thread
    // at least every few milliseconds, so that a window can show it and keep painting.
    std::function<void(int done, int total)> Progress;
};

// The thumbnails of the picture folders, made again from the pictures when gone, the copy
// counts of their folders' picture information as the browser reads them (FolderCopyCounts,
// each folder's file read once; a count that is no whole number, or below 0, counts as 0), and
// the headers of the pictures' files.
Sources StoredSources();

// A detail that came back: the engine's id of its sub-picture, its preview and copy count.
struct Restored {
    clsLayoutDetail Detail;
    QImage Image;
    int BaseClsID = -1;
    int16_t CopyNum = 0;
};

struct Result {
    std::vector<Restored> Pics;  // in the details' order
    // The pictures to name to the operator, each once, one a line: those left out (a damaged
    // row, neither thumbnail nor file) and those back from their thumbnails whose file is gone.
    std::string Lost;
    // Those back from their thumbnails whose file now has other proportions than their place.
    std::string Changed;
};

// Enters every detail that can come back into the engine, in order; the engine's corners are
// left for the caller to rebuild. The previews are made first, on all cores.
Result Restore(const clsLayoutDetails& details, clsTypesetting& engine, double shownScale, const Sources& sources);

}  // namespace LayoutRestoring
