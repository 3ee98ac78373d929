/*
 * Checks the list of placed picture files that are not on disk. Given the placed paths and an
 * existence test, it returns each missing path once, in the order first placed, and asks about
 * each path only once. Lines joins them for a message, and OfSheet applies the same to the
 * pictures of a real sheet.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "workbench/MissingPicFiles.h"
#include "workbench/sheetsupport/SheetFixture.h"

namespace {

using Paths = std::vector<std::string>;

TEST(MissingPicFiles, EachGoneFileOnceInOrderWithOneLookupEach) {
    struct Case {
        const char* what;
        Paths paths, gone, expected;
    };
    // Paths compare as exact strings, so /p/A.jpg and /p/a.jpg are two files, and only the one
    // listed in gone is named.
    const Case cases[] = {
        {"none placed", {}, {}, {}},
        {"all there", {"/p/a.jpg", "/p/b.jpg"}, {}, {}},
        {"in the order placed", {"/p/c.jpg", "/p/a.jpg", "/p/b.jpg"}, {"/p/a.jpg", "/p/c.jpg"}, {"/p/c.jpg", "/p/a.jpg"}},
        {"copies named once", {"/p/a.jpg", "/p/b.jpg", "/p/a.jpg", "/p/a.jpg"}, {"/p/a.jpg"}, {"/p/a.jpg"}},
        {"names differ by case", {"/p/A.jpg", "/p/a.jpg"}, {"/p/a.jpg"}, {"/p/a.jpg"}},
    };
    for (const Case& c : cases) {
        // Counting the calls per path lets the loop below prove that a path placed several times
        // is asked about once.
        std::map<std::string, int> lookups;
        const auto exists = [&](const std::string& path) {
            ++lookups[path];
            return std::find(c.gone.begin(), c.gone.end(), path) == c.gone.end();
        };
        EXPECT_EQ(MissingPicFiles::Of(c.paths, exists), c.expected) << c.what;
        for (const auto& [path, n] : lookups) EXPECT_EQ(n, 1) << c.what << " " << path;
    }
    EXPECT_EQ(MissingPicFiles::Lines({"/p/a.jpg", "/p/b c.jpg"}), "/p/a.jpg\n/p/b c.jpg\n");
    EXPECT_EQ(MissingPicFiles::Lines({}), "");
}

class MissingPicFilesOfSheet : public sheettest::SheetFixture {};

TEST_F(MissingPicFilesOfSheet, ThePlacedPicturesWhoseFileIsNotThere) {
    Sheet(2000, 2000, 200, 200);
    const std::string there = dir_.file("there.jpg"), gone = dir_.file("gone.jpg");
    ASSERT_TRUE(testsupport::WriteFile(there, "a picture"));
    ASSERT_TRUE(MissingPicFiles::OfSheet(paper_.Sheet()).empty());  // the template alone
    Place(cRect(0, 0, 100, 100), there);
    Place(cRect(100, 0, 100, 100), gone);
    Place(cRect(200, 0, 100, 100), dir_.str());  // a folder is no picture file
    Place(cRect(300, 0, 100, 100), gone);
    // gone is placed twice but named once, and it comes before the folder because it was placed
    // first. The file written above is not named.
    EXPECT_EQ(MissingPicFiles::OfSheet(paper_.Sheet()), (Paths{gone, dir_.str()}));
}

}  // namespace
