#include <QApplication>

#include <gtest/gtest.h>

#include "support/TempDir.h"

// The workbench fills the screen: the tests run on an off-screen screen of a fixed
// 1920 x 1080 pixels at 96 dpi.
int main(int argc, char** argv) {
    testsupport::TempDir config;
    const std::string screens = config.file("screens.json");
    testsupport::WriteFile(screens, R"({"screens":[{"name":"test","x":0,"y":0,"width":1920,"height":1080,)"
                                    R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QByteArray::fromStdString(screens));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
