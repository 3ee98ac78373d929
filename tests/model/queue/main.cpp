#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>

// A queue in a process of its own (ProgramKilledTest.cpp): "--child LAYOUT DEVICE PRINTER".
int QueueChild(int argc, char** argv);

// The worker channels are watched by the event loop; the tests run on the offscreen platform,
// also when the test list is read without the test environment.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return QueueChild(argc, argv);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
