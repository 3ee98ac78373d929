// A printer layout whose last job may have printed its page, opened again in the workbench: Save
// and output asks before it prints it again, whatever the layout's state and whichever command
// saves it. No stores the layout and sends nothing, and the workbench says so: no printing system
// is needed for that. Yes prints it once, on the test's own PDF queue, by the real print worker.
#include "WorkbenchFixture.h"
#include "platform/printing/CupsTestSupport.h"

namespace wbtest {
namespace {

enum class Save { CtrlS, Button, ButtonMenuEntry };

// A printer layout that may have printed its page, as stored when the program starts.
struct Case {
    const char* name;
    std::string state;
    std::string sheetId;  // the mark as stored
    Save command;
};
const Case kCases[] = {
    // A job that waited when the program ended: the layout loads stopped and marked.
    {"waiting when the program ended, Ctrl+S", "4", "", Save::CtrlS},
    {"interrupted, the toolbar's Save", "6", "?", Save::Button},
    {"failed after an interruption, Save and output of the Save button's menu", "Start Printer Err--17", "?",
     Save::ButtonMenuEntry},
};
const Strings kAsked{"ask:{F_Main_PrintAgain0}"};

class PrintAgain : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        Photo("a.jpg", 150, 100);
    }
    // The printer device on that queue, a stored layout of it for each case, and the main window
    // loaded with the device working.
    void Prepare(const std::string& printer) {
        device = AddDevice(100, 6, 4, 1, printer);
        for (const Case& c : kCases) ids.push_back(AddLayout("P" + std::to_string(ids.size() + 1), c.state, c.sheetId));
        ASSERT_NO_FATAL_FAILURE(LoadMain());
        ASSERT_TRUE(main->Devices()->SetDeviceStateById(device, 1));
    }
    // A stored layout of the printer device in that state, keeping that mark.
    int32_t AddLayout(const std::string& name, const std::string& state, const std::string& sheetId) {
        clsLayout l = jobfixture::LayoutOf(device, jobfixture::ImageDevice(100, 6, 4, ""), name);
        l.State = state;
        l.SheetFileId = sheetId;
        const int32_t id = folder.AddLayout(l);
        EXPECT_TRUE(folder.AddDetail(id, jobfixture::Placed(folder.PicPath() + "a.jpg", 150, 100, 10, 10, 150, 100)));
        return id;
    }
    // The stored layout opened in the workbench and saved by the case's command, the question
    // answered as given; the workbench goes on with a new layout.
    void SaveAndOutput(int32_t id, Save command, int16_t answer) {
        frmTypesetingNew& w = OpenStored(id);
        ASSERT_EQ(w.PbPaper()->PicNum(), 1);
        messages.clear();
        answers = {answer};
        switch (command) {
            case Save::CtrlS: CtrlKey(w, Qt::Key_S); break;
            case Save::Button: Child<QToolButton>(&w, "Button_Save")->defaultAction()->trigger(); break;
            case Save::ButtonMenuEntry: Command(w, "S1"); break;
        }
        EXPECT_EQ(w.PbPaper()->PicNum(), 0) << "the workbench goes on with a new layout";
        wb.reset();
    }

    int32_t device = 0;
    std::vector<int32_t> ids;  // of the layouts, one a case
};

// No stores the layout as "Save only" stores it, with its mark, and sends nothing: the printer
// is one no printing system knows, so nothing could be printed either.
TEST_F(PrintAgain, NoStoresTheLayoutAndSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(Prepare("QuorvelNoSuchPrinter"));
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].name);
        ASSERT_NO_FATAL_FAILURE(SaveAndOutput(ids[i], kCases[i].command, 0));
        EXPECT_EQ(messages, (Strings{kAsked[0], "info:{F_Typeseting_NotSentAgain0}"}));
        EXPECT_TRUE(main->ObjSave()->IsEmpty());
        EXPECT_EQ(main->Layouts()->GetLayoutById(ids[i])->State, "1");
        EXPECT_EQ(Stored(ids[i], "State"), "1");
        EXPECT_EQ(Stored(ids[i], "SheetFileId"), "?");
    }
}

// The printer device stopped: Save and output stores the layout as stopped, asks nothing (nothing is
// sent) and says that the device is stopped and how to output the layout. Once the device works,
// Output layout sends it, and asks first.
TEST_F(PrintAgain, ToAStoppedDeviceNothingIsAskedAndTheWorkbenchSaysSo) {
    ASSERT_NO_FATAL_FAILURE(Prepare("QuorvelNoSuchPrinter"));
    ASSERT_TRUE(main->Devices()->SetDeviceStateById(device, 0));
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].name);
        // Yes, were it asked.
        ASSERT_NO_FATAL_FAILURE(SaveAndOutput(ids[i], kCases[i].command, 1));
        EXPECT_EQ(messages, Strings{"info:{F_Typeseting_NotSentDeviceStopped0}"});
        EXPECT_TRUE(main->ObjSave()->IsEmpty());
        EXPECT_EQ(main->Layouts()->GetLayoutById(ids[i])->State, "5");
        EXPECT_EQ(Stored(ids[i], "State"), "5");
        EXPECT_EQ(Stored(ids[i], "SheetFileId"), "?");
    }
    ASSERT_TRUE(main->Devices()->SetDeviceStateById(device, 1));
    ASSERT_NO_FATAL_FAILURE(SelectLayout(ids[0]));
    messages.clear();
    answers = {0};
    main->findChild<QAction*>("MenuLayouts_Work")->trigger();
    EXPECT_EQ(messages, kAsked);
    EXPECT_EQ(Stored(ids[0], "State"), "5");
    EXPECT_TRUE(main->ObjSave()->IsEmpty());
}

// Yes prints the layout once, and its page is known from then on.
TEST_F(PrintAgain, YesPrintsItOnce) {
    REQUIRE_CUPS();
    cupstest::TestQueue queue("PrintAgain");
    ASSERT_TRUE(queue.ok()) << "cannot add the queue " << queue.name();
    ASSERT_NO_FATAL_FAILURE(Prepare(queue.name()));
    ASSERT_TRUE(jobfixture::WritePrinterSettings(folder, device, queue.name(), 1524, 1016, 300));
    const auto jobs = [&] { return cupstest::JobIds(queue.name(), CUPS_WHICHJOBS_ALL); };
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].name);
        const std::size_t before = jobs().size();
        ASSERT_NO_FATAL_FAILURE(SaveAndOutput(ids[i], kCases[i].command, 1));
        EXPECT_EQ(messages, kAsked);
        const int32_t id = ids[i];
        ASSERT_TRUE(testsupport::WaitUntil([&] { return main->ObjSave()->IsEmpty() && Stored(id, "State") != "4"; }, 120s));
        EXPECT_EQ(Stored(id, "State"), "2");
        EXPECT_EQ(Stored(id, "SheetFileId"), "");  // its page is known now
        const std::vector<int> printed = jobs();
        ASSERT_EQ(printed.size(), before + 1) << "one page printed";
        EXPECT_EQ(cupstest::WaitForJobEnd(*std::max_element(printed.begin(), printed.end())), IPP_JSTATE_COMPLETED);
        EXPECT_EQ(messages, kAsked);
    }
}

}  // namespace
}  // namespace wbtest
