#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstring>

#include "KitChild.h"

int main(int argc, char** argv) {
    // A kit call under a resource limit, started by a test (KitChild.h).
    if (argc >= 2 && std::strcmp(argv[1], "--child") == 0) return kittest::ChildMain({argv + 2, argv + argc});
    // Test discovery runs without the test environment: default to the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // Qt's image readers and writers
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
