#pragma once
#include <string>

class QImage;

// The imaging service of the main program: its start and stop, and saving pictures.
namespace mdlGdip {

// Makes sure the process has the Qt application object the image codecs need (creates an
// off-screen one when there is none) and that the JPEG and PNG writers are present.
// False when imaging cannot work; the start-up then ends the program.
bool StartGdiPlus();
// Releases what StartGdiPlus created; an application object made by others is left alone.
void StopGdiPlus();

// Image formats of SaveImageAs.
enum ImageFormat { kGif = 0, kJpeg = 1, kPng = 2 };

// Writes `image` to `file` as GIF (0), JPEG (1, with `quality` 0..100) or PNG (2); quality
// is used for JPEG only. The file is written beside the target and then renamed over it,
// so a failed save (missing folder, read-only target, encoder failure) keeps the old file.
// True when the file was written.
bool SaveImageAs(const QImage& image, const std::string& file, int format, int quality);

}  // namespace mdlGdip
