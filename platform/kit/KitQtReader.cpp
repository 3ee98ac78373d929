#include "platform/kit/KitQtReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cstring>
#include <mutex>

#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"

namespace kit {
namespace {

int CodeOf(QImageReader::ImageReaderError error) {
    switch (error) {
    case QImageReader::FileNotFoundError: return KIT_ERR_FILE_NOT_FOUND;
    case QImageReader::DeviceError: return KIT_ERR_FILE_READ;
    case QImageReader::UnsupportedFormatError: return KIT_ERR_FILE_FORMAT;
    default: return KIT_ERR_FILE_CORRUPT;
    }
}

// 24-bit pixels; transparent parts are laid on white, as the picture would print.
QImage ToBgr(const QImage& image) {
    if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_BGR888);
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    return flat.convertToFormat(QImage::Format_BGR888);
}

// Qt's readers refuse images above their own allocation limit (128 MB by default, a 36 MP
// picture in 32-bit pixels) as if damaged; the kit's own limit is what counts: a picture of
// MaxPicturePixels in the widest pixels a reader makes (16 bits per channel with alpha).
void AllowTheKitsLimit() {
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr int64_t kNeededMb = (MaxPicturePixels * 8 + (1 << 20) - 1) >> 20;
        const int current = QImageReader::allocationLimit();
        if (current != 0 && current < kNeededMb) QImageReader::setAllocationLimit(int(kNeededMb));
    });
}

}  // namespace

int LoadWithQt(const std::vector<uint8_t>& bytes, KitBitmap& bmp) {
    FreeBitmap(bmp);
    AllowTheKitsLimit();
    // Shares the bytes without a copy; they outlive the reader.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return KIT_ERR_FILE_READ;
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!reader.canRead()) return CodeOf(reader.error());
    if (size.isValid() && (int64_t(size.width()) * size.height() > MaxPicturePixels || size.width() > MaxSide ||
                           size.height() > MaxSide))
        return KIT_ERR_IMAGE_TOO_LARGE;
    QImage image;
    if (!reader.read(&image) || image.isNull()) return CodeOf(reader.error());
    if (int64_t(image.width()) * image.height() > MaxPicturePixels) return KIT_ERR_IMAGE_TOO_LARGE;
    const QImage bgr = ToBgr(image);
    if (bgr.isNull()) return KIT_ERR_NO_MEMORY;
    int rc = CreateBitmap(bmp, bgr.width(), bgr.height(), KitMemory::Heap);
    if (rc != KIT_SUCCESS) return rc;
    for (int y = 0; y < bgr.height(); ++y) std::memcpy(bmp.Row(y), bgr.constScanLine(y), size_t(bmp.Width) * 3);
    bmp.XResolution = int(image.dotsPerMeterX() * 0.0254 + 0.5);
    bmp.YResolution = int(image.dotsPerMeterY() * 0.0254 + 0.5);
    const QByteArray icc = image.colorSpace().iccProfile();
    bmp.IccProfile.assign(icc.begin(), icc.end());
    return KIT_SUCCESS;
}

int LoadWithQt(const std::string& path, KitBitmap& bmp) {
    FreeBitmap(bmp);
    std::vector<uint8_t> bytes;
    const int rc = ReadWholeFile(path, bytes);
    if (rc != KIT_SUCCESS) return rc;
    return bytes.empty() ? KIT_ERR_FILE_FORMAT : LoadWithQt(bytes, bmp);
}

}  // namespace kit
