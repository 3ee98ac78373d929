/*
 * Test fixtures that write picture files of given sizes, resolutions and defects. Pictures are
 * drawn by Pattern, then encoded with Qt, and JPEG or PNG bytes are edited in place: density,
 * declared size, EXIF, ICC profile, cut or huge headers. The JPEG editors find segments with
 * FindSegment, which only walks the header segments before the first scan.
 */
#include "PicFixtures.h"

#include "support/TempDir.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "platform/imaging/GifWriter.h"
#include "platform/kit/KitJpeg.h"

namespace picfix {
namespace {

// Position of the segment with this marker before the first scan, or 0.
std::size_t FindSegment(const std::vector<uint8_t>& j, uint8_t code) {
    // Starts after the two-byte start marker and steps by each segment's big-endian length. It
    // stops at the scan marker, at a byte that is not 0xFF, or when fewer than 4 bytes are left. 0
    // can mean "not found" because no segment starts there.
    std::size_t pos = 2;
    while (pos + 4 <= j.size() && j[pos] == 0xFF && j[pos + 1] != 0xDA) {
        if (j[pos + 1] == code) return pos;
        pos += 2 + std::size_t(j[pos + 2] << 8 | j[pos + 3]);
    }
    return 0;
}

void Put16(uint8_t* p, int v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

std::string IccProfilePath() {
    for (const char* p : {"/usr/share/color/icc/sRGB.icc", "/usr/share/color/icc/colord/sRGB.icc",
                          "/usr/share/color/icc/ghostscript/srgb.icc"})
        if (std::filesystem::exists(p)) return p;
    // When no known sRGB file exists, it takes the first .icc or .icm file under the folder that
    // kit can load. An empty path means none was found, and AddIccProfile then leaves the JPEG as
    // it is.
    for (const auto& e : std::filesystem::recursive_directory_iterator("/usr/share/color/icc"))
        if (e.path().extension() == ".icc" || e.path().extension() == ".icm") {
            std::vector<uint8_t> bytes;
            if (kit::LoadICCProfileFile(e.path().string(), bytes) == kit::KIT_SUCCESS) return e.path().string();
        }
    return {};
}

}  // namespace

// A flat base, a yellow disc over the middle half, and a dark strip down the left tenth (at least
// one pixel wide). So the centre of any picture, or of its thumbnail, shows the disc colour.
QImage Pattern(int width, int height, QColor base) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(base);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(240, 200, 60));
    painter.drawEllipse(QRect(width / 4, height / 4, width / 2, height / 2));
    painter.setBrush(QColor(20, 20, 20));
    painter.drawRect(QRect(0, 0, std::max(1, width / 10), height));
    return image;
}

std::vector<uint8_t> EncodeJpeg(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// In the JFIF APP0 segment, the unit byte sits at offset 11 and the big-endian X and Y densities
// at 12 and 14. Unit 0 means the densities give only an aspect ratio, and 1 means dots per inch.
// Without JFIF it does nothing.
void SetJfifDensity(std::vector<uint8_t>& jpeg, int unit, int density) {
    const std::size_t pos = FindSegment(jpeg, 0xE0);
    if (!pos) return;
    jpeg[pos + 11] = uint8_t(unit);
    Put16(&jpeg[pos + 12], density);
    Put16(&jpeg[pos + 14], density);
}

void DropJfif(std::vector<uint8_t>& jpeg) {
    if (const std::size_t jfif = FindSegment(jpeg, 0xE0)) {
        // The stored length counts its own two bytes but not the marker, hence the + 2.
        const std::size_t len = 2 + std::size_t(jpeg[jfif + 2] << 8 | jpeg[jfif + 3]);
        jpeg.erase(jpeg.begin() + long(jfif), jpeg.begin() + long(jfif + len));
    }
}

void AddExifResolution(std::vector<uint8_t>& jpeg, uint32_t num, uint32_t den, uint16_t unit,
                       uint16_t orientation) {
    // Big-endian TIFF: header, one IFD (Orientation, XResolution, ResolutionUnit), the rational.
    const uint16_t entries = orientation ? 3 : 2;
    // The IFD count is stored as two big-endian bytes. Orientation and ResolutionUnit are SHORT
    // (type 3), with the value in the first half of the 4-byte field. XResolution is RATIONAL
    // (type 5), pointing past the header (8), count (2), entries (12 each) and next-IFD offset
    // (4): 8 + 2 + 3 * 12 + 4 = 50 with orientation.
    std::vector<uint8_t> tiff = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, uint8_t(entries)};
    auto add32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) tiff.push_back(uint8_t(v >> s));
    };
    auto add16 = [&](uint16_t v) {
        tiff.push_back(uint8_t(v >> 8));
        tiff.push_back(uint8_t(v));
    };
    if (orientation) add16(274), add16(3), add32(1), add16(orientation), add16(0);
    add16(282), add16(5), add32(1), add32(8 + 2 + entries * 12 + 4);
    add16(296), add16(3), add32(1), add16(unit), add16(0);
    add32(0);
    add32(num), add32(den);
    // An APP1 segment with the "Exif" header and two zero bytes. Its length counts everything
    // after the marker and is filled in once the TIFF block is appended.
    std::vector<uint8_t> segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    Put16(&segment[2], int(segment.size() - 2));
    std::size_t at = 2;
    // The segment goes right after JFIF when there is one, and otherwise right after the start
    // marker.
    if (const std::size_t jfif = FindSegment(jpeg, 0xE0)) at = jfif + 2 + std::size_t(jpeg[jfif + 2] << 8 | jpeg[jfif + 3]);
    jpeg.insert(jpeg.begin() + long(at), segment.begin(), segment.end());
}

