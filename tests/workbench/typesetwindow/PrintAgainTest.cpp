// A printer layout whose last job may have printed its page, opened again in the workbench: Save
// and output asks before it prints it again, whatever the layout's state and whichever command
// saves it. No stores the layout and sends nothing, and the workbench says so; Yes prints it once,
// on the test's own PDF queue, by the real print worker.
#include "WorkbenchFixture.h"
#include "platform/printing/CupsTestSupport.h"

namespace wbtest {
namespace {

class PrintAgain : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        REQUIRE_CUPS();
        queue = std::make_unique<cupstest::TestQueue>("PrintAgain");
        ASSERT_TRUE(queue->ok()) << "cannot add the queue " << queue->name();
        Photo("a.jpg", 150, 100);
        device = AddDevice(100, 6, 4, 1, queue->name());
        ASSERT_TRUE(jobfixture::WritePrinterSettings(folder, device, queue->name(), 1524, 1016, 300));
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
    std::size_t Jobs() const { return cupstest::JobIds(queue->name(), CUPS_WHICHJOBS_ALL).size(); }

    std::unique_ptr<cupstest::TestQueue> queue;
    int32_t device = 0;
};

enum class Save { CtrlS, Button, ButtonMenuEntry };

TEST_F(PrintAgain, SaveAndOutputAsksBeforeItPrintsALayoutThatMayHaveBeenPrinted) {
    const struct {
        const char* name;
        std::string state;    // as stored when the program starts
        std::string sheetId;  // the mark as stored
        Save command;
    } cases[] = {
        // A job that waited when the program ended: the layout loads stopped and marked.
        {"waiting when the program ended, Ctrl+S", "4", "", Save::CtrlS},
        {"interrupted, the toolbar's Save", "6", "?", Save::Button},
        {"failed after an interruption, Save and output of the Save button's menu", "Start Printer Err--17", "?",
         Save::ButtonMenuEntry},
    };
    std::vector<int32_t> ids;
    for (const auto& c : cases) ids.push_back(AddLayout("P" + std::to_string(ids.size() + 1), c.state, c.sheetId));
    LoadMain();
    ASSERT_TRUE(main->Devices()->SetDeviceStateById(device, 1));
    const Strings asked{"ask:{F_Main_PrintAgain0}"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const int32_t id = ids[i];
        SCOPED_TRACE(c.name);
        const auto save = [&] {
            frmTypesetingNew& w = OpenStored(id);
            ASSERT_EQ(w.PbPaper()->PicNum(), 1);
            messages.clear();
            switch (c.command) {
                case Save::CtrlS: CtrlKey(w, Qt::Key_S); break;
                case Save::Button: Child<QToolButton>(&w, "Button_Save")->defaultAction()->trigger(); break;
                case Save::ButtonMenuEntry: Command(w, "S1"); break;
            }
            EXPECT_EQ(w.PbPaper()->PicNum(), 0) << "the workbench goes on with a new layout";
            wb.reset();
        };
        const std::size_t before = Jobs();

        answers = {0};
        ASSERT_NO_FATAL_FAILURE(save());
        EXPECT_EQ(messages, (Strings{asked[0], "info:{F_Typeseting_NotSentAgain0}"}));
        EXPECT_TRUE(main->ObjSave()->IsEmpty());
        EXPECT_EQ(Stored(id, "State"), "1");  // stored, as Save only stores it
        EXPECT_EQ(Stored(id, "SheetFileId"), "?");
        EXPECT_EQ(Jobs(), before);

        answers = {1};
        ASSERT_NO_FATAL_FAILURE(save());
        EXPECT_EQ(messages, asked);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return main->ObjSave()->IsEmpty() && Stored(id, "State") != "4"; }, 120s));
        EXPECT_EQ(Stored(id, "State"), "2");
        EXPECT_EQ(Stored(id, "SheetFileId"), "");  // its page is known now
        const std::vector<int> jobs = cupstest::JobIds(queue->name(), CUPS_WHICHJOBS_ALL);
        ASSERT_EQ(jobs.size(), before + 1) << "one page printed";
        EXPECT_EQ(cupstest::WaitForJobEnd(*std::max_element(jobs.begin(), jobs.end())), IPP_JSTATE_COMPLETED);
        EXPECT_EQ(messages, asked);
    }
}

}  // namespace
}  // namespace wbtest
