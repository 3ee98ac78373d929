#include "core/mdlGdip.h"

#include "platform/imaging/GifWriter.h"
#include "platform/ini/ReplaceFile.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace mdlGdip {
namespace {

// The application object StartGdiPlus made, with the arguments it must outlive.
// Imaging needs no screen: unless a platform was chosen, it works off-screen.
struct OwnApplication {
    OwnApplication() { argc = std::getenv("QT_QPA_PLATFORM") ? 1 : 3; }
    int argc;
    char name[8] = "Quorvel";
    char option[10] = "-platform";
    char platform[10] = "offscreen";
    char* argv[4] = {name, option, platform, nullptr};
    std::unique_ptr<QGuiApplication> app;
};
std::unique_ptr<OwnApplication> gOwnApplication;

bool WriteWithQt(const QImage& image, const std::string& file, const char* format, int quality) {
    QImageWriter writer(QString::fromStdString(file), format);
    if (quality >= 0) writer.setQuality(std::clamp(quality, 0, 100));
    return writer.write(image);
}

bool Encode(const QImage& image, const std::string& file, int format, int quality) {
    switch (format) {
    case kGif: return imaging::WriteGif(image, file);
    case kJpeg: return WriteWithQt(image, file, "jpeg", quality);
    case kPng: return WriteWithQt(image, file, "png", -1);
    default: return false;
    }
}

}  // namespace

bool StartGdiPlus() {
    if (!QCoreApplication::instance()) {
        gOwnApplication = std::make_unique<OwnApplication>();
        gOwnApplication->app = std::make_unique<QGuiApplication>(gOwnApplication->argc, gOwnApplication->argv);
    }
    const auto formats = QImageWriter::supportedImageFormats();
    return formats.contains("jpeg") && formats.contains("png");
}

void StopGdiPlus() { gOwnApplication.reset(); }

bool SaveImageAs(const QImage& image, const std::string& file, int format, int quality) {
    if (image.isNull() || format < kGif || format > kPng) return false;
    return ini::ReplaceFile(file, [&](const std::string& temp) { return Encode(image, temp, format, quality); });
}

}  // namespace mdlGdip