void SetDeclaredSize(std::vector<uint8_t>& jpeg, int width, int height) {
    // Baseline or progressive frame header: height sits at offset 5 and width at 7, both
    // big-endian. The pixel data stays 64x64 while the header claims more.
    std::size_t pos = FindSegment(jpeg, 0xC0);
    if (!pos) pos = FindSegment(jpeg, 0xC2);
    if (!pos) return;
    Put16(&jpeg[pos + 5], height);
    Put16(&jpeg[pos + 7], width);
}

void AddIccProfile(std::vector<uint8_t>& jpeg) {
    std::vector<uint8_t> profile, out;
    if (kit::LoadICCProfileFile(IccProfilePath(), profile) != kit::KIT_SUCCESS) return;
    if (kit::InsertJpegIccProfile(jpeg, profile, out) == kit::KIT_SUCCESS) jpeg = std::move(out);
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return static_cast<bool>(out);
}

std::string WriteJpeg(const std::string& path, int width, int height, int dpi, QColor base) {
    std::vector<uint8_t> jpeg = EncodeJpeg(Pattern(width, height, base));
    // With dpi 0 it writes unit 0 and density 1, a resolution-free JFIF. Otherwise it writes dots
    // per inch.
    SetJfifDensity(jpeg, dpi ? 1 : 0, dpi ? dpi : 1);
    WriteBytes(path, jpeg);
    return path;
}

std::string WritePng(const std::string& path, int width, int height, int dotsPerMetre) {
    QImage image = Pattern(width, height);
    if (dotsPerMetre) {
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    std::vector<uint8_t> png(bytes.begin(), bytes.end());
    if (!dotsPerMetre) {  // Qt always writes its resolution: take the chunk out
        // PNG chunks start after the 8-byte signature. Each is a 4-byte big-endian length, a
        // 4-byte type, the data and a 4-byte CRC, so 12 + length bytes in all.
        std::size_t pos = 8;
        while (pos + 8 <= png.size()) {
            const std::size_t len = std::size_t(png[pos]) << 24 | png[pos + 1] << 16 | png[pos + 2] << 8 | png[pos + 3];
            if (std::memcmp(&png[pos + 4], "pHYs", 4) == 0) {
                png.erase(png.begin() + long(pos), png.begin() + long(pos + 12 + len));
                break;
            }
            pos += 12 + len;
        }
    }
    WriteBytes(path, png);
    return path;
}

std::string WriteWithQt(const std::string& path, const char* format, int width, int height, int dotsPerMetre) {
    QImage image = Pattern(width, height);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    // GIF goes through imaging::WriteGif, which does not take the resolution set above.
    if (std::string(format) == "gif") {  // Qt reads GIF but does not write it
        imaging::WriteGif(image, path);
        return path;
    }
    QImageWriter writer(QString::fromStdString(path), format);
    writer.write(image);
    return path;
}

// The bitwise CRC-32 that PNG chunks carry, starting from all ones and inverted at the end. It is
// needed because the IHDR is edited below.
uint32_t Crc32(const uint8_t* p, std::size_t n) {
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string WriteHugeHeaderPng(const std::string& path) {
    WritePng(path, 64, 64, 0);
    std::string text = testsupport::ReadFile(path);
    std::vector<uint8_t> png(text.begin(), text.end());
    // The IHDR data starts at offset 16, after the signature, length and type: width at 16 and
    // height at 20, big-endian.
    for (int at : {16, 20}) {  // IHDR width and height: 60000
        png[std::size_t(at)] = 0, png[std::size_t(at) + 1] = 0, png[std::size_t(at) + 2] = 0xEA;
        png[std::size_t(at) + 3] = 0x60;
    }
    // The CRC covers the 4-byte type and the 13 data bytes and is stored right after them, at
    // offset 29, so readers accept the edited header.
    const uint32_t crc = Crc32(&png[12], 17);  // chunk type and data
    for (int i = 0; i < 4; ++i) png[29 + std::size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    WriteBytes(path, png);
    return path;
}

std::string WriteDamagedJpeg(const std::string& path) {
    std::vector<uint8_t> jpeg = EncodeJpeg(Pattern(320, 240));
    // Keeping only the first half keeps the headers but cuts the scan data, so the file starts
    // like a JPEG and fails only when decoded.
    jpeg.resize(jpeg.size() / 2);
    WriteBytes(path, jpeg);
    return path;
}

std::string WriteGarbledJpeg(const std::string& path) {
    std::vector<uint8_t> jpeg = EncodeJpeg(Pattern(320, 240));
    // Puts the bytes 0xFF 0xD4 in the middle of the data, where a marker has no place, while the
    // file keeps its full length.
    jpeg[jpeg.size() / 2] = 0xFF;
    jpeg[jpeg.size() / 2 + 1] = 0xD4;
    WriteBytes(path, jpeg);
    return path;
}

std::string WriteText(const std::string& path) {
    WriteBytes(path, {'o', 'r', 'd', 'e', 'r', ' ', '1', '2', '\n'});
    return path;
}

std::string WriteEmpty(const std::string& path) {
    WriteBytes(path, {});
    return path;
}

std::string WriteHugeHeaderJpeg(const std::string& path) {
    std::vector<uint8_t> jpeg = EncodeJpeg(Pattern(64, 64));
    SetDeclaredSize(jpeg, 60000, 60000);
    WriteBytes(path, jpeg);
    return path;
}

QColor Pixel(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

}  // namespace picfix
