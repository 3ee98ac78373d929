// A stored layout sent for output from the main window, through the job timer, the job queue
// and the real image-saving worker, and what the window records of each step.
#include <QAbstractItemModel>

#include <filesystem>

#include "MainWindowFixture.h"
#include "tools/HeldDatabase.h"

namespace mainwindowtest {
namespace {

class OutputRoad : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        device = AddImageDevice(1);
        layout = AddLayout(device, "(1)240305-1");
        Load();
        ASSERT_TRUE(window->Devices()->SetDeviceStateById(device, 1));
        // Every change of the row's state text, with the state the database holds at that moment.
        QObject::connect(Layouts()->model(), &QAbstractItemModel::dataChanged, window.get(), [this] {
            QTreeWidgetItem* row = LayoutRow(layout);
            if (!row) return;
            const std::string seen = row->text(1).toStdString() + "|" + Stored(layout, "State");
            if (steps.empty() || steps.back() != seen) steps.push_back(seen);
        });
    }
    bool QueueEmpty() const { return window->ObjSave()->IsEmpty(); }

    int32_t device = 0;
    int32_t layout = 0;
    Strings steps;
};

TEST_F(OutputRoad, ImageJobIsWorkingThenFinishedAndTheSheetIsOnDisk) {
    ASSERT_EQ(window->SavePic(layout, device), MainForm::Sent::Queued);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return QueueEmpty(); }, 120s)) << ::testing::PrintToString(steps);

    // Working is shown but never stored: the database keeps Wait until the job has ended.
    EXPECT_EQ(steps, (Strings{StateName("4") + "|4", StateName("3") + "|4", StateName("2") + "|2"}));
    const std::string sheet = folder.OutPath() + "(1)240305-1.Jpg";
    EXPECT_EQ(Stored(layout, "FinallyPicPathFileName"), sheet);
    EXPECT_EQ(LayoutRow(layout)->text(6).toStdString(), sheet);
    EXPECT_EQ(window->Layouts()->GetLayoutById(layout)->FinallyPicPathFileName, sheet);
    EXPECT_TRUE(std::filesystem::is_regular_file(sheet));
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

// A finished job whose state cannot be written is written on a later tick of the job timer:
// else the sheet would be "stopped" again after a restart and be output a second time.
TEST_F(OutputRoad, EndStateThatCannotBeStoredIsStoredOnALaterTick) {
    ASSERT_EQ(window->SavePic(layout, device), MainForm::Sent::Queued);
    ASSERT_EQ(Stored(layout, "State"), "4");
    RefuseUpdates("Layouts");
    ASSERT_TRUE(testsupport::WaitUntil([this] { return QueueEmpty(); }, 120s)) << ::testing::PrintToString(steps);
    EXPECT_EQ(window->Layouts()->GetLayoutById(layout)->State, "2");
    EXPECT_EQ(window->UnstoredStateCount(), 1u);
    EXPECT_EQ(Stored(layout, "State"), "4");
    EXPECT_EQ(LayoutRow(layout)->text(1).toStdString(), StateName("2"));

    AllowUpdates("Layouts");
    ASSERT_TRUE(testsupport::WaitUntil([this] { return window->UnstoredStateCount() == 0; }, 30s));
    EXPECT_EQ(Stored(layout, "State"), "2");
    EXPECT_EQ(Stored(layout, "FinallyPicPathFileName"), folder.OutPath() + "(1)240305-1.Jpg");
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

// A job that ends while another program holds the database (a write transaction kept open from
// its own connection and thread, until the window has told that its result waits): the window keeps
// answering while the result waits, the operator is told once, and the result is stored once the
// hold ends, exactly once.
TEST_F(OutputRoad, AJobEndingWhileAnotherProgramHoldsTheDatabaseWaitsWithoutHoldingUpTheWindow) {
    ASSERT_TRUE(folder.Db().Execute("CREATE TABLE FinishedWrites (LayoutId INTEGER)"));
    ASSERT_TRUE(folder.Db().Execute("CREATE TRIGGER CountFinished AFTER UPDATE ON Layouts WHEN NEW.State='2' BEGIN "
                                    "INSERT INTO FinishedWrites VALUES (NEW.LayoutId); END"));
    ASSERT_EQ(window->SavePic(layout, device), MainForm::Sent::Queued);
    ASSERT_EQ(Stored(layout, "State"), "4");
    testdb::HeldDatabase hold(folder.DbFile());
    ASSERT_TRUE(hold.Held()) << hold.Error();
    const std::string sheet = folder.OutPath() + "(1)240305-1.Jpg";

    // Ticks of a timer of the window's thread that come while the result waits and the hold lasts.
    int answered = 0;
    QTimer ticker;
    ticker.setInterval(100);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (window->Layouts()->GetLayoutById(layout)->State == "2" && !hold.Ended()) ++answered;
    });
    ticker.start();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return QueueEmpty() && !messages.empty() && answered >= 3; }, 120s))
        << ::testing::PrintToString(steps);
    EXPECT_TRUE(std::filesystem::exists(sheet));
    EXPECT_EQ(Stored(layout, "State"), "4");
    hold.Release();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Stored(layout, "State") == "2"; }, 30s));
    EXPECT_EQ(LayoutRow(layout)->text(1).toStdString(), StateName("2"));

    // A few more rounds of the job timer store nothing again.
    int rounds = 0;
    const QObject counting;  // the count ends with the test
    QObject::connect(Timer("TimerSave"), &QTimer::timeout, &counting, [&] { ++rounds; });
    ASSERT_TRUE(testsupport::WaitUntil([&] { return rounds >= 3; }, 30s));
    auto writes = folder.Db().Query("SELECT count(*) AS n FROM FinishedWrites");
    ASSERT_TRUE(writes);
    EXPECT_EQ(writes->Field("n").Int(), 1);
    EXPECT_EQ(Stored(layout, "FinallyPicPathFileName"), sheet);
    EXPECT_EQ(Stored(layout, "SheetFileId"), window->Layouts()->GetLayoutById(layout)->SheetFileId);
    EXPECT_FALSE(window->Layouts()->GetLayoutById(layout)->SheetFileId.empty());
    EXPECT_EQ(window->UnstoredStateCount(), 0u);
    EXPECT_EQ(messages, (Strings{"info:{F_Main_ResultsWait0}"}));
}

