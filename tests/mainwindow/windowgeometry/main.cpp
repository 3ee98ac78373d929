#include <QApplication>

#include <gtest/gtest.h>

#include "support/OffscreenScreen.h"
#include "support/TempDir.h"

// One off-screen screen of the size given as --screen=WxH (1366 x 768 without it) at 96 dpi.
int main(int argc, char** argv) {
    const QSize size = testsupport::ScreenArgument(argc, argv, QSize(1366, 768));
    const auto screen = testsupport::OffscreenScreen(size.width(), size.height());
    // Starting a printer device would make its settings the user's printer defaults: this run's
    // own files, never the real user's.
    testsupport::TempDir home, serverRoot;
    testsupport::ScopedEnv homeEnv("HOME", home.str());
    testsupport::ScopedEnv serverRootEnv("CUPS_SERVERROOT", serverRoot.str());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
