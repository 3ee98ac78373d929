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

// The 1-based position of the encoder for `mimeType` (letter case ignored) in the list of
// image encoders, or -1 when there is none. On success `clsid` receives the encoder's
// identity, the format name it writes ("jpeg", "png", "gif", ...); else it is left as it was.
int GetEncoderClsid(const std::string& mimeType, std::string& clsid);

// Writes `image` to `file` as GIF (0), JPEG (1, with `quality` 0..100) or PNG (2), with the
// encoder GetEncoderClsid finds for "image/gif", "image/jpeg" or "image/png"; quality is
// used for JPEG only. The file is written beside the target and then renamed over it,
// so a failed save (missing folder, read-only target, encoder failure) keeps the old file.
// True when the file was written.
bool SaveImageAs(const QImage& image, const std::string& file, int format, int quality);

}  // namespace mdlGdip