// Results that wait for a held database keep the program open, as queued jobs do; each hold is
// told once, and the results are stored when it ends.
TEST_F(OutputRoad, ClosingIsRefusedWhileAResultWaitsForAHeldDatabase) {
    bool unloaded = false;
    QObject::connect(window.get(), &frmMainNew::Unloaded, [&] { unloaded = true; });
    ShowWindow();
    ASSERT_TRUE(window->Devices()->SetDeviceStateById(device, 0));
    for (int hold = 0; hold < 2; ++hold) {
        SCOPED_TRACE(hold);
        messages.clear();
        {
            testdb::HeldDatabase held(folder.DbFile());
            ASSERT_TRUE(held.Held()) << held.Error();
            // Sent to a stopped device, twice: the state Stoped is stored at once, or waits.
            for (int send = 0; send < 2; ++send) ASSERT_EQ(window->SavePic(layout, device), MainForm::Sent::Stopped);
            ASSERT_TRUE(testsupport::WaitUntil([&] { return !messages.empty(); }, 30s));
            EXPECT_EQ(window->UnstoredStateCount(), 1u);
            EXPECT_EQ(Stored(layout, "State"), hold == 0 ? "1" : "5");
            EXPECT_FALSE(window->close());
            EXPECT_FALSE(unloaded);
            EXPECT_EQ(messages, (Strings{"info:{F_Main_ResultsWait0}", "info:{F_Main_ResultsWaitExit}"}));
        }
        ASSERT_TRUE(testsupport::WaitUntil([&] { return window->UnstoredStateCount() == 0; }, 30s));
        EXPECT_EQ(Stored(layout, "State"), "5");
        EXPECT_EQ(messages.size(), 2u);
    }
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(unloaded);
}

// Results the database refuses for another reason than a hold may never be stored: closing says so
// and asks; No, the default, keeps the program open and the results waiting, Yes closes.
TEST_F(OutputRoad, ClosingWithResultsTheDatabaseRefusesAsks) {
    bool unloaded = false;
    QObject::connect(window.get(), &frmMainNew::Unloaded, [&] { unloaded = true; });
    ShowWindow();
    ASSERT_TRUE(window->Devices()->SetDeviceStateById(device, 0));
    RefuseUpdates("Layouts");
    ASSERT_EQ(window->SavePic(layout, device), MainForm::Sent::Stopped);
    EXPECT_EQ(window->UnstoredStateCount(), 1u);
    const std::string asked = "ask:{F_Main_ResultsUnstoredExit0}";
    answer = 0;
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(unloaded);
    EXPECT_EQ(messages, Strings{asked});
    EXPECT_EQ(window->UnstoredStateCount(), 1u);
    answer = 1;
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(unloaded);
    EXPECT_EQ(messages, (Strings{asked, asked}));
    EXPECT_EQ(Stored(layout, "State"), "1");
}

