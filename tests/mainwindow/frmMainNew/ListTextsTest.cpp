// The cell texts of the device and layout lists, the state icons, and the enabling and
// submenu decisions of the main window, as tables without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mdlMain.h"
#include "core/TextTrim.h"
#include "mainwindow/LayoutFailure.h"
#include "mainwindow/MainListTexts.h"
#include "mainwindow/MainMenuEnabling.h"
#include "mainwindow/NewLayoutMenu.h"
#include "model/clsDevice.h"
#include "model/clsLayout.h"
#include "support/TempDir.h"
#include "tools/TestDatabase.h"

namespace {

using Strings = std::vector<std::string>;

// Copies the fixed-size array that DeviceRow and LayoutRow return into a vector, so EXPECT_EQ can
// compare it with a Strings list built in the test and print both sides when they differ.
template <std::size_t N>
Strings AsStrings(const std::array<std::string, N>& a) {
    return Strings(a.begin(), a.end());
}

// Each test gets its own temporary folder with the test language loaded into it. The braced texts
// in the expected rows, such as {G_Y}, are what the lists show under that language.
class ListTexts : public ::testing::Test {
protected:
    // ASSERT_TRUE in SetUp stops the test when the language cannot be loaded, so no row is
    // compared against unloaded texts.
    void SetUp() override { ASSERT_TRUE(testdb::LoadTestLanguage(tmp.str())); }
    testsupport::TempDir tmp;
};

// The text is the shortest one that keeps up to seven significant digits. For example, 1/3 gives
// "0.3333333", 8.25 keeps both decimals, 8 gets no decimal point, and negative zero prints as "0".
TEST(NumberText, ShortestWithAtMostSevenDigits) {
    const struct {
        float value;
        const char* text;
    } cases[] = {{8, "8"},          {8.25f, "8.25"}, {0.1f, "0.1"},   {20.3f, "20.3"},       {-0.0f, "0"},
                 {1234567, "1234567"}, {12.5f, "12.5"}, {0.3f, "0.3"}, {1.0f / 3, "0.3333333"}, {120, "120"}};
    for (const auto& c : cases) EXPECT_EQ(MainListTexts::NumberText(c.value), c.text) << c.value;
}

// Ties are judged on the decimal as written, not on the float's binary value. 0.35f is stored just
// below 0.35 but still rounds to "0.4", while 0.25 goes to "0.2" and 1.05 goes to "1". The sign is
// kept, so -0.25 gives "-0.2".
TEST(RoundToTenth, HalvesOfTheShownDecimalsGoToEven) {
    const struct {
        float value;
        const char* text;
    } cases[] = {{20.32f, "20.3"}, {13.97f, "14"},  {0.25f, "0.2"},   {0.35f, "0.4"},    {0.15f, "0.2"},
                 {1.05f, "1"},     {20.955f, "21"}, {25.4f, "25.4"},  {-0.25f, "-0.2"},  {9.96f, "10"}};
    for (const auto& c : cases)
        EXPECT_EQ(MainListTexts::NumberText(MainListTexts::RoundToTenth(c.value)), c.text) << c.value;
}

// Unit 0 shows the stored inches through NumberText. Unit 1 multiplies by 2.54 and rounds to a
// tenth: 8 gives 20.32, shown as "20.3"; 5.5 gives 13.97, shown as "14"; 8.25 gives 20.955, shown
// as "21".
TEST(LengthText, InchesAsStoredCentimetresToOneDecimal) {
    const struct {
        float inches;
        int16_t unit;
        const char* text;
    } cases[] = {{8, 0, "8"},      {8, 1, "20.3"},  {10, 1, "25.4"}, {5.5f, 1, "14"},
                 {8.25f, 0, "8.25"}, {8.25f, 1, "21"}, {4.7f, 1, "11.9"}, {120, 1, "304.8"}};
    for (const auto& c : cases) EXPECT_EQ(MainListTexts::LengthText(c.inches, c.unit), c.text) << c.inches;
}

// The row has 19 cells: four leading cells, width and height, and thirteen trailing cells. The
// flags appear as {G_Y} or {G_N}, and the printer is the last cell, at index 18.
TEST_F(ListTexts, DeviceRowInBothUnits) {
    clsDevice d;
    d.Bh = 3;
    d.Name = "Studio";
    d.Dpi = 300;
    d.InchWidth = 8;
    d.InchHeight = 10;
    d.WidthAutoCut = false;
    d.HeightAutoCut = true;
    d.Center = true;
    d.Rotate180 = false;
    d.r = -5;
    d.G = 7;
    d.B = 0;
    d.Brightness = 12;
    d.Contrast = -3;
    d.Icc = "/icc/a.icc";
    d.InPath = "/pics/in/";
    d.OutPath = "/pics/out/";
    d.Printer = "";
    d.State = 1;
    // Only cells 4 and 5, the width and height, depend on the unit. The cells before and after
    // them are the same for both units.
    const Strings front = {"3", "Studio", "{F_Main_DeviceWorkState}", "300"};
    const Strings back = {"{G_N}", "{G_Y}", "{G_Y}", "{G_N}", "-5", "7", "0", "12", "-3",
                          "/icc/a.icc", "/pics/in/", "/pics/out/", ""};
    const struct {
        int16_t unit;
        const char* width;
        const char* height;
    } units[] = {{0, "8", "10"}, {1, "20.3", "25.4"}};
    for (const auto& u : units) {
        Strings expected = front;
        expected.insert(expected.end(), {u.width, u.height});
        expected.insert(expected.end(), back.begin(), back.end());
        EXPECT_EQ(AsStrings(MainListTexts::DeviceRow(d, u.unit)), expected) << u.unit;
    }
    // State 1 reads as the work state and State 0 as the stop state. The printer name is copied
    // into cell 18 as it is.
    d.State = 0;
    d.Printer = "QuorvelPDF";
    const auto row = MainListTexts::DeviceRow(d, 0);
    EXPECT_EQ(row[2], "{F_Main_DeviceStopState}");
    EXPECT_EQ(row[18], "QuorvelPDF");
}

// Areas are shown in square metres whatever the length unit, formatted by the given pattern. For
// example, 100 square inches is 0.064516 m², shown as "0.06", and 1550 is 0.999998, shown as
// "1.000". The unit changes only the width and height cells, where 8.25 becomes "21".
TEST_F(ListTexts, LayoutRowInBothUnitsAndTwoAreaFormats) {
    clsLayout l;
    l.Name = "(1)240305-1";
    l.State = "2";
    l.PicNum = 12;
    l.DeviceDpi = 300;
    l.FinallyPicPathFileName = "/out/(1)240305-1.Jpg";
    l.DeviceInchWidth = 8.25f;
    l.DeviceInchHeight = 10;
    l.WidthAutoCut = true;
    const struct {
        float pic, picN, sheet;
        const char* format;
        int16_t unit;
        Strings expected;
    } cases[] = {
        {100, 124, 80, "0.00", 0,
         {"(1)240305-1", "{G_State_PicOver}", "12", "0.06(0.08){G_M2}", "0.05{G_M2}", "300", "/out/(1)240305-1.Jpg",
          "8.25", "10", "{G_Y}", "{G_N}"}},
        {1000, 1200, 1550, "0.000", 1,
         {"(1)240305-1", "{G_State_PicOver}", "12", "0.645(0.774){G_M2}", "1.000{G_M2}", "300",
          "/out/(1)240305-1.Jpg", "21", "25.4", "{G_Y}", "{G_N}"}},
        {1000, 1200, 1550, "0", 0,
         {"(1)240305-1", "{G_State_PicOver}", "12", "1(1){G_M2}", "1{G_M2}", "300", "/out/(1)240305-1.Jpg", "8.25",
          "10", "{G_Y}", "{G_N}"}},
    };
    for (const auto& c : cases) {
        l.PicInchArea = c.pic;
        l.PicInchAreaN = c.picN;
        l.LayoutInchArea = c.sheet;
        EXPECT_EQ(AsStrings(MainListTexts::LayoutRow(l, c.unit, c.format)), c.expected) << c.format;
    }
}

// State codes 1 to 6 each get their own name and icon. An empty state shows an empty cell, and any
// other text is shown as it is. Both of these take icon 6.
TEST_F(ListTexts, StateColumnAndIconOfEveryState) {
    const struct {
        const char* state;
        const char* name;
        int icon;
    } cases[] = {{"1", "{G_State_LayoutOver}", 1}, {"2", "{G_State_PicOver}", 2}, {"3", "{G_State_Working}", 3},
                 {"4", "{G_State_Wait}", 4},       {"5", "{G_State_Stop}", 5},    {"6", "{G_State_Interrupt}", 6},
                 {"", "", 6},                      {"Save Err! -5", "Save Err! -5", 6}};
    clsLayout l;
    for (const auto& c : cases) {
        l.State = c.state;
        EXPECT_EQ(MainListTexts::LayoutRow(l, 0, "0")[1], c.name) << c.state;
        EXPECT_EQ(MainListTexts::StateIcon(c.state), c.icon) << c.state;
    }
}

// A failed job's text is any state but the codes, whole and without the blanks around it (the
// state cell's tooltip); the message opened from the row names the layout above the text and says
// below it how to send the layout again.
TEST_F(ListTexts, AFailedJobsTextIsEveryStateButTheCodes) {
    // The two-line text must come back whole, with its newline, and not only its first line.
    const std::string twoLines = "Output file '/out/(1)240305-1.Jpg' was not written by this layout err:-22\n"
                                 "Move the file away, or store the layout again and answer the question.";
    const struct {
        std::string state;
        std::string text;
    } cases[] = {
        {"1", ""},  {"2", ""},     {"3", ""}, {"4", ""}, {"5", ""}, {"6", ""}, {" 4 ", ""}, {"", ""}, {"  ", ""},
        {"7", "7"}, {"0", "0"},
        {"Load subPic /pics/a.jpg err:-5", "Load subPic /pics/a.jpg err:-5"},
        {"  Print Config  Err!\t", "Print Config  Err!"},
        {twoLines, twoLines},
    };
    // Blanks are trimmed before the state is tested, so " 4 " still counts as a code. "7" and "0"
    // fall outside 1 to 6 and count as failures. HasFailed must agree with whether the text is
    // empty. Message puts the failure text between the JobFailed line and, after a blank line, the
    // send-again line.
    for (const auto& c : cases) {
        EXPECT_EQ(LayoutFailure::FailureText(c.state), c.text) << c.state;
        EXPECT_EQ(LayoutFailure::HasFailed(c.state), !c.text.empty()) << c.state;
        clsLayout l;
        l.Name = "(1)240305-1";
        l.State = c.state;
        EXPECT_EQ(LayoutFailure::Message(l, false),
                  c.text.empty() ? "" : "{F_Main_JobFailed0}\n" + c.text + "\n\n{F_Main_JobFailedSendAgain}")
            << c.state;
    }
}

// A layout whose last job may have output without its knowing says so (in the tooltip and the
// message), in the words of its kind, beside a failed job's text; a printer layout says what the
// program does in its state: Output layout asks where it is offered, else only the workbench's Save
// and output sends it and asks, or it was sent again. A layout that knows its output says nothing of
// it. The kind is its device's, whatever output folder the layout holds.
TEST_F(ListTexts, ALayoutWhoseLastJobMayHaveOutputSaysSo) {
    const std::string failed = "Start Printer Err--17";
    const struct {
        const char* name;
        bool printer;
        std::string outPath;
        std::string sheetId;   // what the layout keeps
        std::string state;
        std::string said;
        std::string message;
    } cases[] = {
        {"printer, marked, stopped", true, "", "?", "5", "{F_Main_MayBePrinted0}", "{F_Main_MayBePrinted0}"},
        {"printer given an output folder, marked", true, "/out/", "?", "5", "{F_Main_MayBePrinted0}",
         "{F_Main_MayBePrinted0}"},
        {"printer, marked, interrupted", true, "", "?", "6", "{F_Main_MayBePrintedEdit0}", "{F_Main_MayBePrintedEdit0}"},
        {"printer, marked, stored only", true, "", "?", "1", "{F_Main_MayBePrintedEdit0}", "{F_Main_MayBePrintedEdit0}"},
        {"printer, marked, waiting", true, "", "?", "4", "{F_Main_MayBePrintedSent0}", "{F_Main_MayBePrintedSent0}"},
        {"printer, marked, working", true, "", "?", "3", "{F_Main_MayBePrintedSent0}", "{F_Main_MayBePrintedSent0}"},
        {"image file, marked", false, "/out/", "?i1:2:3.4:5.6", "5", "{F_Main_MayBeWritten0}", "{F_Main_MayBeWritten0}"},
        {"image file, marked, nothing kept", false, "/out/", "?", "6", "{F_Main_MayBeWritten0}", "{F_Main_MayBeWritten0}"},
        {"printer, marked, failed", true, "", "?", failed, "{F_Main_MayBePrintedEdit0}",
         "{F_Main_JobFailed0}\n" + failed + "\n\n{F_Main_JobFailedSendAgain}\n\n{F_Main_MayBePrintedEdit0}"},
        {"image file, its sheet known", false, "/out/", "i1:2:3.4:5.6", "5", "", ""},
        {"printer, nothing marked", true, "", "", "6", "", ""},
    };
    // A SheetFileId that begins with "?" marks the output as unconfirmed; without it, nothing is
    // said. The printer flag alone picks the wording: an image-file layout always says
    // MayBeWritten. A printer says MayBePrinted when the state is 5 and MayBePrintedSent when it
    // is 3 or 4. Any other state, a failure included, gives MayBePrintedEdit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsLayout l;
        l.Name = "(1)240305-1";
        l.OutPath = c.outPath;
        l.SheetFileId = c.sheetId;
        l.State = c.state;
        EXPECT_EQ(LayoutFailure::UnconfirmedText(l, c.printer), c.said);
        // For a failure, Message first gives the failure text, then a blank line, then the
        // unconfirmed text.
        EXPECT_EQ(LayoutFailure::Message(l, c.printer), c.message);
    }
}

