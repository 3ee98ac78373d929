/*
 * Checks how a saved layout is brought back onto a sheet. Small helpers decide how a stored copy
 * count is read, whether a stored frame is usable, and how large a preview to make. Restore takes
 * the stored details in order, enters each usable one into a real layout engine under a new id
 * with its preview and copy count, and names the pictures lost or changed. The previews, copy
 * counts, file headers and progress come from functions passed in, so the tests supply fakes that
 * count each use.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/engine/clsInsertPointSet.h"
#include "core/mdlMain.h"
#include "core/engine/clsPaper.h"
#include "core/engine/clsSubPicSet.h"
#include "core/engine/clsTypesetting.h"
#include "model/clsLayoutDetails.h"
#include "platform/imaging/PictureHeader.h"
#include "support/TempDir.h"
#include "workbench/LayoutRestoring.h"
#include "workbench/clsPrivateCfg.h"

namespace {

// Places picture at the given frame, with a thumbnail name that is the picture's name plus .PC1.
clsLayoutDetail Detail(const std::string& picture, int32_t left, int32_t top, int32_t width, int32_t height) {
    clsLayoutDetail d;
    d.OPicPathFileName = picture;
    d.PicPathFileName = picture + ".PC1";
    d.PicPixelLeft = left;
    d.PicPixelTop = top;
    d.PicPixelWidth = width;
    d.PicPixelHeight = height;
    return d;
}

// The stored copy counts of a reopened layout's pictures are read as the browser reads them: a
// whole number, held 0..32767; a count that is no whole number counts as none. A picture of a
// folder that is gone, or without a record, counts none.
TEST(LayoutRestoring, StoredCopyCountsAreReadAsTheBrowserReadsThem) {
    const std::vector<std::pair<std::string, int16_t>> cases = {
        {"", 0},    {"abc", 0},  {"3", 3},   {" 7 ", 7},  {"+4", 4},         {"2.5", 0},
        {"3.5", 0}, {"-1.5", 0}, {"12x", 0}, {"-2", 0},   {"99999", 32767}, {"-99999", 0},
    };
    testsupport::TempDir dir;
    const std::string folder = dir.str() + "/pics/";
    // The folder and its subfolder exist before the folder's info file is written.
    std::filesystem::create_directories(folder + "@P$%#");
    clsPrivateCfg cfg;
    {
        clsPrivateCfg writer;
        writer.Config(mdlMain::GetPicInfoIniOfFolder(folder));
        for (std::size_t i = 0; i < cases.size(); ++i)
            writer.BuildPicsInfo("p" + std::to_string(i) + ".jpg", "300", "100", cases[i].first, "300", "stamp");
    }
    std::vector<clsLayoutDetail> details;
    for (std::size_t i = 0; i < cases.size(); ++i)
        details.push_back(Detail(folder + "p" + std::to_string(i) + ".jpg", 0, 0, 300, 100));
    details.push_back(Detail(folder + "none.jpg", 0, 0, 300, 100));
    details.push_back(Detail(dir.str() + "/gone/a.jpg", 0, 0, 300, 100));
    // Thumbnail names are made by mdlMain, replacing the plain .PC1 names that Detail gives.
    for (clsLayoutDetail& d : details) d.PicPathFileName = mdlMain::GetPc1FileName(d.OPicPathFileName);
    std::vector<const clsLayoutDetail*> asked;
    for (const clsLayoutDetail& d : details) asked.push_back(&d);

    // StoredSources reads through the global configuration, so that is set only around the call
    // and cleared afterwards.
    gPrivateCfg = &cfg;
    const std::vector<int16_t> copies = LayoutRestoring::StoredSources().CopyNums(asked);
    gPrivateCfg = nullptr;
    ASSERT_EQ(copies.size(), details.size());
    // Only whole numbers count, with a leading + and surrounding spaces allowed. 2.5 and 12x read
    // as 0, -2 is held up to 0, and 99999 is held down to 32767.
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(copies[i], cases[i].second) << cases[i].first;
    EXPECT_EQ(copies[cases.size()], 0);
    EXPECT_EQ(copies[cases.size() + 1], 0);
}

TEST(LayoutRestoring, AFrameMustHaveSizeAndStayIn32Bits) {
    struct Case {
        int32_t left, top, width, height;
        bool fits;
    };
    // Width and height must be above 0, left and top at least 0, and the far edge must not pass
    // INT_MAX. Left INT_MAX - 5 with width 5 ends exactly at INT_MAX and fits, while width 6 would
    // go one past.
    const Case cases[] = {
        {0, 0, 1, 1, true},           {10, 20, 300, 400, true},    {0, 0, 0, 5, false},
        {0, 0, 5, 0, false},          {0, 0, -5, 5, false},        {-1, 0, 5, 5, false},
        {0, -1, 5, 5, false},         {INT_MAX - 5, 0, 5, 5, true}, {INT_MAX - 5, 0, 6, 5, false},
        {0, INT_MAX - 5, 5, 6, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayoutRestoring::PixelFrameFits(Detail("p", c.left, c.top, c.width, c.height)), c.fits)
            << c.left << "," << c.top << " " << c.width << "x" << c.height;
}

TEST(LayoutRestoring, PreviewSideFollowsTheLongerSideOnScreen) {
    // The longer side times the scale, rounded up and never below 1: 600 × 0.5 = 300, 301 × 0.5 =
    // 150.5 gives 151, and a scale of 0 still gives 1.
    EXPECT_EQ(LayoutRestoring::PreviewSide(Detail("p", 0, 0, 300, 600), 0.5), 300);
    EXPECT_EQ(LayoutRestoring::PreviewSide(Detail("p", 0, 0, 301, 100), 0.5), 151);  // rounded up
    EXPECT_EQ(LayoutRestoring::PreviewSide(Detail("p", 0, 0, 10, 10), 0.0), 1);
}

// A sheet of 1000 x 1000 in the layout engine.
struct EngineSheet {
    // The engine is built over the paper, one insert point at the corner and an empty set of
    // placed pictures. The tests look in that set for what Restore enters.
    EngineSheet() {
        paper.Create(1000, 1000, 1);
        points.AddInsertPoint(cPoint(0, 0));
        engine.Create(paper, points, subPics);
    }
    clsPaper paper;
    clsInsertPointSet points;
    clsSubPicSet subPics;
    clsTypesetting engine;
};

// Previews load for every picture except those in gone; the files of gone and noFile are not
// there, those of changed are the frame turned on its side, the others the frame's size; the
// copy count is the frame's left. Previews made and files looked up are counted.
LayoutRestoring::Sources Sources(std::set<std::string> gone, std::set<std::string> noFile, std::set<std::string> changed,
                                 std::map<std::string, int>& lookups, std::map<std::string, int>& previews,
                                 std::mutex& previewsLock) {
    LayoutRestoring::Sources s;
    // The count is keyed by picture and side and held under the lock, so it stays right if
    // previews are made on more than one thread.
    s.Preview = [gone, &previews, &previewsLock](const clsLayoutDetail& d, int side) {
        {
            const std::lock_guard lock(previewsLock);
            ++previews[d.OPicPathFileName + " " + std::to_string(side)];
        }
        return gone.count(d.OPicPathFileName) ? QImage() : QImage(side, side, QImage::Format_RGB32);
    };
    s.CopyNums = [](const std::vector<const clsLayoutDetail*>& details) {
        std::vector<int16_t> copies;
        // The copy count is the frame's left, so each restored picture can be matched with its own
        // count.
        for (const clsLayoutDetail* d : details) copies.push_back(static_cast<int16_t>(d->PicPixelLeft));
        return copies;
    };
    // A picture with neither thumbnail nor file has no file either, so gone joins noFile before
    // File captures it.
    noFile.insert(gone.begin(), gone.end());
    s.File = [noFile, changed, &lookups](const std::string& path) {
        ++lookups[path];
        imaging::PictureHeader h;
        h.Exists = noFile.count(path) == 0;
        if (h.Exists) h.Width = 300, h.Height = 100;
        if (changed.count(path)) std::swap(h.Width, h.Height);
        return h;
    };
    return s;
}

TEST(LayoutRestoringRestore, EveryDetailThatCanComeBackIsEnteredInOrder) {
    struct Case {
        const char* what;
        std::vector<clsLayoutDetail> details;
        std::set<std::string> gone;     // neither thumbnail nor file
        std::set<std::string> noFile;   // a thumbnail but no file
        std::set<std::string> changed;  // a file of other proportions than its frame
        std::vector<std::string> restored;
        std::string lost, changedNamed;
    };
    // Lost names each picture whose file is missing or whose row cannot come back, once each and
    // in the order first met. nofile comes back from its thumbnail yet is still named. bad (width
    // 0) and far (left INT_MAX) fail the frame check.
    const std::vector<Case> cases = {
        {"nothing stored", {}, {}, {}, {}, {}, "", ""},
        {"all come back",
         {Detail("a", 0, 0, 300, 100), Detail("b", 300, 0, 150, 50)},
         {},
         {},
         {},
         {"a", "b"},
         "",
         ""},
        {"a damaged row is lost, the rest come back",
         {Detail("a", 0, 0, 300, 100), Detail("bad", 0, 0, 0, 100), Detail("c", 300, 0, 30, 10)},
         {},
         {},
         {},
         {"a", "c"},
         "bad\n",
         ""},
        {"a picture without thumbnail and file is lost",
         {Detail("a", 0, 0, 300, 100), Detail("gone", 100, 0, 300, 100), Detail("far", INT_MAX, 0, 1, 1)},
         {"gone"},
         {},
         {},
         {"a"},
         "gone\nfar\n",
         ""},
        {"a picture whose file is gone comes back from its thumbnail and is named once",
         {Detail("a", 0, 0, 300, 100), Detail("nofile", 100, 0, 300, 100), Detail("b", 400, 0, 300, 100),
          Detail("nofile", 500, 0, 300, 100), Detail("gone", 0, 300, 10, 10), Detail("gone", 10, 300, 10, 10)},
         {"gone"},
         {"nofile"},
         {},
         {"a", "nofile", "b", "nofile"},
         "nofile\ngone\n",
         ""},
        {"a picture whose file changed its proportions comes back as placed and is named once",
         {Detail("a", 0, 0, 300, 100), Detail("turned", 300, 0, 300, 100), Detail("nofile", 0, 100, 300, 100),
          Detail("turned", 300, 100, 300, 100)},
         {},
         {"nofile"},
         {"turned"},
         {"a", "turned", "nofile", "turned"},
         "nofile\n",
         "turned\n"},
    };
    for (const Case& c : cases) {
        EngineSheet sheet;
        clsLayoutDetails details;
        for (const clsLayoutDetail& d : c.details) details.AddLayoutDetail(d);
        std::map<std::string, int> lookups, previews;
        std::mutex previewsLock;
        // 0.5 is the screen scale used to size the previews.
        const LayoutRestoring::Result r = LayoutRestoring::Restore(
            details, sheet.engine, 0.5, Sources(c.gone, c.noFile, c.changed, lookups, previews, previewsLock));
        std::vector<std::string> restored;
        for (const LayoutRestoring::Restored& p : r.Pics) {
            restored.push_back(p.Detail.OPicPathFileName);
            // Each came back under the engine's id, at its stored frame, with its copy count.
            const clsSubPic* sp = sheet.subPics.GetSubPicByID(p.BaseClsID);
            ASSERT_NE(sp, nullptr) << c.what;
            EXPECT_EQ(sp->Rect(), cRect(p.Detail.PicPixelLeft, p.Detail.PicPixelTop, p.Detail.PicPixelWidth,
                                        p.Detail.PicPixelHeight))
                << c.what;
            EXPECT_EQ(p.CopyNum, p.Detail.PicPixelLeft) << c.what;
            EXPECT_FALSE(p.Image.isNull()) << c.what;
        }
        EXPECT_EQ(restored, c.restored) << c.what;
        // Nothing else is entered into the engine: its count equals the number of pictures
        // restored.
        EXPECT_EQ(sheet.subPics.Count(), static_cast<int>(c.restored.size())) << c.what;
        EXPECT_EQ(r.Lost, c.lost) << c.what;
        EXPECT_EQ(r.Changed, c.changedNamed) << c.what;
        // Every file header is read once, even when its picture is placed twice.
        for (const auto& [path, n] : lookups) EXPECT_EQ(n, 1) << c.what << " " << path;
        // A picture placed twice at one size is read once.
        for (const auto& [picture, n] : previews) EXPECT_EQ(n, 1) << c.what << " " << picture;
    }
}

}  // namespace

namespace {

// Only Preview and Progress are given. Four rows hold three pictures, a twice, so the total told
// is 3, the first report is 0 of 3, and every report must arrive on the thread that called
// Restore.
TEST(LayoutRestoringRestore, ProgressIsToldOnTheCallersThreadFromTheStart) {
    EngineSheet sheet;
    clsLayoutDetails details;
    for (const char* picture : {"a", "b", "a", "c"}) details.AddLayoutDetail(Detail(picture, 0, 0, 300, 100));
    LayoutRestoring::Sources s;
    s.Preview = [](const clsLayoutDetail&, int side) { return QImage(side, side, QImage::Format_RGB32); };
    std::vector<std::pair<int, int>> told;
    bool elsewhere = false;
    const std::thread::id caller = std::this_thread::get_id();
    s.Progress = [&](int done, int total) {
        told.emplace_back(done, total);
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
    };
    EXPECT_EQ(LayoutRestoring::Restore(details, sheet.engine, 0.5, s).Pics.size(), 4u);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), std::make_pair(0, 3));  // three pictures to read
    for (const auto& [done, total] : told) EXPECT_TRUE(done >= 0 && done <= 3 && total == 3) << done << "/" << total;
    EXPECT_FALSE(elsewhere);
}

}  // namespace
