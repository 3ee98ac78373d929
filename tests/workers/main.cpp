// The worker tests need the Qt application the workers have (fonts, image readers), with the
// workers' own font configuration from the program folder.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <filesystem>

#include "tools/TestDatabase.h"
#include "workers/clsEkkolane.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string fonts = testdb::ProgramFolder() + "/Quorvel-fonts.conf";
    if (std::filesystem::exists(fonts)) qputenv("FONTCONFIG_FILE", QByteArray::fromStdString(fonts));
    QGuiApplication app(argc, argv);
    // The image-saving library is bound and the fonts are read once per process: before any test bars
    // the program folder (tests that act as an unprivileged user, where the folder is one only root
    // may enter, such as a clone in /root).
    QFontDatabase::families();
    { const clsEkkolane bound; }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
