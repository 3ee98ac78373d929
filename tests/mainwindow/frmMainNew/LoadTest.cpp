// Loading the main window, and the rule by which job progress changes a layout record.
#include <QTest>

#include <filesystem>
#include <map>

#include "MainWindowFixture.h"
#include "mainwindow/LayoutProgress.h"
#include "model/SheetFile.h"
#include "support/TempDir.h"
#include "support/Screens.h"
#include "workbench/clsDeviceMainInPaths.h"
#include "workbench/clsPrivateCfg.h"

namespace mainwindowtest {
namespace {

TEST_F(MainWindowTest, LoadFillsTheListsAndMakesTheModel) {
    const int32_t one = AddImageDevice(1, "/pics/one/");
    const int32_t two = AddImageDevice(2, "/pics/one/");
    const int32_t layoutA = AddLayout(one, "(1)240305-1", "4");
    AddLayout(two, "(2)240305-1");
    const int32_t layoutB = AddLayout(one, "(1)240305-2", "Save Err! -5");
    Load();
    EXPECT_NE(gPrivateCfg, nullptr);
    EXPECT_NE(window->Printers(), nullptr);
    EXPECT_NE(window->ObjSave(), nullptr);
    EXPECT_TRUE(Timer("TimerSave")->isActive());
    EXPECT_EQ(Timer("TimerSave")->interval(), 1000);
    EXPECT_FALSE(Timer("TimerMenu")->isActive());
    EXPECT_EQ(window->MainInPaths()->PathNum(), 1);
    ASSERT_EQ(Devices()->topLevelItemCount(), 2);
    EXPECT_EQ(Devices()->currentItem(), Devices()->topLevelItem(0));
    EXPECT_EQ(Devices()->topLevelItem(1)->data(0, Qt::UserRole).toInt(), two);
    EXPECT_EQ(Devices()->topLevelItem(0)->text(2).toStdString(), "{F_Main_DeviceStopState}");
    ASSERT_EQ(Layouts()->topLevelItemCount(), 2);
    EXPECT_EQ(LayoutRow(layoutA)->text(1).toStdString(), StateName("5"));  // a stored Wait is stopped
    EXPECT_EQ(LayoutRow(layoutB)->text(1).toStdString(), "Save Err! -5");
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);

    // The look, for a person to judge.
    ShowWindow();
    testsupport::KeepScreen(*window, "frmMainNew-load");
}

// The load writes each row once: the first device row it selects is not followed by a second
// listing of that device's layouts.
TEST_F(MainWindowTest, LoadFillsEachListOnce) {
    const int32_t one = AddImageDevice(1, "/pics/one/");
    AddImageDevice(2, "/pics/two/");
    for (const char* name : {"(1)240305-1", "(1)240305-2", "(1)240305-3"}) AddLayout(one, name);
    window = std::make_unique<frmMainNew>();
    gMainForm = window.get();
    std::map<std::string, int> added;  // rows added to each list, by its name
    for (QTreeWidget* list : {Devices(), Layouts()})
        QObject::connect(list->model(), &QAbstractItemModel::rowsInserted,
                         [&added, name = list->objectName().toStdString()](const QModelIndex&, int first, int last) {
                             added[name] += last - first + 1;
                         });
    ASSERT_TRUE(window->Form_Load());
    EXPECT_EQ(added, (std::map<std::string, int>{{"lvDevices", 2}, {"lvLayouts", 3}}));
    EXPECT_EQ(Devices()->currentItem(), Devices()->topLevelItem(0));
    EXPECT_EQ(Layouts()->topLevelItemCount(), 3);
}

TEST_F(MainWindowTest, LoadWithoutADatabaseShowsOneErrorAndUnloads) {
    std::filesystem::remove(folder.DbFile());
    bool unloaded = false;
    window = std::make_unique<frmMainNew>();
    gMainForm = window.get();
    QObject::connect(window.get(), &frmMainNew::Unloaded, [&] { unloaded = true; });
    EXPECT_FALSE(window->Form_Load());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "err:{G_Mdl}clsDevices {G_Fun}Config {G_Err}{G_DBLinkErr}\n{G_DBLinkErr_Missing0}\n{G_DBLinkErr_MakeIt0}");
    EXPECT_TRUE(unloaded);
    EXPECT_EQ(gMainForm, nullptr);
    EXPECT_EQ(gPrivateCfg, nullptr);
    EXPECT_EQ(window->ObjSave(), nullptr);
    EXPECT_TRUE(window->close());  // no job queue: closing needs no question
    EXPECT_EQ(messages.size(), 1u);
}

