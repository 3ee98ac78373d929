#pragma once
// The main() of the main-window test programs: a widget application on the offscreen platform
// (at a fixed screen size unless the caller's environment names one), and a home, a runtime
// folder and a CUPS client folder of the process's own, so that printer defaults the tests set
// reach no one else's. The printing library reads these once, so once per process.
#include <sys/stat.h>

#include <QApplication>

#include <gtest/gtest.h>

#include "support/TempDir.h"

inline int RunWindowTests(int argc, char** argv, const char* platform = "offscreen:size=1280x1024") {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", platform);
    testsupport::TempDir home, runtime, cupsClient;
    ::chmod(runtime.str().c_str(), 0700);
    testsupport::ScopedEnv h("HOME", home.str());
    testsupport::ScopedEnv r("XDG_RUNTIME_DIR", runtime.str());
    testsupport::ScopedEnv c("CUPS_SERVERROOT", cupsClient.str());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
