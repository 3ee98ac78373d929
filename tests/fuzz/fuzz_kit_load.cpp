// The composer's picture load over arbitrary file bytes: the kit's JPEG path (libjpeg-turbo,
// ICC marker reassembly, density, deferred DCT-scaled decode) and Qt's PNG/TIFF/BMP readers,
// the ICC transform of an embedded profile, then a decode to a small target size.
#include <QCoreApplication>

#include "FuzzSupport.h"
#include "composer/LibraryState.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "platform/kit/KitJpeg.h"

extern "C" int32_t LoadBitmap(const char* file, int32_t bitsPerPixel, int32_t applyIcc, int32_t intent,
                              int32_t blackPointCompensation, int32_t nullTransform, int32_t precalculation);

namespace composer {
void OnPictureLoaded(LibraryState&) {}
}  // namespace composer

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);  // Qt's image plugins are found through it
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});  // readers' warnings
    composer::State().OutputIcc.Set("/usr/share/color/icc/sRGB.icc");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = fuzz::ScratchPath(".img");
    if (!fuzz::WriteScratch(path, data, size)) return 0;
    composer::LibraryState& state = composer::State();
    if (LoadBitmap(path.c_str(), 24, 1, 0, 1, 0, 1) == -1) {
        kit::KitBitmap& bmp = state.CurrentPicture;
        fuzz::Check(bmp.Width > 0 && bmp.Height > 0, "a loaded picture has a size");
        if (kit::Realize(bmp, 48, 32) == kit::KIT_SUCCESS) {
            fuzz::Check(bmp.Pixels != nullptr, "a realized picture has pixels");
            fuzz::Check(bmp.BytesPerLine >= bmp.Width * 3, "rows hold their pixels");
            volatile uint8_t last = bmp.Row(bmp.Height - 1)[bmp.Width * 3 - 1];  // touches the last pixel
            (void)last;
        }
        kit::FreeBitmap(bmp);
    }
    // The kit's own marker walk (reading and replacing an embedded profile).
    const std::vector<uint8_t> bytes(data, data + size);
    std::vector<uint8_t> profile, out;
    if (kit::ExtractJpegIccProfile(bytes, profile) == kit::KIT_SUCCESS && !profile.empty() &&
        kit::InsertJpegIccProfile(bytes, profile, out) == kit::KIT_SUCCESS) {
        std::vector<uint8_t> again;
        fuzz::Check(kit::ExtractJpegIccProfile(out, again) == kit::KIT_SUCCESS && again == profile,
                    "an inserted profile reads back");
    }
    return 0;
}
