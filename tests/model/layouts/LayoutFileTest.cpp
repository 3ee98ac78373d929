#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "model/LayoutFile.h"
#include "model/clsDevices.h"
#include "model/clsLayouts.h"

namespace fs = std::filesystem;
using LayoutFile::NameFault;

namespace {

TEST(LayoutFileName, FaultsOfANameThatBecomesAFile) {
    const std::pair<std::string, NameFault> names[] = {
        {"(1)240305-1", NameFault::None},
        {"A b.c", NameFault::None},
        {"..x", NameFault::None},
        {"a..b", NameFault::None},
        {"...", NameFault::None},
        {"\xE9\xBB\x91\xE4\xBD\x93 sheet", NameFault::None},
        {"a/b", NameFault::Slash},
        {"../up", NameFault::Slash},
        {"a\\b", NameFault::Backslash},
        {"..", NameFault::Dots},
        {".", NameFault::Dots},
        {std::string("a\0b", 3), NameFault::ControlCharacter},
        {"tab\there", NameFault::ControlCharacter},
        {"line\nbreak/", NameFault::ControlCharacter},
        {"del\x7F", NameFault::ControlCharacter},
        {std::string(251, 'x'), NameFault::None},     // with ".Jpg" 255 bytes
        {std::string(252, 'x'), NameFault::TooLong},  // 256
        {std::string(83 * 3, 'x'), NameFault::None},
    };
    for (const auto& [name, fault] : names)
        EXPECT_EQ(LayoutFile::CheckFileName(name), fault) << ::testing::PrintToString(name);
    // Bytes, not characters: 84 letters of three bytes make 252 + 4.
    std::string wide;
    for (int i = 0; i < 84; ++i) wide += "\xE5\x9B\xBE";
    EXPECT_EQ(LayoutFile::FileNameBytes(wide), 256u);
    EXPECT_EQ(LayoutFile::CheckFileName(wide), NameFault::TooLong);
    EXPECT_EQ(LayoutFile::CheckFileName(wide.substr(3)), NameFault::None);
}

// The sheet's file lies in the output folder itself, joined with exactly one "/".
TEST(LayoutFileName, OnlyFilesInsideTheOutputFolder) {
    struct Good {
        const char* folder;
        std::string name;
        const char* file;
    };
    const Good good[] = {
        {"/out/", "(1)240305-1", "/out/(1)240305-1.Jpg"},
        {"/out", "(1)240305-1", "/out/(1)240305-1.Jpg"},  // a folder stored without its "/"
        {"/out/", "\xE9\xBB\x91 sheet", "/out/\xE9\xBB\x91 sheet.Jpg"},
        {"/out/", "a..b", "/out/a..b.Jpg"},
        {"/", "a", "/a.Jpg"},
        // The name as the program shows it: without the blanks around it, as a row stored with
        // them is read back.
        {"/out/", "X ", "/out/X.Jpg"},
        {"/out/", " \tX\t ", "/out/X.Jpg"},
        {"/out/", "a b", "/out/a b.Jpg"},
    };
    for (const Good& g : good)
        EXPECT_EQ(LayoutFile::OutputFile(g.folder, g.name), std::optional<std::string>(g.file)) << g.name;
    const std::string bad[] = {"../x", "a/b", "..",  "/etc/x", "a\\b", "", "a\tb", "\x1b[2J", std::string(252, 'x'),
                               "   ", " .. "};
    for (const std::string& name : bad)
        EXPECT_FALSE(LayoutFile::OutputFile("/out/", name)) << ::testing::PrintToString(name);
    EXPECT_FALSE(LayoutFile::OutputFile("", "name"));
}

// Stored layouts of two image-file devices and a printer device, in folders of the test's own.
class LayoutFileOwner : public layouttest::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        ASSERT_TRUE(devices.Config());
        ASSERT_TRUE(layouts.Config()) << layouts.ErrInfo();
        devices.setClock([] { return std::chrono::year_month_day{std::chrono::year{2024} / 3 / 5}; });
        root = data.DataPath() + "/sheets/";
        out = root + "out/";
        ASSERT_TRUE(fs::create_directories(out));
        ASSERT_TRUE(fs::create_directories(root + "other"));
        fs::create_directory_symlink(out, root + "link");
        image = Device(1, "");
        second = Device(2, "");
        printer = Device(3, "SomeQueue");
    }
    int32_t Device(int16_t bh, const std::string& queue) {
        clsDevice d;
        d.Bh = bh;
        d.Name = "D" + std::to_string(bh);
        d.Printer = queue;
        d.OutPath = queue.empty() ? out : "";
        d.NewLayoutName = "(" + std::to_string(bh) + ")240305-1";
        EXPECT_TRUE(devices.AddDevice(d));
        return d.DeviceId;
    }
    int32_t Store(int32_t deviceId, const std::string& name, const std::string& folder) {
        clsLayout l = layouttest::MakeLayout(deviceId, name);
        l.OutPath = folder;
        EXPECT_TRUE(layouts.AddLayout(l)) << layouts.ErrInfo();
        return l.LayoutId;
    }
    int32_t Owner(const std::string& folder, const std::string& name, int32_t self = 0) {
        const auto owner = LayoutFile::OutputFileOwner(layouts, devices, folder, name, self);
        return owner ? owner->LayoutId : 0;
    }

    clsDevices devices;
    clsLayouts layouts;
    std::string root, out;
    int32_t image = 0, second = 0, printer = 0;
};

