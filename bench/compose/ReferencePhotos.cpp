#include "ReferencePhotos.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "JpegFiles.h"
#include "Jobs.h"

namespace composebench {
namespace {

uint32_t Hash(uint32_t x) {
    x ^= x >> 16, x *= 0x7feb352d, x ^= x >> 15, x *= 0x846ca68b, x ^= x >> 16;
    return x;
}

// Smooth shapes with fine grain, about as costly to code as a real photograph.
void WritePhoto(const std::string& path, int seed, const std::vector<uint8_t>* icc) {
    const int w = 4000, h = 3000;
    std::vector<uint8_t> row(size_t(w) * 3);
    JpegOut out;
    out.width = w, out.height = h, out.quality = 92, out.icc = icc;
    WriteJpeg(path, out, [&](int y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t n = Hash(uint32_t(x * 7919 + y * 104729 + seed * 15485863));
            const int grain = int(n & 15) - 8;
            const int cx = (x - 2000 + seed * 97) / 8, cy = (y - 1500 - seed * 53) / 8;
            const int ring = (cx * cx + cy * cy) / (400 + seed * 10) % 256;
            uint8_t* p = &row[size_t(x) * 3];
            p[0] = uint8_t(std::clamp(ring + grain, 0, 255));
            p[1] = uint8_t(std::clamp((x / 16 + y / 24 + seed * 11) % 256 + grain, 0, 255));
            p[2] = uint8_t(std::clamp(255 - (y * 255 / h) + grain / 2, 0, 255));
        }
        return row.data();
    });
}

}  // namespace

std::vector<std::string> MakeReferencePhotos(const std::string& folder) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    std::ifstream in(kAdobeProfile, std::ios::binary);
    const std::vector<uint8_t> adobe{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> files;
    for (int i = 0; i < kPhotos; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.JPG", i + 1);
        files.push_back(folder + "/" + name);
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < kPhotos; ++i) {
        if (fs::exists(files[size_t(i)]) && fs::file_size(files[size_t(i)]) > 100000) continue;
        threads.emplace_back([&, i] { WritePhoto(files[size_t(i)], i, i % 3 == 0 ? &adobe : nullptr); });
        if (threads.size() == 8) {
            for (auto& t : threads) t.join();
            threads.clear();
        }
    }
    for (auto& t : threads) t.join();
    return files;
}

}  // namespace composebench