// What a finished job named besides its result (files that stay hidden beside its sheet) is shown
// with the Finished state, in the tooltip's text and the row's message; a layout in any other state
// says nothing of it.
TEST_F(ListTexts, AFinishedJobsNoticeIsShownWithItsState) {
    const std::string notice = "A file of unknown origin stands hidden beside the output file '/out/N.Jpg' under this "
                               "layout's hidden names: '/out/.qv7-0a1b2c3d4e' (14 bytes); look at it and move it "
                               "away, or remove it";
    const struct {
        std::string state;
        std::string sheetId;
        std::string message;
    } cases[] = {
        {"2", "i1:2:3.4:5.6", "{F_Main_JobNotice0}\n" + notice},
        {" 2 ", "?i1:2:3.4:5.6", "{F_Main_MayBeWritten0}\n\n{F_Main_JobNotice0}\n" + notice},
        {"3", "", ""},
        {"Load subPic /pics/a.jpg err:-5", "", "{F_Main_JobFailed0}\nLoad subPic /pics/a.jpg err:-5\n\n{F_Main_JobFailedSendAgain}"},
    };
    // " 2 " trimmed counts as Finished. With a "?" sheet, the MayBeWritten line comes first, then
    // a blank line, then the notice. In state 3 the stored JobNotice is not shown at all, and a
    // failure shows only its failure message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        clsLayout l;
        l.Name = "(1)240305-1";
        l.OutPath = "/out/";
        l.State = c.state;
        l.SheetFileId = c.sheetId;
        l.JobNotice = notice;
        // NoticeText depends only on the trimmed state being "2". The "?" mark on the sheet does
        // not change it.
        EXPECT_EQ(LayoutFailure::NoticeText(l), TrimBlanks(c.state) == "2" ? "{F_Main_JobNotice0}\n" + notice : "");
        EXPECT_EQ(LayoutFailure::Message(l, false), c.message);
    }
}

