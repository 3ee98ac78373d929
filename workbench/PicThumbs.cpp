#include "workbench/PicThumbs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "core/Rounding.h"
#include "core/mdlMain.h"
#include "platform/automation/UniqueFd.h"
#include "platform/files/ReplaceFile.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "platform/kit/KitJpeg.h"
#include "platform/kit/KitQtReader.h"

namespace PicThumbs {
namespace {

int ScaledSide(int side, int num) { return int((int64_t(side) * num + 7) / 8); }

// 32-bit pixels: Qt scales and paints them far faster than 24-bit ones. Converted here, since
// Qt's own conversion is slow for rows that are not a multiple of four bytes long. out is filled
// again when it has the size and no other user.
void ToRgb32(const kit::KitBitmap& bmp, QImage& out) {
    if (out.size() != QSize(bmp.Width, bmp.Height) || !out.isDetached())
        out = QImage(bmp.Width, bmp.Height, QImage::Format_RGB32);
    if (out.isNull()) return;
    for (int y = 0; y < bmp.Height; ++y) {
        const uint8_t* from = bmp.Row(y);
        auto* to = reinterpret_cast<uint32_t*>(out.scanLine(y));
        // Four bytes read at each pixel are B, G, R and the next pixel's B: little-endian, that is
        // 0x??RRGGBB. The last pixel of a row is read byte by byte, never past the row.
        const int last = bmp.Width - 1;
        for (int x = 0; x < last; ++x) {
            uint32_t bgr;
            std::memcpy(&bgr, from + 3 * x, 4);
            to[x] = 0xFF000000u | (bgr & 0x00FFFFFFu);
        }
        const uint8_t* end = from + 3 * last;
        to[last] = 0xFF000000u | uint32_t(end[2]) << 16 | uint32_t(end[1]) << 8 | end[0];
    }
}

QImage ScaledTo(const QImage& image, QSize size) {
    if (image.size() == size) return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// image drawn smoothly at size into target, which is reused when it has the size.
void ScaleInto(const QImage& image, QSize size, QImage& target) {
    if (image.size() == size) {
        target = image;
        return;
    }
    if (target.size() != size || !target.isDetached()) target = QImage(size, QImage::Format_RGB32);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), image);
}

// The large buffers of a rebuild, kept by each pool thread from picture to picture: fresh
// megabytes for every picture cost more in page faults than the decode itself.
struct Scratch {
    std::vector<uint8_t> Bytes;
    kit::KitBitmap Decoded;
    QImage Rgb;
    QImage Thumb;
};

Scratch& ThreadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

int DecodeInto(const std::string& path, const PicProbe::Header& header, const std::vector<uint8_t>& jpegBytes,
               int minW, int minH, kit::KitBitmap& bmp) {
    return header.PicKind == PicProbe::Kind::Jpeg
               ? kit::DecodeJpegScaled(jpegBytes, DctScaleFor(header.Width, header.Height, minW, minH), bmp)
               : kit::LoadWithQt(path, bmp);
}

QImage ShownOf(const QImage& thumb, int frameSide) {
    if (thumb.isNull() || frameSide <= 0) return {};
    return ScaledTo(thumb, ShownRect(thumb.size(), QRect(0, 0, frameSide, frameSide)).size());
}

QByteArray EncodePc1(const QImage& thumb) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kPc1Quality);
    if (!writer.write(thumb)) return {};
    return bytes;
}

// A JPEG's bytes decoded at the smallest scale of at least minW x minH; 0 x 0 asks for the full size.
bool DecodeJpegAtLeast(const std::vector<uint8_t>& bytes, int minW, int minH, QSize& full, QImage& out) {
    PicProbe::Header header;
    if (!PicProbe::ReadJpegHeader(bytes, header)) return false;
    const int scale = minW > 0 || minH > 0 ? DctScaleFor(header.Width, header.Height, minW, minH) : 8;
    kit::KitBitmap bmp;
    if (kit::DecodeJpegScaled(bytes, scale, bmp) != kit::KIT_SUCCESS) return false;
    full = QSize(header.Width, header.Height);
    ToRgb32(bmp, out);
    return !out.isNull();
}

std::atomic<unsigned> gTempCounter{0};

}  // namespace

QSize ThumbSize(int w, int h) {
    if (w <= 0 || h <= 0) return {};
    if (w == h) return {kThumbSide, kThumbSide};
    if (w > h) return {kThumbSide, std::max(1, int(RoundHalfEven(double(h) / w * kThumbSide)))};
    return {std::max(1, int(RoundHalfEven(double(w) / h * kThumbSide))), kThumbSide};
}

QRect ShownRect(QSize thumb, const QRect& frame) {
    const int tw = thumb.width(), th = thumb.height();
    if (tw <= 0 || th <= 0) return {};
    const double fw = frame.width(), fh = frame.height();
    if (tw > th) {
        const int height = int(fh * th / tw);
        return {frame.left(), int(RoundHalfEven((fh - height) / 2 + frame.top())), frame.width(), height};
    }
    if (tw == th) return frame;
    const int width = int(fw * tw / th);
    return {int(RoundHalfEven((fw - width) / 2 + frame.left())), frame.top(), width, frame.height()};
}

int DctScaleFor(int w, int h, int minW, int minH) {
    for (int n = 1; n < 8; ++n)
        if (ScaledSide(w, n) >= minW && ScaledSide(h, n) >= minH) return n;
    return 8;
}

