#pragma once
#include <QColor>
#include <QImage>
#include <QRect>

#include <string>
#include <vector>

namespace e2e {

// Writes Count camera-like JPEG photos (photo01.jpg ...) into Folder, each of its own colour:
// landscape and portrait, 300 dpi as a JFIF density, as an EXIF resolution or not given at
// all, every other one with an embedded sRGB profile. Returns their paths.
std::vector<std::string> WritePhotos(const std::string& folder, int count);

// The colour that fills most of photo Index (0-based) of Count.
QColor PhotoColour(int index, int count);

// How many of the Count photos' colours the region of a screenshot shows.
int PhotoColoursShown(const QImage& shot, const QRect& region, int count);

}  // namespace e2e
