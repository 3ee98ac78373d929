#pragma once
// Plain libjpeg-turbo reading and writing for the benchmark's own files, independent of the kit.
#include <functional>
#include <string>
#include <vector>

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace composebench {

std::vector<unsigned char> ReadFileBytes(const std::string& path);

// Decodes at scaleNum/8 into rows of width * 3 values of the given colour space.
bool DecodeJpeg(const std::vector<unsigned char>& bytes, int scaleNum, J_COLOR_SPACE space,
                std::vector<unsigned char>& pixels, int& width, int& height);

struct JpegOut {
    int width = 0, height = 0;
    J_COLOR_SPACE space = JCS_RGB;
    int quality = 92;
    bool full444 = false;  // no chroma subsampling
    int dpi = 0;           // 0 writes no density
    const std::vector<unsigned char>* icc = nullptr;
};

// Writes the file with row(y) giving each row of width * 3 values.
bool WriteJpeg(const std::string& path, const JpegOut& out, const std::function<const unsigned char*(int y)>& row);

}  // namespace composebench