// A job whose Wait the database does not hold (queued by the job queue's own road while another
// program holds the database) does not start: it waits, as a job of a printer that is not ready
// does, while the job timer goes round; once the hold has ended its Wait is stored and it starts.
TEST_F(OutputRoad, AQueuedJobWhoseWaitCannotBeStoredStartsOnlyOnceItIs) {
    const std::string sheet = folder.OutPath() + "(1)240305-1.Jpg";
    {
        testdb::HeldDatabase held(folder.DbFile());
        ASSERT_TRUE(held.Held()) << held.Error();
        ASSERT_TRUE(window->ObjSave()->Add(layout, device, ""));
        ASSERT_EQ(window->UnstoredStateCount(), 1u);
        // Save turns come every other round of the job timer.
        int rounds = 0;
        const QObject counting;  // the count ends with this block
        QObject::connect(Timer("TimerSave"), &QTimer::timeout, &counting, [&] { ++rounds; });
        ASSERT_TRUE(testsupport::WaitUntil([&] { return rounds >= 6; }, 60s));
        EXPECT_EQ(window->Layouts()->GetLayoutById(layout)->State, "4");
        EXPECT_FALSE(window->ObjSave()->IsBusy());
        EXPECT_FALSE(std::filesystem::exists(sheet));
        EXPECT_EQ(Stored(layout, "State"), "1");
    }
    ASSERT_TRUE(testsupport::WaitUntil([this] { return QueueEmpty(); }, 120s)) << ::testing::PrintToString(steps);
    EXPECT_EQ(steps, (Strings{StateName("4") + "|1", StateName("3") + "|4", StateName("2") + "|2"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(sheet));
    EXPECT_EQ(messages, (Strings{"info:{F_Main_ResultsWait0}"}));
}

TEST_F(OutputRoad, ClosingIsRefusedWhileAJobIsQueuedAndAllowedAfter) {
    bool unloaded = false;
    QObject::connect(window.get(), &frmMainNew::Unloaded, [&] { unloaded = true; });
    ShowWindow();
    ASSERT_EQ(window->SavePic(layout, device), MainForm::Sent::Queued);
    for (int attempt = 0; attempt < 2; ++attempt) EXPECT_FALSE(window->close());
    EXPECT_EQ(messages, (Strings{"info:{F_Main_AllowedExit}", "info:{F_Main_AllowedExit}"}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(unloaded);
    EXPECT_EQ(gMainForm, window.get());

    ASSERT_TRUE(testsupport::WaitUntil([this] { return QueueEmpty(); }, 120s)) << ::testing::PrintToString(steps);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(unloaded);
    EXPECT_EQ(gMainForm, nullptr);
    EXPECT_EQ(window->Layouts(), nullptr);
    EXPECT_EQ(window->ObjSave(), nullptr);
    EXPECT_EQ(mdlMain::SharedConnection(), nullptr);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.OutPath() + "(1)240305-1.Jpg"));
}

TEST_F(OutputRoad, LayoutSentToAStoppedDeviceIsStoredAsStopped) {
    ASSERT_TRUE(window->Devices()->SetDeviceStateById(device, 0));
    ASSERT_EQ(window->SavePic(layout, device), MainForm::Sent::Stopped);
    EXPECT_TRUE(window->ObjSave()->IsEmpty());
    EXPECT_EQ(Stored(layout, "State"), "5");
    EXPECT_EQ(LayoutRow(layout)->text(1).toStdString(), StateName("5"));
}

TEST_F(OutputRoad, LayoutSentForAnUnknownDeviceReportsFailure) {
    EXPECT_EQ(window->SavePic(layout, device + 100), MainForm::Sent::Refused);
    EXPECT_EQ(messages, (Strings{"err:{F_Main_NotGetDevice}"}));
    EXPECT_TRUE(window->ObjSave()->IsEmpty());
    EXPECT_EQ(window->Layouts()->GetLayoutById(layout)->State, "1");
    EXPECT_EQ(Stored(layout, "State"), "1");
}

}  // namespace
}  // namespace mainwindowtest
