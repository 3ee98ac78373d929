#pragma once
#include <QImage>

#include <string>

// Previews of pictures placed on the sheet: read from the picture's cached thumbnail (".PC1")
// at about the size they are shown, not at the thumbnail's full size.
namespace PlacedPreview {

// The thumbnail at pc1Path fitted into a square of side pixels; null when it does not load.
QImage Load(const std::string& pc1Path, int side);

// The thumbnail made again from the picture and written as pc1Path (its cache folder made
// when missing), fitted into a square of side pixels; null when the picture does not load.
QImage Rebuild(const std::string& picPath, const std::string& pc1Path, int side);

}  // namespace PlacedPreview
