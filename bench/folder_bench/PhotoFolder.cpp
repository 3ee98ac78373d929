/*
 * Builds photo folders on disk. MakePhotos writes count synthetic JPEGs, each with the sRGB
 * profile embedded, encoding them in parallel on the kit's worker count, then adds some odd files.
 * MakeDoubled fills a folder with two hard links to each file of a source folder. Both return at
 * once when an earlier run's completion mark exists, and otherwise wipe and rebuild the folder.
 * ReadAll reads every file once.
 */
#include "PhotoFolder.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "platform/kit/KitJpeg.h"
#include "platform/kit/KitThreads.h"

namespace fs = std::filesystem;

namespace photofolder {
namespace {

constexpr const char* kProfile = "/usr/share/color/icc/sRGB.icc";
constexpr const char* kDoneMark = ".complete";

// Smooth light, a few objects, sensor grain: about the entropy of a camera photo.
QImage Photo(int seed) {
    QImage image(kWidth, kHeight, QImage::Format_RGB888);
    // Each seed starts the generator from its own state, so every photo gets different grain and a
    // given seed always yields the same image.
    uint32_t noise = 2166136261u ^ uint32_t(seed);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = image.scanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            // The top four bits of the linear congruential state, less 8, give grain from -8 to 7.
            const int grain = int(noise >> 28) - 8;
            // Diagonal bands of 37 by 23 pixel cells, shifted by the seed, add 0 to 36 in steps of
            // 6.
            const int wave = ((x / 37 + y / 23 + seed) % 7) * 6;
            auto clamp = [](int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
            row[3 * x] = clamp(x / 14 + seed % 50 + wave + grain);
            row[3 * x + 1] = clamp(y / 10 + grain + (x * y / 997) % 40);
            row[3 * x + 2] = clamp((x + y) / 22 + 30 + grain - wave);
        }
    }
    image.setDotsPerMeterX(11811);  // 300 dpi
    image.setDotsPerMeterY(11811);
    return image;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return static_cast<bool>(out);
}

bool WritePhoto(const std::string& path, int seed, const std::vector<uint8_t>& profile) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    if (!writer.write(Photo(seed))) return false;
    const std::vector<uint8_t> jpeg(encoded.begin(), encoded.end());
    std::vector<uint8_t> withProfile;
    // The profile is spliced into the Qt-encoded bytes; if that fails, nothing is written.
    if (kit::InsertJpegIccProfile(jpeg, profile, withProfile) != kit::KIT_SUCCESS) return false;
    return WriteFile(path, withProfile);
}

// The odd files of a real folder: a few PNGs, a damaged JPEG, notes, an empty file and a header
// that declares 60000 x 60000 pixels.
bool WriteOthers(const std::string& folder) {
    for (int i = 0; i < 4; ++i) {
        QImage png = Photo(900 + i).scaled(1200, 800).convertToFormat(QImage::Format_RGB32);
        if (!png.save(QString::fromStdString(folder + "scan" + std::to_string(i) + ".png"), "png")) return false;
    }
    std::vector<uint8_t> bytes;
    if (kit::ReadWholeFile(folder + "photo0000.jpg", bytes) != kit::KIT_SUCCESS) return false;
    // This needs photo0000.jpg to be written already. Keeping only its first half gives a
    // truncated JPEG.
    std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + long(bytes.size() / 2));
    std::vector<uint8_t> huge = bytes;
    // Walks the marker segments after the two start bytes. Each segment is a marker pair plus a
    // big-endian length that counts itself. At marker 0xC0, bytes pos+5 to pos+8 hold the height
    // and then the width, and both are overwritten. Without such a marker the copy stays
    // unchanged.
    for (std::size_t pos = 2; pos + 9 < huge.size();) {
        if (huge[pos + 1] == 0xC0) {
            huge[pos + 5] = 0xEA, huge[pos + 6] = 0x60, huge[pos + 7] = 0xEA, huge[pos + 8] = 0x60;
            break;
        }
        pos += 2 + size_t(huge[pos + 2] << 8 | huge[pos + 3]);
    }
    return WriteFile(folder + "damaged.jpg", damaged) && WriteFile(folder + "huge.jpg", huge) &&
           WriteFile(folder + "order.txt", {'1', '2', '\n'}) && WriteFile(folder + "empty.jpg", {});
}

std::string PhotoName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "photo%04d.jpg", i);
    return name;
}

}  // namespace

// The folder must end with a path separator, since names are appended to it directly. Photo i uses
// seed i, so a rebuilt folder matches the last one.
bool MakePhotos(const std::string& folder, int count) {
    const std::string mark = folder + kDoneMark;
    std::error_code ec;
    if (fs::exists(mark)) return true;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    std::vector<uint8_t> profile;
    if (kit::LoadICCProfileFile(kProfile, profile) != kit::KIT_SUCCESS) return false;
    std::atomic<int> next{0};
    std::atomic<bool> ok{true};
    std::vector<std::thread> threads;
    for (int t = 0; t < kit::WorkerCount(); ++t)
        threads.emplace_back([&] {
            // Workers take indices from the shared counter and stop once any write has failed.
            for (int i = next++; i < count && ok; i = next++)
                if (!WritePhoto(folder + PhotoName(i), i, profile)) ok = false;
        });
    for (auto& t : threads) t.join();
    if (!ok || !WriteOthers(folder)) return false;
    // The mark is written last, so an interrupted or failed build is redone from scratch next
    // time.
    return WriteFile(mark, {});
}

bool MakeDoubled(const std::string& folder, const std::string& source) {
    const std::string mark = folder + kDoneMark;
    std::error_code ec;
    if (fs::exists(mark)) return true;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    for (const auto& entry : fs::directory_iterator(source)) {
        // Dot files, the completion mark among them, are not linked.
        if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
        const std::string name = entry.path().filename().string();
        for (const char* prefix : {"a_", "b_"}) {
            // Hard links double the file count without copying data; the source must be on the
            // same file system.
            fs::create_hard_link(entry.path(), folder + prefix + name, ec);
            if (ec) return false;
        }
    }
    return WriteFile(mark, {});
}

void DropCache(const std::string& folder) {
    std::error_code ec;
    fs::remove_all(folder + "@P$%#", ec);
}

void ReadAll(const std::string& folder) {
    std::vector<uint8_t> bytes;
    // Each regular file is read whole into one reused buffer and discarded. Read errors are
    // ignored and subfolders are not entered.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) kit::ReadWholeFile(entry.path().string(), bytes);
}

}  // namespace photofolder
