#include "workbench/PicThumbs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QImageWriter>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "core/Rounding.h"
#include "core/mdlMain.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "platform/kit/KitJpeg.h"
#include "platform/kit/KitQtReader.h"

namespace PicThumbs {
namespace {

int ScaledSide(int side, int num) { return int((int64_t(side) * num + 7) / 8); }

// 32-bit pixels: Qt scales and paints them far faster than 24-bit ones.
QImage ToRgb32(const kit::KitBitmap& bmp) {
    const QImage wrap(bmp.Pixels.get(), bmp.Width, bmp.Height, bmp.BytesPerLine, QImage::Format_BGR888);
    return wrap.convertToFormat(QImage::Format_RGB32);
}

QImage ScaledTo(const QImage& image, QSize size) {
    if (image.size() == size) return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
    out = ToRgb32(bmp);
    return !out.isNull();
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool WriteAll(int fd, const char* p, std::size_t n) {
    while (n) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w, n -= std::size_t(w);
    }
    return true;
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
    int rc = header.PicKind == PicProbe::Kind::Jpeg
                 ? kit::DecodeJpegScaled(jpegBytes, DctScaleFor(header.Width, header.Height, minW, minH), bmp)
                 : kit::LoadWithQt(path, bmp);
    if (rc != kit::KIT_SUCCESS) return rc;
    out = ToRgb32(bmp);
    return out.isNull() ? kit::KIT_ERR_NO_MEMORY : kit::KIT_SUCCESS;
}

Built BuildThumb(const std::string& picPath, const std::string& cacheFolder, const std::string& pc1Name,
                 int frameSide) {
    Built built;
    built.Stamp = mdlMain::GetFileStamp(picPath);
    PicProbe::Header header;
    std::vector<uint8_t> jpegBytes;
    built.Result = PicProbe::Probe(picPath, header, jpegBytes);
    if (built.Result != kit::KIT_SUCCESS) return built;
    built.SourceDecoded = true;
    const QSize wanted = ThumbSize(header.Width, header.Height);
    QImage picture;
    built.Result = DecodePicture(picPath, header, jpegBytes, wanted.width(), wanted.height(), picture);
    jpegBytes = {};
    if (built.Result != kit::KIT_SUCCESS) return built;
    // A JPEG comes scaled; its own size is the header's. Other formats come whole.
    built.Width = header.PicKind == PicProbe::Kind::Jpeg ? header.Width : picture.width();
    built.Height = header.PicKind == PicProbe::Kind::Jpeg ? header.Height : picture.height();
    built.Dpi = header.Dpi;
    built.Thumb = ThumbSize(built.Width, built.Height);
    const QImage thumb = ScaledTo(picture, built.Thumb);
    picture = {};
    if (!pc1Name.empty()) {
        const QByteArray pc1 = EncodePc1(thumb);
        built.Pc1Written = !pc1.isEmpty() && WriteCacheFile(cacheFolder, pc1Name, pc1);
    }
    built.Shown = ShownOf(thumb, frameSide);
    return built;
}

Loaded LoadShown(const std::string& pc1Path, int frameSide) {
    Loaded loaded;
    std::vector<uint8_t> bytes;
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
    Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dirFd.get() < 0 || name.empty() || name.find('/') != std::string::npos) return false;
    // A short temporary name: a long picture name must not make it too long for the folder.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = ".pc1-" + std::to_string(::getpid()) + "-" + std::to_string(gTempCounter.fetch_add(1)) + ".tmp";
        fd = ::openat(dirFd.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes.constData(), std::size_t(bytes.size()));
    ok = ::close(fd) == 0 && ok;
    if (ok && ::renameat(dirFd.get(), temp.c_str(), dirFd.get(), name.c_str()) == 0) return true;
    ::unlinkat(dirFd.get(), temp.c_str(), 0);
    return false;
}

}  // namespace PicThumbs
