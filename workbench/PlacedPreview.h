#pragma once
#include <QImage>

#include <string>

// Previews of pictures placed on the sheet: read from the picture's cached thumbnail (".PC1")
// at about the size they are shown, not at the thumbnail's full size.
namespace PlacedPreview {

// The thumbnail at pcPath, at least Side pixels on its longer side where it is that large;
// null when it does not load.
QImage Load(const std::string& pc1Path, int side);

// The preview of a picture whose thumbnail is missing or unreadable: the thumbnail is made
// again from the picture (and written into its folder's cache); null when the picture does not
// load either.
QImage Rebuild(const std::string& picPath, int side);

}  // namespace PlacedPreview
