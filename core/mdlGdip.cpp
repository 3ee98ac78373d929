/*
 * Saves images through Qt. StartGdiPlus makes an off-screen QGuiApplication when none exists and
 * checks for JPEG and PNG writers. SaveImageAs maps a format to a MIME type, looks up its writer
 * and encodes through ReplaceFile. The encoder list holds Qt's writers by MIME type plus a GIF
 * entry that routes to the GIF writer; GetEncoderClsid returns a 1-based position in it.
 * StopGdiPlus destroys only an application this code made.
 */
#include "core/mdlGdip.h"

#include "platform/imaging/GifWriter.h"
#include "platform/files/ReplaceFile.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace mdlGdip {
namespace {

// The application object StartGdiPlus made, with the arguments it must outlive.
// Imaging needs no screen: unless a platform was chosen, it works off-screen.
struct OwnApplication {
    // argc 1 passes only the name when QT_QPA_PLATFORM is set; otherwise 3 adds "-platform
    // offscreen".
    OwnApplication() { argc = std::getenv("QT_QPA_PLATFORM") ? 1 : 3; }
    int argc;
    char name[8] = "Quorvel";
    char option[10] = "-platform";
    char platform[10] = "offscreen";
    char* argv[4] = {name, option, platform, nullptr};
    // Declared last, so it is destroyed before the argc and argv it was given.
    std::unique_ptr<QGuiApplication> app;
};
std::unique_ptr<OwnApplication> gOwnApplication;

// GIF is written by our own encoder; Qt has none.
constexpr const char* kGifMimeType = "image/gif";
constexpr const char* kGifEncoder = "gif";

struct Encoder {
    std::string mimeType;
    std::string clsid;
};

// Qt's image writers by MIME type, then our GIF encoder.
std::vector<Encoder> Encoders() {
    std::vector<Encoder> encoders;
    for (const QByteArray& mime : QImageWriter::supportedMimeTypes()) {
        // Qt's GIF entry is skipped, so GIF always resolves to the GIF writer appended below.
        if (mime.compare(kGifMimeType, Qt::CaseInsensitive) == 0) continue;
        const auto formats = QImageWriter::imageFormatsForMimeType(mime);
        // The first format name for the MIME type becomes the writer's format key, stored as
        // clsid.
        if (!formats.isEmpty()) encoders.push_back({mime.toStdString(), formats.first().toStdString()});
    }
    encoders.push_back({kGifMimeType, kGifEncoder});
    return encoders;
}

const char* MimeTypeOf(int format) {
    switch (format) {
    case kGif: return "image/gif";
    case kJpeg: return "image/jpeg";
    case kPng: return "image/png";
    default: return nullptr;
    }
}

bool Encode(const QImage& image, const std::string& file, const std::string& clsid, int format, int quality) {
    if (clsid == kGifEncoder) return imaging::WriteGif(image, file);
    QImageWriter writer(QString::fromStdString(file), QByteArray::fromStdString(clsid));
    // Quality applies only to JPEG and is kept in Qt's 0 to 100 range.
    if (format == kJpeg) writer.setQuality(std::clamp(quality, 0, 100));
    return writer.write(image);
}

}  // namespace

bool StartGdiPlus() {
    if (!QCoreApplication::instance()) {
        gOwnApplication = std::make_unique<OwnApplication>();
        // QGuiApplication keeps the argc reference, so both live in the same long-lived object.
        gOwnApplication->app = std::make_unique<QGuiApplication>(gOwnApplication->argc, gOwnApplication->argv);
    }
    const auto formats = QImageWriter::supportedImageFormats();
    // True only when both JPEG and PNG writers exist; GIF needs no Qt writer.
    return formats.contains("jpeg") && formats.contains("png");
}

void StopGdiPlus() { gOwnApplication.reset(); }

int GetEncoderClsid(const std::string& mimeType, std::string& clsid) {
    const QString wanted = QString::fromStdString(mimeType);
    const std::vector<Encoder> encoders = Encoders();
    for (std::size_t i = 0; i < encoders.size(); ++i) {
        if (QString::fromStdString(encoders[i].mimeType).compare(wanted, Qt::CaseInsensitive) != 0) continue;
        clsid = encoders[i].clsid;
        // The list is rebuilt on each call; the position is 1-based so that -1 alone means not
        // found.
        return static_cast<int>(i) + 1;
    }
    return -1;
}

bool SaveImageAs(const QImage& image, const std::string& file, int format, int quality) {
    const char* mimeType = MimeTypeOf(format);
    std::string clsid;
    if (image.isNull() || !mimeType || GetEncoderClsid(mimeType, clsid) < 0) return false;
    if (file.empty()) return false;
    // ReplaceFile passes the path to encode into; its int argument is not used.
    return files::ReplaceFile(file, [&](int, const std::string& path) { return Encode(image, path, clsid, format, quality); });
}

}  // namespace mdlGdip
