/*
 * Checks FolderNameSearch::Find, which matches a key, case-sensitively, against the whole path of
 * each direct subfolder of the input folders. It tries the given first folder, then the other
 * input folders in order, and answers with the matches of the first one that has any. It also
 * checks Matching, which filters a listing the same way but leaves out the listed folder itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "workbench/maininpaths/InputFolders.h"
#include "support/TempDir.h"
#include "workbench/FolderNameSearch.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// Two input folders with subfolders; a third input folder that does not exist.
class FolderNameSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        in_ = dir_.str() + "/In/";
        shop_ = dir_.str() + "/Shop/";
        // A/Order9 lies two levels down, so it shows that only direct subfolders are searched.
        for (const std::string& f : {in_ + "Order7/", in_ + "order8/", in_ + "A/Order9/", in_ + "Zed/", shop_ + "Order1/",
                                     shop_ + "Order7b/", shop_ + "Misc/"})
            fs::create_directories(f);
        // The missing folder leads the list, so a first folder that does not exist still falls
        // through to the others.
        inputs_.Build({dir_.str() + "/gone/", in_, shop_});
    }
    Strings Find(const std::string& key, const std::string& first) {
        return FolderNameSearch::Find(key, first, &inputs_.Paths());
    }

    testsupport::TempDir dir_;
    std::string in_, shop_;
    maininpathstest::InputFolders inputs_;
};

TEST_F(FolderNameSearchTest, DirectSubfoldersOfTheFirstInputFolderWithAMatch) {
    const struct {
        std::string key;
        std::string first;
        Strings found;
    } cases[] = {
        {"Order", in_, {in_ + "Order7/"}},                    // letter case counts
        {"order", in_, {in_ + "order8/"}},
        {"Order9", in_, {}},                                  // two levels down
        {"In/", in_, {in_ + "A/", in_ + "Order7/", in_ + "order8/", in_ + "Zed/"}},  // the whole path is searched
        {"Order7", shop_, {shop_ + "Order7b/"}},              // the current device's folder first
        {"Order1", in_, {shop_ + "Order1/"}},                 // else the first other one with a match
        {"Order1", dir_.str() + "/gone/", {shop_ + "Order1/"}},
        {"Shop", in_, {shop_ + "Misc/", shop_ + "Order1/", shop_ + "Order7b/"}},
        {"", in_, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Find(c.key, c.first), c.found) << c.key << " from " << c.first;
}

TEST(FolderNameMatching, TheListedFolderItselfNeverMatches) {
    // "/in/Order/" contains the key but is the listed folder, so only its subfolders are returned.
    EXPECT_EQ(FolderNameSearch::Matching({"/in/Order/", "/in/Order/a/", "/in/Order/b/"}, "Order"),
              (Strings{"/in/Order/a/", "/in/Order/b/"}));
    EXPECT_EQ(FolderNameSearch::Matching({}, "x"), Strings{});
}

}  // namespace
