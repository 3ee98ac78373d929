#pragma once
#include <QImage>
#include <string>

namespace imaging {

// Writes `image` to `file` as a GIF of at most 256 colours: the image's own colours when
// it has no more than 256, else a median-cut palette. Transparent parts are laid on white.
// False when the image is empty or the file cannot be written.
bool WriteGif(const QImage& image, const std::string& file);

}  // namespace imaging