int DecodePicture(const std::string& path, const PicProbe::Header& header, const std::vector<uint8_t>& jpegBytes,
                  int minW, int minH, QImage& out) {
    out = {};
    kit::KitBitmap bmp;
    const int rc = DecodeInto(path, header, jpegBytes, minW, minH, bmp);
    if (rc != kit::KIT_SUCCESS) return rc;
    ToRgb32(bmp, out);
    return out.isNull() ? kit::KIT_ERR_NO_MEMORY : kit::KIT_SUCCESS;
}

int CheckPicture(const std::string& picPath) {
    Scratch& scratch = ThreadScratch();
    PicProbe::Header header;
    const int probed = PicProbe::Probe(picPath, header, scratch.Bytes);
    if (probed != kit::KIT_SUCCESS) return probed;
    kit::KitBitmap decoded;
    return DecodeInto(picPath, header, scratch.Bytes, 1, 1, decoded);
}

Built BuildThumb(const std::string& picPath, const std::string& cacheFolder, const std::string& pc1Name,
                 int frameSide) {
    Built built;
    built.Stamp = mdlMain::GetFileStamp(picPath);
    Scratch& scratch = ThreadScratch();
    PicProbe::Header header;
    built.Result = PicProbe::Probe(picPath, header, scratch.Bytes);
    if (built.Result != kit::KIT_SUCCESS) return built;
    built.SourceDecoded = true;
    const QSize wanted = ThumbSize(header.Width, header.Height);
    built.Result = DecodeInto(picPath, header, scratch.Bytes, wanted.width(), wanted.height(), scratch.Decoded);
    if (built.Result != kit::KIT_SUCCESS) return built;
    ToRgb32(scratch.Decoded, scratch.Rgb);
    if (header.PicKind != PicProbe::Kind::Jpeg) kit::FreeBitmap(scratch.Decoded);  // not of a reusable size
    if (scratch.Rgb.isNull()) {
        built.Result = kit::KIT_ERR_NO_MEMORY;
        return built;
    }
    // A JPEG comes scaled; its own size is the header's. Other formats come whole.
    const bool jpeg = header.PicKind == PicProbe::Kind::Jpeg;
    built.Width = jpeg ? header.Width : scratch.Rgb.width();
    built.Height = jpeg ? header.Height : scratch.Rgb.height();
    built.Dpi = header.Dpi;
    built.Thumb = ThumbSize(built.Width, built.Height);
    ScaleInto(scratch.Rgb, built.Thumb, scratch.Thumb);
    if (!pc1Name.empty()) {
        const QByteArray pc1 = EncodePc1(scratch.Thumb);
        built.Pc1Written = !pc1.isEmpty() && WriteCacheFile(cacheFolder, pc1Name, pc1);
    }
    built.Shown = ShownOf(scratch.Thumb, frameSide);
    return built;
}

Loaded LoadShown(const std::string& pc1Path, int frameSide) {
    Loaded loaded;
    thread_local std::vector<uint8_t> bytes;
    if (kit::ReadWholeFile(pc1Path, bytes) != kit::KIT_SUCCESS) return loaded;
    PicProbe::Header header;
    if (!PicProbe::ReadJpegHeader(bytes, header)) return loaded;
    const QSize thumb(header.Width, header.Height);
    const QRect shown = ShownRect(thumb, QRect(0, 0, frameSide, frameSide));
    QSize full;
    QImage decoded;
    if (!DecodeJpegAtLeast(bytes, shown.width(), shown.height(), full, decoded)) return loaded;
    loaded.Ok = true;
    loaded.Thumb = thumb;
    loaded.Shown = ScaledTo(decoded, shown.size());
    return loaded;
}

QImage LoadFullThumb(const std::string& picPath, const std::string& pc1Path) {
    std::vector<uint8_t> bytes;
    QSize full;
    QImage image;
    if (kit::ReadWholeFile(pc1Path, bytes) == kit::KIT_SUCCESS && DecodeJpegAtLeast(bytes, 0, 0, full, image))
        return image;
    PicProbe::Header header;
    if (PicProbe::Probe(picPath, header, bytes) != kit::KIT_SUCCESS) return {};
    const QSize wanted = ThumbSize(header.Width, header.Height);
    if (DecodePicture(picPath, header, bytes, wanted.width(), wanted.height(), image) != kit::KIT_SUCCESS) return {};
    const QSize own = header.PicKind == PicProbe::Kind::Jpeg ? QSize(header.Width, header.Height) : image.size();
    return ScaledTo(image, ThumbSize(own.width(), own.height()));
}

bool WriteCacheFile(const std::string& folder, const std::string& name, const QByteArray& bytes) {
    std::string dir = folder;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();  // a final "/" would follow a link
    automation::UniqueFd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dirFd.Get() < 0 || name.empty() || name.find('/') != std::string::npos) return false;
    // A short temporary name: a long picture name must not make it too long for the folder.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = ".pc1-" + std::to_string(::getpid()) + "-" + std::to_string(gTempCounter.fetch_add(1)) + ".tmp";
        fd = ::openat(dirFd.Get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = files::WriteAll(fd, bytes.constData(), std::size_t(bytes.size()));
    ok = ::close(fd) == 0 && ok;
    if (ok && ::renameat(dirFd.Get(), temp.c_str(), dirFd.Get(), name.c_str()) == 0) return true;
    ::unlinkat(dirFd.Get(), temp.c_str(), 0);
    return false;
}

}  // namespace PicThumbs
