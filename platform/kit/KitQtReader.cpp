#include "platform/kit/KitQtReader.h"

#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cstring>

#include "platform/kit/KitCodes.h"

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

}  // namespace

int LoadWithQt(const std::string& path, KitBitmap& bmp) {
    FreeBitmap(bmp);
    QImageReader reader(QString::fromStdString(path));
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

}  // namespace kit
