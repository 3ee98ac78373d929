#pragma once
#include <QByteArray>

#include <memory>
#include <string>

#include "support/TempDir.h"

namespace testsupport {

// Makes the off-screen platform show one screen of width x height pixels at 96 dpi, for windows
// that lay themselves out from the screen size. Call before the application object is made;
// the returned folder holds the screen's description and must outlive the application.
inline std::unique_ptr<TempDir> OffscreenScreen(int width, int height) {
    auto folder = std::make_unique<TempDir>();
    const std::string screens = folder->file("screens.json");
    WriteFile(screens, R"({"screens":[{"name":"test","x":0,"y":0,"width":)" + std::to_string(width) +
                           R"(,"height":)" + std::to_string(height) +
                           R"(,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QByteArray::fromStdString(screens));
    return folder;
}

}  // namespace testsupport
