// Placing through the real layout engine and the real sheet; the browser is a list of pictures.
#include <gtest/gtest.h>

#include <map>

#include "workbench/PicPlacing.h"
#include "workbench/SheetEngine.h"
#include "workbench/SheetPics.h"
#include "workbench/sheetsupport/SheetFixture.h"

namespace {

using Pic = PlacingBrowser::Pic;

// The browser as placing sees it: pictures by index from 1, their shown copy counts, and which
// previews were asked for.
class ListBrowser : public PlacingBrowser {
public:
    // Indices start at 1: the first picture added gets 1, and Pics and AddPicCopy look up Index -
    // 1, so 0 or an index past the end throws from at.
    int32_t Add(Pic pic) {
        pics_.push_back(std::move(pic));
        return static_cast<int32_t>(pics_.size());
    }
    std::vector<int32_t> SelectedPicIdxArray() const override { return selected; }
    Pic Pics(int32_t Index) const override { return pics_.at(static_cast<std::size_t>(Index - 1)); }
    // Each request is recorded as (index, side) and answered with a 30 x 20 image whatever size is
    // asked. previews is mutable because the interface makes this call const.
    QImage Preview(int32_t Index, int Side) const override {
        previews.emplace_back(Index, Side);
        return sheettest::Solid(Qt::green, 30, 20);
    }
    int32_t GetPicCopy(int32_t Index) const override { return Pics(Index).CopyNum; }
    // Placing calls this once per copy put down, so a picture's CopyNum afterwards is its starting
    // count plus the copies placed.
    void AddPicCopy(int32_t Index) override { ++pics_.at(static_cast<std::size_t>(Index - 1)).CopyNum; }

    std::vector<int32_t> selected;
    mutable std::vector<std::pair<int32_t, int>> previews;

private:
    std::vector<Pic> pics_;
};

class Placing : public sheettest::SheetFixture {
protected:
    // The sheet's placed frames in placing order.
    std::vector<cRect> Frames() const {
        std::vector<cRect> frames;
        // Index 0 is left out, so only the pictures these tests place are compared.
        for (const auto& [index, pic] : paper_.Pics())
            if (index != 0) frames.push_back(pic->Frame());
        return frames;
    }
    // The entry with the highest index. The tests read it just after placing, so it is the picture
    // placed last.
    const ucPbShowPic& Last() const { return *paper_.Pics().rbegin()->second; }
    int PlaceAll(const PicPlacing::Run& run) {
        browser_.selected.clear();
        // Selects every picture added so far, 1 to count_, and places them all in one run.
        for (int32_t i = 1; i <= count_; ++i) browser_.selected.push_back(i);
        return PicPlacing::Place(browser_.selected, browser_, editor_.Engine(), paper_.Sheet(), run, flag_);
    }
    int32_t AddPic(int w, int h, int16_t dpi = 0, int32_t copies = 0, const std::string& name = "") {
        ++count_;
        // Without a name the path uses the running count, so the first picture is /pics/1.jpg.
        // copies is the count the browser already shows.
        return browser_.Add({"/pics/" + (name.empty() ? std::to_string(count_) : name) + ".jpg", w, h, dpi, copies});
    }
    // Sizing defaults to the picture's own pixels on a 300 dpi device, and each test changes only
    // what it checks.
    static PicPlacing::Run RunOf(int16_t copies, int rule = PicPlacing::kOwnPixels, int16_t dpi = 300) {
        PicPlacing::Run run;
        run.CopyNum = copies;
        run.Rule = rule;
        run.DeviceDpi = dpi;
        return run;
    }