// Only a finished job, a job whose worker told of its output, and a job whose worker ended without
// its report mark the layout as one whose output may exist; a failure's text, whatever it says,
// does not: the worker tells of every output before its end.
TEST(LayoutProgress, StateRule) {
    struct Case {
        std::string outPath;
        std::string reported;
        std::string state;
        std::string finalFile;
        bool store;
        bool outputMayExist;
        bool printer = false;  // a layout of a printer device
    };
    const std::vector<Case> cases = {
        {"/out/", "4", "4", "", true, false},
        {"/out/", "3", "3", "", false, false},  // Working lives in memory only
        {"/out/", "2", "2", "/out/N.Jpg", true, true},
        {"/out/", " 2 ", "2", "/out/N.Jpg", true, true},
        {"/out", "2", "2", "/out/N.Jpg", true, true},  // the file the worker writes
        {"", "2", "2", "/old/N.Jpg", true, true, true},  // a printer device keeps the name it had
        // A printer device's layout is printed whatever its output folder box held.
        {"/out/", "2", "2", "/old/N.Jpg", true, true, true},
        {"/out/", "5", "5", "", true, false},
        {"/out/", "6", "6", "", true, true},
        {"/out/", "  Save Err! -5 ", "Save Err! -5", "", true, false},
        {"/out/", "Start Printer Err--17", "Start Printer Err--17", "", true, false},
        {"/out/", "Output file '/out/N.Jpg' was not written by this layout err:-22",
         "Output file '/out/N.Jpg' was not written by this layout err:-22", "", true, false},
        {"/out/", "Load subPic /p/a.jpg err:-9", "Load subPic /p/a.jpg err:-9", "", true, false},
        // A save that failed published nothing; a page that failed had begun, as its worker told.
        {"/out/", "An unexpected error occurred on Save:-2", "An unexpected error occurred on Save:-2", "", true,
         false},
        {"/out/", "An unexpected error occurred on Printing:-1", "An unexpected error occurred on Printing:-1", "",
         true, false},
        {"/out/", "An Unpredictable error occurred on Save!", "An Unpredictable error occurred on Save!", "", true,
         false},
    };
    for (const Case& c : cases) {
        clsLayout l;
        l.Name = "N";
        l.OutPath = c.outPath;
        l.FinallyPicPathFileName = "/old/N.Jpg";
        EXPECT_EQ(LayoutProgress::Apply(l, c.reported, c.printer), c.store) << c.reported;
        EXPECT_EQ(l.State, c.state) << c.reported;
        EXPECT_EQ(l.FinallyPicPathFileName, c.finalFile) << c.reported;
        EXPECT_EQ(l.OutputMayExist, c.outputMayExist) << c.reported;
        // Once set, no later report clears it.
        l.OutputMayExist = true;
        LayoutProgress::Apply(l, c.reported, c.printer);
        EXPECT_TRUE(l.OutputMayExist) << c.reported;
    }
}

// The sheet a worker published is the one thing the layout's next job may replace; a job whose worker
// ended without its report leaves the kept identity marked unconfirmed, and only a later publication
// settles it; a failure leaves everything as it was.
// What a finished job named is kept with its Finished state until a new job of the layout waits or
// starts.
TEST(LayoutProgress, AJobsNoticeLastsUntilTheNextJob) {
    clsLayout l;
    l.OutPath = "/out/";
    LayoutProgress::Apply(l, "3", false);
    LayoutProgress::ApplyNotice(l, "what stays hidden");
    LayoutProgress::Apply(l, "2", false);
    EXPECT_EQ(l.JobNotice, "what stays hidden");
    LayoutProgress::Apply(l, "4", false);
    EXPECT_EQ(l.JobNotice, "");
    LayoutProgress::ApplyNotice(l, "what stays hidden");
    LayoutProgress::Apply(l, "3", false);
    EXPECT_EQ(l.JobNotice, "");
}