// New is always on. The commands for all layouts follow only whether there are rows. The commands
// for the current layout depend on its state: 3 allows none, 4 allows only Stop, and 5 adds Work
// to Edit and Del. Empty, failure and the other codes allow Edit and Del.
TEST(LayoutMenuEnabling, EveryStateAndNoCurrentLayout) {
    using M = MainMenuEnabling::LayoutMenus;
    // New, Edit, Work, DWorkAll, WorkAll, Stop, DStopAll, StopAll, Del, DDelAll, DelAll
    const M empty{true, false, false, false, false, false, false, false, false, false, false};
    EXPECT_EQ(MainMenuEnabling::Layouts(false, nullptr), empty);
    // Rows but no current layout: the commands for all layouts only.
    const M rows{true, false, false, true, true, false, true, true, false, true, true};
    EXPECT_EQ(MainMenuEnabling::Layouts(true, nullptr), rows);
    const struct {
        const char* state;
        bool edit, work, stop, del;
    } cases[] = {{"1", true, false, false, true},  {"2", true, false, false, true},  {"3", false, false, false, false},
                 {"4", false, false, true, false}, {"5", true, true, false, true},   {"6", true, false, false, true},
                 {"", true, false, false, true},   {"Save Err! -5", true, false, false, true}};
    // The same record is reused for every case, since State is the only field these enablings read
    // here.
    clsLayout l;
    for (const auto& c : cases) {
        l.State = c.state;
        const M expected{true, c.edit, c.work, true, true, c.stop, true, true, c.del, true, true};
        EXPECT_EQ(MainMenuEnabling::Layouts(true, &l), expected) << c.state;
    }
}

