#include <QApplication>

#include <gtest/gtest.h>

#include "support/TempDir.h"

// The dialogs need a widget application on the offscreen platform. Starting devices may touch
// the user's printer defaults: this run's own files, never the real user's.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testsupport::TempDir home, serverRoot;
    testsupport::ScopedEnv homeEnv("HOME", home.str());
    testsupport::ScopedEnv serverRootEnv("CUPS_SERVERROOT", serverRoot.str());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
