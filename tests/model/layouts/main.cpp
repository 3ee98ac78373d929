#include <QCoreApplication>

#include <gtest/gtest.h>

// The folder helpers of the core read Qt's standard locations, which want an application object.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