// With no rows, both work commands are off. With rows but no selected device, the result is
// nullopt. A device in State 1 enables only the second command, and the other device enables only
// the first. Devices keeps its first command on and sets the other two from whether there are
// rows.
TEST(DeviceMenuEnabling, ByRowsSelectionAndState) {
    using W = MainMenuEnabling::DeviceWorkMenus;
    clsDevice working, stopped;
    working.State = 1;
    EXPECT_EQ(MainMenuEnabling::DeviceWork(0, nullptr), (W{false, false}));
    EXPECT_EQ(MainMenuEnabling::DeviceWork(2, nullptr), std::nullopt);  // unchanged
    EXPECT_EQ(MainMenuEnabling::DeviceWork(2, &working), (W{false, true}));
    EXPECT_EQ(MainMenuEnabling::DeviceWork(2, &stopped), (W{true, false}));
    EXPECT_EQ(MainMenuEnabling::Devices(false), (MainMenuEnabling::DeviceMenus{true, false, false}));
    EXPECT_EQ(MainMenuEnabling::Devices(true), (MainMenuEnabling::DeviceMenus{true, true, true}));
}

TEST(NewLayoutMenu, SelectedDevicePaddedWithShortcutAndMarked) {
    // Collects the caption, the drop-down text and the check mark of each item. The defaulted
    // operator== lets whole QLists of them be compared.
    struct Shown {
        QString caption, dropDown;
        bool checked;
        bool operator==(const Shown&) const = default;
    };
    const auto shown = [](const QStringList& names, int selected) {
        QList<Shown> out;
        for (const auto& item : NewLayoutMenu::Items(names, selected))
            out.append({item.caption, NewLayoutMenu::DropDownText(item), item.checked});
        return out;
    };
    const QStringList names{"Studio", "Lab", "X"};
    // The selected name is padded to the longest name's width, six for "Studio", then a space and
    // Ctrl+N. So "Lab" gets four spaces. In the drop-down, the checked item is prefixed with "> "
    // and the others with two spaces.
    EXPECT_EQ(shown(names, 1), (QList<Shown>{{"Studio", "  Studio", false},
                                             {"Lab    Ctrl+N", "> Lab    Ctrl+N", true},
                                             {"X", "  X", false}}));
    EXPECT_EQ(shown(names, 0)[0].caption, "Studio Ctrl+N");
    // With a selection of -1 no item gets the shortcut or the mark, and an empty name list gives
    // no items.
    EXPECT_EQ(shown(names, -1), (QList<Shown>{{"Studio", "  Studio", false}, {"Lab", "  Lab", false}, {"X", "  X", false}}));
    EXPECT_TRUE(shown({}, -1).isEmpty());
}

}  // namespace
