/*
 * Reads a picture file's size and resolution from its headers without decoding pixels, through
 * ReadAt callbacks over a byte buffer or an open descriptor. ProbeFile opens and checks the file,
 * then takes one of two paths. A JPEG, told by its first bytes, is read into the caller's buffer
 * and parsed by ReadJpegHeader. Any other file is sized by Qt's image reader, and its resolution
 * comes from ReadResolution. Sizes beyond the kit's limits become a refusal code.
 */
#include "workbench/PicProbe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/kit/KitBitmap.h"
#include "platform/automation/UniqueFd.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitJpeg.h"

namespace PicProbe {
namespace {

// Files above this size are refused by the kit before it reads them.
constexpr int64_t kMaxFileBytes = int64_t(1) << 31;

uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t Le32(const uint8_t* p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }

// Inches count by their integer part, so 299.9 gives 299; values outside 0 to a million give 0.
int InchesToDpi(double perInch) { return perInch > 0 && perInch < 1e6 ? int(perInch) : 0; }
int MetricToDpi(double perUnit, double unitsPerInch) {
    const double dpi = perUnit * unitsPerInch;
    // For example, 11811 per metre times 0.0254 is 299.9994, which rounds to 300.
    return dpi > 0 && dpi < 1e6 ? int(std::nearbyint(dpi)) : 0;
}

ReadAt OverBytes(const uint8_t* data, std::size_t size) {
    return [data, size](uint64_t offset, void* out, std::size_t count) {
        // Written as count > size - offset so that a huge offset or count cannot wrap past the
        // buffer's end.
        if (offset > size || count > size - offset) return false;
        std::memcpy(out, data + offset, count);
        return true;
    };
}

ReadAt OverFile(int fd) {
    return [fd](uint64_t offset, void* out, std::size_t count) {
        auto* p = static_cast<uint8_t*>(out);
        while (count) {
            // pread may return fewer bytes than asked, so the loop goes on from where it stopped.
            // An interrupted call is retried; end of file or an error fails the whole read.
            const ssize_t r = ::pread(fd, p, count, off_t(offset));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            p += r, offset += uint64_t(r), count -= std::size_t(r);
        }
        return true;
    };
}

bool WithinKitLimits(int width, int height) {
    return width <= kit::MaxSide && height <= kit::MaxSide && int64_t(width) * height <= kit::MaxPicturePixels;
}

int PngResolution(const ReadAt& read) {
    // Chunks start after the 8-byte signature. Each is length, type, data and a 4-byte CRC, hence
    // the step of 12 plus the length.
    uint64_t pos = 8;
    uint8_t head[8];
    // pHYs must come before the first IDAT; a few hundred chunks is more than any writer makes.
    for (int chunks = 0; chunks < 1000 && read(pos, head, 8); ++chunks) {
        const uint32_t length = Be32(head);
        if (std::memcmp(head + 4, "IDAT", 4) == 0 || std::memcmp(head + 4, "IEND", 4) == 0) return 0;
        if (std::memcmp(head + 4, "pHYs", 4) == 0 && length == 9) {
            uint8_t phys[9];
            // Any unit byte other than 1 (per metre) gives 0. Only the horizontal figure, in the
            // first four bytes, is used.
            if (!read(pos + 8, phys, 9) || phys[8] != 1) return 0;
            return MetricToDpi(Be32(phys), 0.0254);
        }
        pos += 12 + uint64_t(length);
    }
    return 0;
}

int BmpResolution(const ReadAt& read) {
    uint8_t info[28];
    // The information header follows the 14-byte file header; one shorter than 40 bytes has no
    // resolution field.
    if (!read(14, info, sizeof info) || Le32(info) < 40) return 0;
    // Offset 24 holds the signed horizontal pixels per metre, so zero or a negative value gives 0.
    const auto perMetre = int32_t(Le32(info + 24));
    return perMetre > 0 ? MetricToDpi(perMetre, 0.0254) : 0;
}

}  // namespace

int ReadTiffResolution(const ReadAt& read, uint64_t base) {
    uint8_t head[8];
    if (!read(base, head, 8)) return 0;
    const bool little = head[0] == 'I' && head[1] == 'I' && head[2] == 42 && head[3] == 0;
    const bool big = head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 42;
    if (!little && !big) return 0;
    // The first two bytes fix the byte order, and every later field is read through it.
    auto u16 = [&](const uint8_t* p) { return little ? uint16_t(p[1] << 8 | p[0]) : Be16(p); };
    auto u32 = [&](const uint8_t* p) { return little ? Le32(p) : Be32(p); };
    const uint64_t ifd = base + u32(head + 4);
    uint8_t countBytes[2];
    if (!read(ifd, countBytes, 2)) return 0;
    const uint16_t count = u16(countBytes);
    double resolution = 0;
    int unit = 2;  // inches unless the file says otherwise
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t entry[12];
        if (!read(ifd + 2 + uint64_t(i) * 12, entry, 12)) return 0;
        const uint16_t tag = u16(entry), type = u16(entry + 2);
        if (tag == 282 && type == 5) {  // XResolution, a rational stored elsewhere
            uint8_t rational[8];
            // The value field holds the rational's offset, counted from base like every offset
            // here; a zero denominator gives 0.
            if (!read(base + u32(entry + 8), rational, 8)) return 0;
            const uint32_t num = u32(rational), den = u32(rational + 4);
            resolution = den ? double(num) / den : 0;
        } else if (tag == 296 && type == 3) {  // ResolutionUnit
            unit = u16(entry + 8);
        }
    }
    // Unit 3 is centimetres: 118 per cm times 2.54 gives 300. Any other unit gives 0.
    if (unit == 2) return InchesToDpi(resolution);
    if (unit == 3) return MetricToDpi(resolution, 2.54);
    return 0;
}

