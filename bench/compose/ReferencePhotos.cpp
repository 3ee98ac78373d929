/*
 * Makes synthetic camera-like JPEGs once and reuses them on later runs. WritePhoto computes each
 * row on demand into one reused buffer that WriteJpeg pulls from, and WriteMissing writes only the
 * absent or undersized files on batches of eight threads. The profile bytes are read once per call
 * and shared read-only by all threads.
 */
#include "ReferencePhotos.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <thread>

#include "JpegFiles.h"
#include "Jobs.h"

namespace composebench {
namespace {

uint32_t Hash(uint32_t x) {
    // Mixes the bits so neighbouring inputs give unrelated outputs; the multiplications wrap
    // modulo 2^32.
    x ^= x >> 16, x *= 0x7feb352d, x ^= x >> 15, x *= 0x846ca68b, x ^= x >> 16;
    return x;
}

// Smooth shapes with fine grain, about as costly to code as a real photograph.
void WritePhoto(const std::string& path, int seed, const std::vector<uint8_t>* icc, int w = kPhotoWidth,
                int h = kPhotoHeight) {
    // One row buffer, rewritten for each y; WriteJpeg consumes a row before asking for the next.
    std::vector<uint8_t> row(size_t(w) * 3);
    JpegOut out;
    out.width = w, out.height = h, out.quality = 92, out.icc = icc;
    WriteJpeg(path, out, [&](int y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t n = Hash(uint32_t(x * 7919 + y * 104729 + seed * 15485863));
            // Grain runs from -8 to 7.
            const int grain = int(n & 15) - 8;
            const int cx = (x - w / 2 + seed * 97) / 8, cy = (y - h / 2 - seed * 53) / 8;
            // Rings around a centre shifted by the seed, wrapping every 256.
            const int ring = (cx * cx + cy * cy) / (400 + seed * 10) % 256;
            uint8_t* p = &row[size_t(x) * 3];
            // The default RGB space makes these red (rings), green (diagonal bands) and blue
            // (top-to-bottom fade).
            p[0] = uint8_t(std::clamp(ring + grain, 0, 255));
            p[1] = uint8_t(std::clamp((x / 16 + y / 24 + seed * 11) % 256 + grain, 0, 255));
            p[2] = uint8_t(std::clamp(255 - (y * 255 / h) + grain / 2, 0, 255));
        }
        return row.data();
    });
}

// Writes the photos that are not there yet, eight at a time.
void WriteMissing(const std::vector<std::string>& files, const std::function<void(size_t)>& write) {
    namespace fs = std::filesystem;
    std::vector<std::thread> threads;
    for (size_t i = 0; i < files.size(); ++i) {
        // A file of 100000 bytes or less counts as not made and is written again.
        if (fs::exists(files[i]) && fs::file_size(files[i]) > 100000) continue;
        threads.emplace_back(write, i);
        // Each batch of eight is joined before more threads start.
        if (threads.size() == 8) {
            for (auto& t : threads) t.join();
            threads.clear();
        }
    }
    // Joins the last, partial batch.
    for (auto& t : threads) t.join();
}

std::vector<uint8_t> AdobeProfile() {
    std::ifstream in(kAdobeProfile, std::ios::binary);
    // A missing profile gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::vector<std::string> MakeReferencePhotos(const std::string& folder) {
    std::filesystem::create_directories(folder);
    const std::vector<uint8_t> adobe = AdobeProfile();
    std::vector<std::string> files;
    for (int i = 0; i < kPhotos; ++i) {
        char name[32];
        // IMG_0001.JPG through IMG_0020.JPG.
        std::snprintf(name, sizeof name, "IMG_%04d.JPG", i + 1);
        files.push_back(folder + "/" + name);
    }
    // Indices 0, 3, 6 and so on get the profile; the index is the seed.
    WriteMissing(files, [&](size_t i) { WritePhoto(files[i], int(i), i % 3 == 0 ? &adobe : nullptr); });
    return files;
}

std::vector<std::string> MakeOtherPhotos(const std::string& folder) {
    std::filesystem::create_directories(folder);
    const std::vector<uint8_t> adobe = AdobeProfile();
    std::vector<std::string> files;
    for (const PhotoSize& size : kOtherPhotoSizes)
        for (int k = 0; k < kOtherPhotosPerSize; ++k) {
            char name[48];
            // For example, OTHER_6000x4000_1.JPG.
            std::snprintf(name, sizeof name, "OTHER_%dx%d_%d.JPG", size.width, size.height, k + 1);
            files.push_back(folder + "/" + name);
        }
    WriteMissing(files, [&](size_t i) {
        const PhotoSize& size = kOtherPhotoSizes[i / kOtherPhotosPerSize];
        // Seeds start at 40, apart from the reference photos' 0..19, and indices 1, 4, 7 and so on
        // get the profile.
        WritePhoto(files[i], int(i) + 40, i % 3 == 1 ? &adobe : nullptr, size.width, size.height);
    });
    return files;
}

}  // namespace composebench