TEST(LayoutProgress, TheWorkersPublishedSheetIsKeptAndAnInterruptionLeavesItUnconfirmed) {
    clsLayout l;
    l.Name = "N ";
    l.OutPath = "/out/";
    l.SheetFileId = "kept before";
    LayoutProgress::Apply(l, "3", false);
    LayoutProgress::Apply(l, "Output file '/out/N.Jpg' was not written by this layout err:-22", false);
    EXPECT_EQ(l.SheetFileId, "kept before");
    EXPECT_FALSE(l.OutputMayExist);

    LayoutProgress::ApplyOutput(l, "i1:2:3.4:5.6");
    EXPECT_TRUE(l.OutputMayExist);
    EXPECT_EQ(l.SheetFileId, "i1:2:3.4:5.6");
    LayoutProgress::Apply(l, "2", false);
    EXPECT_EQ(l.FinallyPicPathFileName, "/out/N.Jpg");
    EXPECT_EQ(l.SheetFileId, "i1:2:3.4:5.6");

    LayoutProgress::Apply(l, "6", false);
    EXPECT_EQ(l.SheetFileId, "?i1:2:3.4:5.6");
    LayoutProgress::Apply(l, "An unexpected error occurred on Save:-2", false);
    EXPECT_EQ(l.SheetFileId, "?i1:2:3.4:5.6");  // this job published nothing, an earlier one may have
    LayoutProgress::Apply(l, "6", false);
    EXPECT_EQ(l.SheetFileId, "?i1:2:3.4:5.6");
    LayoutProgress::ApplyOutput(l, "i7:8:9.1:2.3");
    EXPECT_EQ(l.SheetFileId, "i7:8:9.1:2.3");

    // A printer's worker tells that its page is on its way: nothing to keep. A job that ends
    // without its report leaves the mark alone, which goes once a job of the layout finishes.
    clsLayout printed;
    LayoutProgress::ApplyOutput(printed, "");
    EXPECT_TRUE(printed.OutputMayExist);
    EXPECT_EQ(printed.SheetFileId, "");
    LayoutProgress::Apply(printed, "6", true);
    EXPECT_EQ(printed.SheetFileId, "?");
    EXPECT_TRUE(printed.OutputIsUnconfirmed());
    for (const char* state : {"5", "4", "3", "Start Printer Err--17"}) {
        LayoutProgress::Apply(printed, state, true);
        EXPECT_TRUE(printed.OutputIsUnconfirmed()) << state;
    }
    LayoutProgress::Apply(printed, "2", true);
    EXPECT_EQ(printed.SheetFileId, "");
    EXPECT_FALSE(printed.OutputIsUnconfirmed());
}

// A job that published nothing but read the file its layout may replace tells what it read: the
// layout keeps that identity, marked as before, and still counts as not output.
TEST(LayoutProgress, ASeenIdentityIsKeptWithoutCountingAsOutput) {
    clsLayout l;
    l.Name = "N";
    l.OutPath = "/out/";
    l.SheetFileId = "i1:2:3.4:5.6";
    LayoutProgress::Apply(l, "3", false);
    LayoutProgress::ApplyOutput(l, "s1:2:3.4:7.8:abc");
    EXPECT_EQ(l.SheetFileId, "s1:2:3.4:7.8:abc");
    EXPECT_FALSE(l.OutputMayExist);
    LayoutProgress::ApplyOutput(l, "?s1:2:3.4:9.1:abc");
    EXPECT_EQ(l.SheetFileId, "?s1:2:3.4:9.1:abc");
    EXPECT_FALSE(l.OutputMayExist);
}

}  // namespace
}  // namespace mainwindowtest
