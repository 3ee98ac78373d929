// Imaging service start and stop, temporary folder, ICC paths and the last error.
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>

#include <memory>

#include "composer/Exports.h"
#include "composer/LibraryState.h"
#include "platform/kit/KitBitmap.h"

using namespace composer;

namespace {

// The text drawing needs a QGuiApplication. A host that has one shares it; otherwise the
// library makes an offscreen one, kept until the library is unloaded, because Qt does not
// take well to a second application object in one process.
std::unique_ptr<QGuiApplication>& OwnApplication() {
    static std::unique_ptr<QGuiApplication> app;
    return app;
}

bool EnsureGuiApplication() {
    if (QCoreApplication::instance()) return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "composer";
    static char* argv[] = {name, nullptr};
    OwnApplication() = std::make_unique<QGuiApplication>(argc, argv);
    return true;
}

}  // namespace

COMPOSER_API int32_t COMPOSER_NAME(StartGdip)() {
    return Guarded([] {
        if (!EnsureGuiApplication()) return kFailed;
        // The font database is read when the service starts rather than at the first note.
        QFontDatabase::hasFamily(QStringLiteral("sans-serif"));
        State().ImagingStarted = true;
        return kDone;
    });
}

COMPOSER_API void COMPOSER_NAME(ShutDownGdip)() {
    GuardedVoid([] { State().ImagingStarted = false; });
}

COMPOSER_API int32_t COMPOSER_NAME(SetTempDirectory)(const char* path) {
    return Guarded([&] {
        LibraryState& state = State();
        state.WorkOnDisk = Kit(state, kit::SetTempDirectory(path ? path : ""));
        return state.WorkOnDisk ? kDone : kFailed;
    });
}

COMPOSER_API void COMPOSER_NAME(SetOutputIccProfile)(const char* path) {
    GuardedVoid([&] { State().OutputIcc.Set(path ? path : ""); });
}

COMPOSER_API void COMPOSER_NAME(SetInputIccProfile)(const char* path) {
    GuardedVoid([&] { State().InputIcc.Set(path ? path : ""); });
}

// The bytes of the profile just set, as the caller read and checked them: every picture is
// converted with these, and the sheet embeds them, until a profile is set again.
COMPOSER_API void COMPOSER_NAME(SetOutputIccProfileBytes)(const uint8_t* bytes, int32_t size) {
    GuardedVoid([&] { State().OutputIcc.Give(bytes, size > 0 ? size_t(size) : 0); });
}

COMPOSER_API void COMPOSER_NAME(SetInputIccProfileBytes)(const uint8_t* bytes, int32_t size) {
    GuardedVoid([&] { State().InputIcc.Give(bytes, size > 0 ? size_t(size) : 0); });
}

COMPOSER_API int32_t COMPOSER_NAME(GetEkkolaneLastErr)() {
    return State().LastErr;
}
