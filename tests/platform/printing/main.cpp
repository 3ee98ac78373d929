#include <gtest/gtest.h>

#include <QApplication>

// The settings dialog needs a widget application; the tests run it on the offscreen platform.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
