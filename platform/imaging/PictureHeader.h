#pragma once
#include <string>

namespace imaging {

// What a picture file tells of itself before anything of it is decoded.
struct PictureHeader {
    bool Exists = false;  // something other than a folder is there
    int Width = 0;        // the pixel size its header declares, as stored (no turn applied);
    int Height = 0;       // 0 x 0 when it declares none or cannot be read
};

// Reads the file's header only: a JPEG's frame header through a few small reads past its
// metadata segments, other formats through their image reader. A FIFO or a device is not
// waited for and gives no size.
PictureHeader ReadPictureHeader(const std::string& path);

}  // namespace imaging
