#pragma once
#include <QColor>
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

// Picture files made by the tests: real JPEGs and PNGs with chosen sizes and resolutions, and
// the bad files a picture folder may hold.
namespace picfix {

// A picture with some structure, so that thumbnails have content.
QImage Pattern(int width, int height, QColor base = QColor(40, 120, 200));

std::vector<uint8_t> EncodeJpeg(const QImage& image, int quality = 90);
// The JFIF density: unit 0 none, 1 dots per inch, 2 dots per centimetre.
void SetJfifDensity(std::vector<uint8_t>& jpeg, int unit, int density);
void DropJfif(std::vector<uint8_t>& jpeg);
// Adds an EXIF block with XResolution num/den, ResolutionUnit unit and, when not 0, the
// Orientation tag (after the JFIF segment).
void AddExifResolution(std::vector<uint8_t>& jpeg, uint32_t num, uint32_t den, uint16_t unit,
                       uint16_t orientation = 0);
// Rewrites the size the frame header declares.
void SetDeclaredSize(std::vector<uint8_t>& jpeg, int width, int height);
// Adds an embedded ICC profile (a real RGB profile of the system).
void AddIccProfile(std::vector<uint8_t>& jpeg);

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// A JPEG of width x height at dpi (JFIF, dots per inch; 0 writes no resolution).
std::string WriteJpeg(const std::string& path, int width, int height, int dpi, QColor base = QColor(40, 120, 200));
// A PNG; dotsPerMetre 0 writes no resolution chunk.
std::string WritePng(const std::string& path, int width, int height, int dotsPerMetre);
// A file written by Qt's writer for the format ("tiff", "bmp", "gif") with the resolution.
std::string WriteWithQt(const std::string& path, const char* format, int width, int height, int dotsPerMetre);

// Bad files: a JPEG cut in the middle of its data, a JPEG whose header reads well but whose data
// meets a marker halfway (damaged), text, an empty file, and a JPEG whose header declares
// 60000 x 60000 pixels.
std::string WriteDamagedJpeg(const std::string& path);
std::string WriteGarbledJpeg(const std::string& path);
std::string WriteText(const std::string& path);
std::string WriteEmpty(const std::string& path);
std::string WriteHugeHeaderJpeg(const std::string& path);
std::string WriteHugeHeaderPng(const std::string& path);

// The colour of a pixel of an image.
QColor Pixel(const QImage& image, int x, int y);

}  // namespace picfix
