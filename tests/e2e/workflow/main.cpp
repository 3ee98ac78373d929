#include <QGuiApplication>

#include <gtest/gtest.h>

// The test itself draws its photos with Qt; the program under test runs on the real X server.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
