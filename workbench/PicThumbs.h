#pragma once
#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <string>

#include "workbench/PicProbe.h"

// Thumbnails of the picture-folder cache: the ".PC1" file (a JPEG of quality 30, 1000 pixels on
// the picture's longer side) and the small copy a browser cell shows. Every function here is
// pure decode and encode work on its own data, safe to run on several threads at once.
namespace PicThumbs {

constexpr int kThumbSide = 1000;
constexpr int kPc1Quality = 30;

// The .PC1 size of a picture of w x h pixels: 1000 on the longer side, the other side in
// proportion, rounded (halves to even).
QSize ThumbSize(int w, int h);

// Where a thumbnail of the given size is drawn in a square frame: the full width (or height)
// of the frame, the other side in proportion (whole part), centred across.
QRect ShownRect(QSize thumb, const QRect& frame);

// The smallest DCT scale n/8 (1..8) at which a w x h JPEG is at least minW x minH.
int DctScaleFor(int w, int h, int minW, int minH);

// A picture read through the imaging kit: a JPEG at the smallest DCT scale that still gives at
// least minW x minH, any other format whole. Transparent parts lie on white. Kit result code.
int DecodePicture(const std::string& path, const PicProbe::Header& header, const std::vector<uint8_t>& jpegBytes,
                  int minW, int minH, QImage& out);

// Whether the browser shows a picture file that has no valid cache entry: the kit result its
// thumbnail build gets from the probe and the decode (1: shown), without making the thumbnail.
// A JPEG is decoded at the smallest DCT scale: its picture data is read to the end at every
// scale, so a file cut off or damaged fails as it does at the thumbnail's scale.
int CheckPicture(const std::string& picPath);

// One picture's thumbnail made from the picture file.
struct Built {
    int Result = 0;           // kit result code; anything but 1 means the file is no picture
    std::string Stamp;        // the file's change stamp, taken before it was read
    int Width = 0, Height = 0, Dpi = 0;
    bool SourceDecoded = false;  // a full decode was started (not refused by the header)
    bool Pc1Written = false;
    QSize Thumb;              // size of the 1000-pixel thumbnail
    QImage Shown;             // the thumbnail at the size it is drawn in a frame of frameSide
};

// Probes and decodes the picture, makes its thumbnail and, when pc1Name is not empty, writes it
// as cacheFolder/pc1Name (never through a linked folder, never leaving a partial file).
Built BuildThumb(const std::string& picPath, const std::string& cacheFolder, const std::string& pc1Name,
                 int frameSide);

// The thumbnail of a valid cache entry, read from its .PC1 at the size it is drawn.
struct Loaded {
    bool Ok = false;
    QSize Thumb;
    QImage Shown;
};
Loaded LoadShown(const std::string& pc1Path, int frameSide);

// The 1000-pixel thumbnail of a picture: its .PC1 when that loads, else made anew from the
// picture file (nothing written). A null image when neither loads.
QImage LoadFullThumb(const std::string& picPath, const std::string& pc1Path);

// Writes bytes as folder/name through a temporary file renamed into place. The folder must be
// a real folder, not a symbolic link.
bool WriteCacheFile(const std::string& folder, const std::string& name, const QByteArray& bytes);

}  // namespace PicThumbs
