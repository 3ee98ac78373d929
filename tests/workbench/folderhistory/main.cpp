#include <QApplication>

#include <gtest/gtest.h>

#include "support/OffscreenScreen.h"

// The workbench fills the screen: the tests run on an off-screen screen of a fixed
// 1920 x 1080 pixels at 96 dpi.
int main(int argc, char** argv) {
    const auto screen = testsupport::OffscreenScreen(1920, 1080);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