bool ReadJpegHeader(const std::vector<uint8_t>& j, Header& out) {
    out = Header{};
    out.PicKind = Kind::Jpeg;
    if (!kit::LooksLikeJpeg(j)) return false;
    // jfifDpi stays -1 until the first JFIF segment, so later ones are ignored. EXIF blocks are
    // tried until one yields a resolution.
    int jfifDpi = -1, exifDpi = 0;
    const auto seen = [&](uint8_t marker, uint64_t data, std::size_t length) {
        const uint8_t* seg = j.data() + data;
        if (marker == 0xE0 && length >= 12 && std::memcmp(seg, "JFIF\0", 5) == 0 && jfifDpi < 0) {
            // The five identifier bytes are followed by two version bytes, the unit at 7 and the
            // horizontal density at 8. Unit 0 states only an aspect ratio and gives 0.
            const int unit = seg[7], x = Be16(seg + 8);
            jfifDpi = unit == 1 ? InchesToDpi(x) : unit == 2 ? MetricToDpi(x, 2.54) : 0;
        } else if (marker == 0xE1 && length > 6 && std::memcmp(seg, "Exif\0\0", 6) == 0 && !exifDpi) {
            exifDpi = ReadTiffResolution(OverBytes(seg + 6, length - 6), 0);
        }
    };
    if (!imaging::ReadJpegFrame(OverBytes(j.data(), j.size()), out.Width, out.Height, seen)) return false;
    out.Dpi = jfifDpi > 0 ? jfifDpi : exifDpi;
    return true;
}

int ReadResolution(const ReadAt& read) {
    uint8_t sig[8];
    if (!read(0, sig, 8)) return 0;
    if (std::memcmp(sig, "\x89PNG\r\n\x1a\n", 8) == 0) return PngResolution(read);
    if (sig[0] == 'B' && sig[1] == 'M') return BmpResolution(read);
    // Anything that is neither PNG nor BMP is tried as TIFF, and the TIFF header check returns 0
    // for other formats.
    return ReadTiffResolution(read, 0);
}

namespace {

// A JPEG's frame header stands after its metadata segments, which rarely pass this much.
constexpr std::size_t kJpegHeadBytes = std::size_t(256) << 10;

// Probe, reading a JPEG whole, or only as far as its frame header when headOnly is set.
int ProbeFile(const std::string& path, Header& out, std::vector<uint8_t>& jpegBytes, bool headOnly) {
    out = Header{};
    automation::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // errno still holds open's failure here, so only a missing file is told apart from other read
    // failures.
    if (fd.Get() < 0) return errno == ENOENT ? kit::KIT_ERR_FILE_NOT_FOUND : kit::KIT_ERR_FILE_READ;
    struct stat st {};
    // Directories, pipes and devices are refused before any read.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return kit::KIT_ERR_FILE_READ;
    if (st.st_size == 0) return kit::KIT_ERR_FILE_FORMAT;
    if (st.st_size > kMaxFileBytes) return kit::KIT_ERR_IMAGE_TOO_LARGE;
    const ReadAt read = OverFile(fd.Get());
    std::vector<uint8_t> sig(3);
    if (read(0, sig.data(), 3) && kit::LooksLikeJpeg(sig)) {
        const auto whole = std::size_t(st.st_size);
        // A small JPEG is read whole at once. A large one is first read only by its head, and the
        // whole file is read when the frame header lies beyond that head.
        if (headOnly && whole > kJpegHeadBytes) {
            jpegBytes.resize(kJpegHeadBytes);
            if (read(0, jpegBytes.data(), jpegBytes.size()) && ReadJpegHeader(jpegBytes, out))
                return WithinKitLimits(out.Width, out.Height) ? kit::KIT_SUCCESS : kit::KIT_ERR_IMAGE_TOO_LARGE;
        }
        // Sized from the last file's bytes: only a growth is filled with zeros before the read.
        jpegBytes.resize(whole);
        if (!read(0, jpegBytes.data(), jpegBytes.size())) return kit::KIT_ERR_FILE_READ;
        if (!ReadJpegHeader(jpegBytes, out)) return kit::KIT_ERR_FILE_CORRUPT;
        return WithinKitLimits(out.Width, out.Height) ? kit::KIT_SUCCESS : kit::KIT_ERR_IMAGE_TOO_LARGE;
    }
    // Cleared so that a non-JPEG header does not come back with an earlier JPEG's bytes.
    jpegBytes.clear();
    // Through the open file, not its name: a name that is not UTF-8 does not pass through a
    // QString. The format is told by the content, as the kit's loading does.
    QFile file;
    // DontCloseHandle leaves the descriptor to fd, which closes it on every return.
    if (!file.open(fd.Get(), QIODevice::ReadOnly, QFile::DontCloseHandle)) return kit::KIT_ERR_FILE_READ;
    QImageReader reader(&file);
    reader.setAutoTransform(false);
    if (!reader.canRead()) return kit::KIT_ERR_FILE_FORMAT;
    const QSize size = reader.size();
    if (size.isValid()) {
        out.Width = size.width();
        out.Height = size.height();
        if (!WithinKitLimits(out.Width, out.Height)) return kit::KIT_ERR_IMAGE_TOO_LARGE;
    }
    out.Dpi = ReadResolution(read);
    return kit::KIT_SUCCESS;
}

}  // namespace

int Probe(const std::string& path, Header& out, std::vector<uint8_t>& jpegBytes) {
    return ProbeFile(path, out, jpegBytes, false);
}

int ProbeHeader(const std::string& path, Header& out) {
    std::vector<uint8_t> bytes;
    return ProbeFile(path, out, bytes, true);
}

}  // namespace PicProbe
