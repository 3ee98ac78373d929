#include <QApplication>

#include <gtest/gtest.h>

#include "support/TempDir.h"

// The window needs a widget application; it runs on the offscreen platform, also when the test
// list is read without the test environment.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Starting a printer device makes its settings the user's printer defaults: this run's own
    // files, never the real user's. The printing library reads these once, so once per process.
    testsupport::TempDir home, serverRoot;
    testsupport::ScopedEnv homeEnv("HOME", home.str());
    testsupport::ScopedEnv serverRootEnv("CUPS_SERVERROOT", serverRoot.str());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
