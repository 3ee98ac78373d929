// The worker tests need the Qt application the workers have (fonts, image readers), with the
// workers' own font configuration from the program folder.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <filesystem>

#include "tools/TestDatabase.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string fonts = testdb::ProgramFolder() + "/Quorvel-fonts.conf";
    if (std::filesystem::exists(fonts)) qputenv("FONTCONFIG_FILE", QByteArray::fromStdString(fonts));
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
