#pragma once
#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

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

// The screen size a test program was given as --screen=WxH, or fallback.
inline QSize ScreenArgument(int argc, char** argv, QSize fallback) {
    const QString prefix = QStringLiteral("--screen=");
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (!arg.startsWith(prefix)) continue;
        const QStringList sides = arg.mid(prefix.size()).split(QLatin1Char('x'));
        if (sides.size() == 2 && sides[0].toInt() > 0 && sides[1].toInt() > 0) return {sides[0].toInt(), sides[1].toInt()};
    }
    return fallback;
}

}  // namespace testsupport
