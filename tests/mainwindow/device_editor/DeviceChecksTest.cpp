// The editor's checks without the window: profile files the workers cannot use are refused
// in both output modes, naming the file, with the focus in their box.
#include <gtest/gtest.h>

#include <filesystem>

#include "mainwindow/DeviceChecks.h"
#include "mainwindow/DeviceTestHost.h"
#include "support/ProfileFiles.h"
#include "support/TempDir.h"

using DeviceChecks::Field;

TEST(DeviceChecks, ProfilesTheWorkersCannotUseAreRefused) {
    testsupport::TempDir dir;
    ASSERT_TRUE(devicetest::LoadKeyLanguage(dir.str()));
    const testsupport::ProfileFiles files(dir);
    ASSERT_TRUE(files.ok);
    std::filesystem::create_directory(dir.file("in"));
    std::filesystem::create_directory(dir.file("out"));
    const std::string srgb = testsupport::kSrgbProfile, cmyk = testsupport::kCmykProfile;
    const auto unreadable = [](const std::string& f) { return "{F_Device_IccUnreadable0}" + f + "|&n2|&n3"; };
    const auto notRgb = [](const std::string& f) { return "{F_Device_IccNotRgb0}" + f + "|&n2|&n3"; };
    const auto picNotRgb = [](const std::string& f) { return "{F_Device_PicIccNotRgb0}" + f + "|&n2|&n3"; };
    const auto noTransform = [](const std::string& f) { return "{F_Device_IccNoTransform0}" + f + "|&n2|&n3"; };
    // A printer device only converts with a profile of a broken header, a device that saves
    // image files would embed it in every sheet.
    const std::string& longer = files.longer;
    struct Case {
        std::string icc, picIcc;
        std::string message;  // "" when the checks pass
        Field focus;
        bool imageFileOnly = false;  // a printer device passes
    };
    const Case cases[] = {
        {"", "", "", Field::None},
        {srgb, "", "", Field::None},
        {srgb, " " + std::string(testsupport::kAdobeRgbProfile) + " ", "", Field::None},
        {files.junk, "", unreadable(files.junk), Field::Icc},
        {" " + files.empty + " ", "", unreadable(files.empty), Field::Icc},
        {cmyk, "", notRgb(cmyk), Field::Icc},
        {files.lab, "", notRgb(files.lab), Field::Icc},
        {files.grey, "", notRgb(files.grey), Field::Icc},
        {files.rgbWithoutTags, "", noTransform(files.rgbWithoutTags), Field::Icc},
        {longer, "", "{F_Device_IccNotEmbeddable0}" + longer + "|&n2|&n3", Field::Icc, true},
        // The device's profile first, as the boxes stand.
        {files.grey, files.junk, notRgb(files.grey), Field::Icc},
        {srgb, files.junk, unreadable(files.junk), Field::PicIcc},
        {srgb, files.empty, unreadable(files.empty), Field::PicIcc},
        {srgb, cmyk, picNotRgb(cmyk), Field::PicIcc},
        {srgb, files.lab, picNotRgb(files.lab), Field::PicIcc},
        {srgb, files.grey, picNotRgb(files.grey), Field::PicIcc},
        {srgb, files.rgbWithoutTags, noTransform(files.rgbWithoutTags), Field::PicIcc},
        {srgb, dir.file("missing.icc"), "{F_Device_PicIccFileNoExists}", Field::PicIcc},
        // Without a device profile the pictures' one is emptied, not checked.
        {"", files.junk, "", Field::None},
    };
    for (bool printerMode : {false, true}) {
        for (const Case& c : cases) {
            DeviceChecks::Entries e;
            e.printerMode = printerMode;
            e.bh = "1";
            e.name = "Lab";
            e.dpi = "300";
            e.width = "8.0";
            e.height = "10.0";
            e.printer = e.dmPrinter = printerMode ? "Printer" : "";
            e.inPath = dir.file("in");
            e.outPath = dir.file("out");
            e.icc = c.icc;
            e.picIcc = c.picIcc;
            const DeviceChecks::Result r = DeviceChecks::Validate(e);
            SCOPED_TRACE(c.icc + " | " + c.picIcc + (printerMode ? " (printer)" : " (image file)"));
            const bool refused = !c.message.empty() && !(printerMode && c.imageFileOnly);
            EXPECT_EQ(r.passed, !refused);
            EXPECT_EQ(r.message, refused ? c.message : "");
            EXPECT_EQ(r.focus, refused ? c.focus : Field::None);
            EXPECT_FALSE(r.information);
        }
    }
}