TEST_F(LayoutFileOwner, TheLayoutWritingTheSameFile) {
    const int32_t same = Store(second, "Same", out);  // the other device of the folder
    const int32_t other = Store(image, "Other", root + "other/");
    Store(printer, "Printed", out);  // a printer device's layout writes no file
    Store(image, "a/b", out);        // nor does a name that is no file name
    const int32_t real = Store(image, "Real", out);
    std::ofstream(out + "Real.Jpg") << "sheet";
    fs::create_symlink(out + "Real.Jpg", out + "Alias.Jpg");

    struct Case {
        std::string folder, name;
        int32_t self, owner;
    };
    const Case cases[] = {
        {out, "Same", 0, same},
        {root + "out", "Same", 0, same},
        {out + "./", "Same", 0, same},
        {root + "other/../out/", "Same", 0, same},
        {root + "link/", "Same", 0, same},
        {out, " Same ", 0, same},  // a stored name is read back without blanks around it
        {out, "same", 0, 0},       // another file on this file system
        {out, "Same", same, 0},    // the layout itself, saved again
        {root + "other/", "Same", 0, 0},
        {root + "other", "Other", 0, other},
        {out, "Printed", 0, 0},
        {out, "a/b", 0, 0},
        {out, "Alias", 0, real},  // an existing file that is the other's under another name
        {"", "Same", 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Owner(c.folder, c.name, c.self), c.owner) << c.folder << c.name;
}

TEST_F(LayoutFileOwner, TheProposedNameMovesPastTakenFiles) {
    Store(image, "(1)240305-1", out);
    Store(second, "(1)240305-2", root + "link");  // the same folder, from the other device
    Store(image, "(1)240305-4", out);
    EXPECT_EQ(LayoutFile::FreeNewLayoutName(devices, layouts, devices.GetDeviceIdxById(image), out), "(1)240305-3");
    auto rs = db->Query("SELECT NewLayoutName FROM Devices WHERE DeviceId=?", {image});
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    EXPECT_EQ(rs->Field("NewLayoutName").Bytes(), "(1)240305-3");
    // Free as it is: nothing moves.
    EXPECT_EQ(LayoutFile::FreeNewLayoutName(devices, layouts, devices.GetDeviceIdxById(image), out), "(1)240305-3");
    // In another folder nothing is taken.
    devices.GetDeviceById(image)->NewLayoutName = "(1)240305-1";
    EXPECT_EQ(LayoutFile::FreeNewLayoutName(devices, layouts, devices.GetDeviceIdxById(image), root + "other/"),
              "(1)240305-1");
    // A printer device's names make no file.
    Store(printer, "(3)240305-1", out);
    EXPECT_EQ(LayoutFile::FreeNewLayoutName(devices, layouts, devices.GetDeviceIdxById(printer), out), "(3)240305-1");
}

}  // namespace