    ListBrowser browser_;
    int32_t count_ = 0;
    // The sizing decision passed into and out of Place. Tests set it beforehand to see whether
    // Place overwrites it.
    int16_t flag_ = 0;
};

TEST_F(Placing, EachCopyGoesToTheFirstFreeCornerAndIsCounted) {
    // A 1000 x 400 sheet is shown at 500 x 200, half scale. The 300 x 200 picture fits twice down
    // the first column (tops 0 and 200), so the third copy starts the next column at 300. The
    // browser's count goes from 4 to 4 + 3 = 7.
    Sheet(1000, 400, 500, 200);
    AddPic(300, 200, 0, 4);
    EXPECT_EQ(PlaceAll(RunOf(3)), 3);
    EXPECT_EQ(Frames(), (std::vector<cRect>{{0, 0, 300, 200}, {0, 200, 300, 200}, {300, 0, 300, 200}}));
    EXPECT_EQ(browser_.Pics(1).CopyNum, 7);
    EXPECT_TRUE(paper_.IsDirty());
    EXPECT_EQ(paper_.PicNum(), 3);
    // The record starts from the count the browser showed before the first copy.
    EXPECT_EQ(paper_.PbedPicRecord().GetPbedPicOldCopyNum("/pics/@P$%#/1.jpg.PC1"), 4);
    EXPECT_EQ(paper_.PbedPicRecord().GetPbedPicNewCopyNum("/pics/@P$%#/1.jpg.PC1"), 3);
    // One preview for the picture, at about its size on screen (300 sheet pixels at half scale).
    EXPECT_EQ(browser_.previews, (std::vector<std::pair<int32_t, int>>{{1, 150}}));
}

TEST_F(Placing, CopiesWithoutRoomAreNotTriedAgainAndTheNextPictureStillGoes) {
    // Two 250-wide copies fill 500 of 600, so the third has no room and is dropped. The 100 x 100
    // picture then fits twice in the last 100 x 200, and its third copy is dropped too, making 4
    // in all. The first picture counts only the 2 copies that went down.
    Sheet(600, 200, 600, 200);
    AddPic(250, 200);
    AddPic(100, 100);
    EXPECT_EQ(PlaceAll(RunOf(3)), 4);
    EXPECT_EQ(Frames(), (std::vector<cRect>{{0, 0, 250, 200}, {250, 0, 250, 200}, {500, 0, 100, 100}, {500, 100, 100, 100}}));
    EXPECT_EQ(browser_.Pics(1).CopyNum, 2);
}

TEST_F(Placing, CtrlTurnsAPictureThatFitsBothWays) {
    Sheet(1000, 1000, 500, 500);
    for (bool ctrl : {false, true}) {
        // Each pass starts from an empty sheet and a new engine, so the turned and upright
        // placings do not compete for room.
        paper_.Dispose();
        editor_.CreateEngine(1000, 1000, 0);
        paper_.Config(1000, 1000, editor_.SubPics());
        AddPic(300, 200);
        PicPlacing::Run run = RunOf(1);
        run.Ctrl = ctrl;
        browser_.selected = {count_};
        PicPlacing::Place(browser_.selected, browser_, editor_.Engine(), paper_.Sheet(), run, flag_);
        // A 300 x 200 picture fits either way on a 1000 x 1000 sheet, so only Ctrl decides.
        EXPECT_EQ(Last().HaveRotation(), ctrl);
        // The sheet turns the upright frame it is given.
        EXPECT_EQ(Last().Frame(), ctrl ? cRect(0, 0, 200, 300) : cRect(0, 0, 300, 200));
    }
}

TEST_F(Placing, SizingRulesDecideThePictureSize) {
    struct Case {
        const char* what;
        int rule;
        int16_t picDpi;
        std::optional<int16_t> answer;  // of the sizing question, when asked
        bool asked;
        int16_t flag;
        cRect frame;
    };
    // Scaling by size multiplies by device dpi over picture dpi: 600 × 300 / 72 = 2500 and 400 ×
    // 300 / 72 = 1666.7, which becomes 1667, and the flag becomes 1. Own pixels keeps 600 x 400
    // and sets 0. The question is asked only when the picture's dpi is known and differs from the
    // device's, and closing it without an answer counts as sizing by size.
    const Case cases[] = {
        {"by size, 72 dpi on 300", PicPlacing::kBySize, 72, {}, false, 1, {0, 0, 2500, 1667}},
        {"by size, same resolution", PicPlacing::kBySize, 300, {}, false, 0, {0, 0, 600, 400}},
        {"by size, unknown resolution", PicPlacing::kBySize, 0, {}, false, 0, {0, 0, 600, 400}},
        {"by pixels", PicPlacing::kOwnPixels, 72, {}, false, 0, {0, 0, 600, 400}},
        {"ask, answered pixels", PicPlacing::kAsk, 72, int16_t{0}, true, 0, {0, 0, 600, 400}},
        {"ask, answered size", PicPlacing::kAsk, 72, int16_t{1}, true, 1, {0, 0, 2500, 1667}},
        {"ask, closed without an answer", PicPlacing::kAsk, 72, std::nullopt, true, 1, {0, 0, 2500, 1667}},
        {"ask, unknown resolution", PicPlacing::kAsk, 0, {}, false, 0, {0, 0, 600, 400}},
        {"ask, same resolution", PicPlacing::kAsk, 300, {}, false, 0, {0, 0, 600, 400}},
    };
    for (const Case& c : cases) {
        // The engine and sheet are rebuilt for each case, so every picture lands at the origin.
        editor_.CreateEngine(3000, 3000, 0);
        paper_.Dispose();
        paper_.Config(3000, 3000, editor_.SubPics());
        AddPic(600, 400, c.picDpi);
        PicPlacing::Run run = RunOf(1, c.rule);
        bool asked = false;
        run.AskSizing = [&](const std::string& path) {
            asked = true;
            EXPECT_EQ(path, browser_.Pics(count_).PathFileName);
            return c.answer;
        };
        // 7 matches no rule's flag, so each case shows the flag Place leaves behind.
        flag_ = 7;
        browser_.selected = {count_};
        ASSERT_EQ(PicPlacing::Place(browser_.selected, browser_, editor_.Engine(), paper_.Sheet(), run, flag_), 1) << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
        EXPECT_EQ(flag_, c.flag) << c.what;
        EXPECT_EQ(Last().Frame(), c.frame) << c.what;
        EXPECT_EQ(Last().TypesettingFlag(), c.flag) << c.what;
        // Whatever its frame, the placed picture keeps its own pixel width of 600.
        EXPECT_EQ(Last().OPicPixelWidth(), 600) << c.what;
    }
}

TEST_F(Placing, AnUnknownRuleKeepsTheLastDecisionAndScalesNothing) {
    Sheet(3000, 3000, 300, 300);
    AddPic(600, 400, 72);
    flag_ = 1;
    browser_.selected = {1};
    // Rule 5 is none of the known rules. flag_ comes back still 1, and the 72 dpi picture is
    // placed at its 600 x 400 pixels, unscaled.
    PicPlacing::Place(browser_.selected, browser_, editor_.Engine(), paper_.Sheet(), RunOf(1, 5), flag_);
    EXPECT_EQ(flag_, 1);
    EXPECT_EQ(Last().Frame(), cRect(0, 0, 600, 400));
}

TEST_F(Placing, NoteStripIsPartOfTheFrame) {
    Sheet(3000, 3000, 300, 300);
    AddPic(600, 400);
    AddPic(600, 400);
    PicPlacing::Run run = RunOf(1);
    run.NotesLocation = 1;
    run.NotesWidthMm = 5;  // 5 / 25.4 x 300 = 59.06
    browser_.selected = {1};
    PicPlacing::Place(browser_.selected, browser_, editor_.Engine(), paper_.Sheet(), run, flag_);
    // The strip is added below the picture, 400 + 59 = 459, and its width is stored as 59 pixels.
    EXPECT_EQ(Last().Frame(), cRect(0, 0, 600, 459));
    EXPECT_EQ(Last().NotesLocation(), 1);
    EXPECT_EQ(Last().NotesWidth(), 59);
    run.NotesLocation = 2;
    run.Ctrl = true;  // turned, the strip stays on the right
    browser_.selected = {2};
    PicPlacing::Place(browser_.selected, browser_, editor_.Engine(), paper_.Sheet(), run, flag_);
    EXPECT_TRUE(Last().HaveRotation());
    // Turned, the picture is 400 wide and 600 high, and the 59-pixel strip adds to the width.
    EXPECT_EQ(Last().Frame().Width(), 400 + 59);
    EXPECT_EQ(Last().Frame().Height(), 600);
}

TEST_F(Placing, PicturesShownWithCopiesAreListedByFileName) {
    AddPic(10, 10, 0, 0, "a");
    AddPic(10, 10, 0, 2, "b");
    AddPic(10, 10, 0, 1, "c");
    // Only pictures whose shown count is above 0 are listed, by file name without folder, in the
    // order the indices are given. 3 (c, 1 copy) comes first, then 2 (b, 2 copies); a with 0 is
    // left out.
    EXPECT_EQ(PicPlacing::AlreadyPlacedList(browser_, {3, 1, 2}), "c.jpg\nb.jpg\n");
    EXPECT_EQ(PicPlacing::AlreadyPlacedList(browser_, {1}), "");
}

// Placing on the sheet's pictures and its engine alone, without a widget: where each copy goes,
// which way up, and what the browser counts.
TEST(PlacingRules, CopiesGoToTheFirstCornerWithRoom) {
    // Each case builds its own engine and sheet, so no case takes room from another. Counts start
    // at 0 here, so counted is the number of copies placed of each picture.
    struct Case {
        const char* what;
        int sheetWidth, sheetHeight;
        std::vector<std::pair<int, int>> pics;
        int16_t copies;
        bool ctrl;
        std::vector<cRect> frames;
        std::vector<bool> turned;
        std::vector<int32_t> counted;  // the browser's count of each picture afterwards
    };
    const Case cases[] = {
        {"three copies down, then across", 1000, 400, {{300, 200}}, 3, false,
         {{0, 0, 300, 200}, {0, 200, 300, 200}, {300, 0, 300, 200}}, {false, false, false}, {3}},
        {"a copy without room ends that picture only", 600, 200, {{250, 200}, {100, 100}}, 3, false,
         {{0, 0, 250, 200}, {250, 0, 250, 200}, {500, 0, 100, 100}, {500, 100, 100, 100}},
         {false, false, false, false}, {2, 2}},
        {"Ctrl turns a picture that fits both ways", 1000, 1000, {{300, 200}}, 1, true, {{0, 0, 200, 300}}, {true}, {1}},
        {"nothing fits", 100, 100, {{300, 200}}, 2, false, {}, {}, {0}},
    };
    for (const Case& c : cases) {
        SheetEngine engine(c.sheetWidth, c.sheetHeight, 0);
        SheetPics sheet;
        sheet.Config(c.sheetWidth, c.sheetHeight, engine.SubPics);
        ListBrowser browser;
        // Add returns the new picture's index, which is selected straight away.
        for (const auto& [w, h] : c.pics) browser.selected.push_back(browser.Add({"/pics/p.jpg", w, h, 0, 0}));
        PicPlacing::Run run;
        run.CopyNum = c.copies;
        run.Ctrl = c.ctrl;
        run.Rule = PicPlacing::kOwnPixels;
        run.DeviceDpi = 300;
        int16_t flag = 0;
        EXPECT_EQ(PicPlacing::Place(browser.selected, browser, &engine, sheet, run, flag),
                  static_cast<int>(c.frames.size()))
            << c.what;
        std::vector<cRect> frames;
        std::vector<bool> turned;
        for (const auto& [index, pic] : sheet.Pics())
            if (index != 0) {
                frames.push_back(pic->Frame());
                turned.push_back(pic->HaveRotation());
            }
        EXPECT_EQ(frames, c.frames) << c.what;
        EXPECT_EQ(turned, c.turned) << c.what;
        for (std::size_t i = 0; i < c.counted.size(); ++i)
            EXPECT_EQ(browser.Pics(static_cast<int32_t>(i + 1)).CopyNum, c.counted[i]) << c.what;
        // The sheet is marked changed exactly when something was placed.
        EXPECT_EQ(sheet.IsDirty(), !c.frames.empty()) << c.what;
    }
    // Without an engine nothing is placed.
    SheetPics sheet;
    ListBrowser browser;
    browser.selected = {browser.Add({"/pics/p.jpg", 10, 10, 0, 0})};
    int16_t flag = 0;
    // A null engine places nothing and returns 0, even with a default Run.
    EXPECT_EQ(PicPlacing::Place(browser.selected, browser, nullptr, sheet, PicPlacing::Run{}, flag), 0);
}

TEST(PlacingRules, SizingByRuleAndResolution) {
    using PicPlacing::Sizing;
    // Asking needs the picture's dpi: with 0 it falls back to own pixels. A rule that is none of
    // the three gives Keep.
    EXPECT_EQ(PicPlacing::SizingOf(PicPlacing::kAsk, 72, 300), Sizing::Ask);
    EXPECT_EQ(PicPlacing::SizingOf(PicPlacing::kAsk, 0, 300), Sizing::OwnPixels);
    EXPECT_EQ(PicPlacing::SizingOf(PicPlacing::kBySize, 72, 300), Sizing::Scale);
    EXPECT_EQ(PicPlacing::SizingOf(PicPlacing::kOwnPixels, 72, 300), Sizing::OwnPixels);
    EXPECT_EQ(PicPlacing::SizingOf(-1, 72, 300), Sizing::Keep);
    int32_t w = 600, h = 400;
    // 600 × 4.1666665 is just under 2500 and 400 × 4.1666665 is 1666.67, and both go to the
    // nearest whole pixel.
    PicPlacing::ScaleToDevice(w, h, 72, 300);  // ratio 4.1666665 in single precision
    EXPECT_EQ(w, 2500);
    EXPECT_EQ(h, 1667);
}

}  // namespace
