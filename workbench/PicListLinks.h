#pragma once
#include <cstdint>
#include <string>

// What the picture browser asks of the sheet it places pictures on.
class PicListSheet {
public:
    virtual ~PicListSheet() = default;
    // A picture with this path stands on the sheet (exact comparison).
    virtual bool ThePicIsIn(const std::string& PathFileName) const = 0;
    // Copies of the picture, named by its .PC1 path, placed in the current, unsaved work.
    virtual int32_t GetPbedPicNewCopyNum(const std::string& Pc1Path) const = 0;
};

// What the picture browser asks of the device input folders.
class PicListInPaths {
public:
    virtual ~PicListInPaths() = default;
    // The input folder of which Path is a proper subfolder; "" when Path is an input folder
    // itself or lies in none.
    virtual std::string ThePathIsInMainInPath(const std::string& Path) const = 0;
};
