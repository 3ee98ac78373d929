#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workbench/maininpaths/InputFolders.h"
#include "model/clsDevices.h"
#include "workbench/clsDeviceMainInPaths.h"

using Strings = std::vector<std::string>;

namespace {

// The input folders of a fresh set of stored devices, one device per folder given.
class MainInPaths : public ::testing::Test {
protected:
    void Build(const Strings& inPaths) { inputs.Build(inPaths); }
    // One whole pass from InitIdx, with the first empty answer and one more after it.
    Strings Pass() {
        Strings seen;
        paths.InitIdx();
        for (std::string p = paths.GetNextMainInPath(); !p.empty(); p = paths.GetNextMainInPath()) seen.push_back(p);
        seen.push_back("<end>" + paths.GetNextMainInPath());
        return seen;
    }

    maininpathstest::InputFolders inputs;
    clsDevices& devices = inputs.Devices();
    clsDeviceMainInPaths& paths = inputs.Paths();
};

TEST_F(MainInPaths, DistinctFoldersInDeviceOrder) {
    Build({"/in/", "/shop/", "/in/", "/In/", ""});
    EXPECT_EQ(paths.PathNum(), 3);
    EXPECT_EQ(Pass(), (Strings{"/in/", "/shop/", "/In/", "<end>"}));
    EXPECT_EQ(Pass(), (Strings{"/in/", "/shop/", "/In/", "<end>"}));  // a new pass starts over
}

TEST_F(MainInPaths, NoFoldersGiveAnEmptyPassAtOnce) {
    Build({});
    EXPECT_EQ(paths.GetNextMainInPath(), "");
    EXPECT_EQ(Pass(), (Strings{"<end>"}));
    EXPECT_EQ(paths.ThePathIsInMainInPath("/in/a/"), "");
    EXPECT_FALSE(paths.ThePathIsMainInPath("/in/"));
}

TEST_F(MainInPaths, RebuildingReplacesTheFolders) {
    Build({"/in/"});
    ASSERT_TRUE(devices.DelDevice(devices.AllDevices().KeyAt(0))) << devices.ErrInfo();
    paths.BiuldInPaths(devices);
    EXPECT_EQ(paths.PathNum(), 0);
    EXPECT_FALSE(paths.ThePathIsMainInPath("/in/"));
}

// Which input folder a folder lies strictly inside: it is searched to the configured depth;
// an input folder itself and a folder outside all of them are searched alone.
TEST_F(MainInPaths, DepthRule) {
    Build({"/in/", "/shop/", "/in/order7/"});
    struct Case {
        std::string path;
        std::string inside;
        bool isInputFolder;
    };
    const std::vector<Case> cases = {
        {"/in/", "", true},
        {"/in/order7/", "", true},  // an input folder itself, though inside another one
        {"/in/order7/a/", "/in/", false},
        {"/shop/x/", "/shop/", false},
        {"/input/", "", false},  // a prefix of the text is not a parent folder
        {"/other/", "", false},
        {"/IN/a/", "", false},   // letter case counts
        {"/in", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(paths.ThePathIsInMainInPath(c.path), c.inside) << c.path;
        EXPECT_EQ(paths.ThePathIsMainInPath(c.path), c.isInputFolder) << c.path;
    }
}

}  // namespace
