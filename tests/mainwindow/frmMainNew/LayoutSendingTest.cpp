// The one road every output command sends a stored layout on, without a window: the collections
// over a database made by the installation helper and a job queue whose turns never come.
#include "MainWindowFixture.h"
#include "mainwindow/LayoutSending.h"

namespace mainwindowtest {
namespace {

using Sent = MainForm::Sent;

class LayoutSendingTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        clsDevice p = jobfixture::ImageDevice(100, 4, 3, "");
        p.Bh = 2;
        p.Name = "Printer2";
        p.Printer = "QuorvelNoSuchPrinter";
        printer = folder.AddDevice(p);
        image = AddImageDevice(1);
        queue.SetPicSaveProgressHandler(
            [this](int32_t id, int32_t, const std::string& state) { announced.push_back(std::to_string(id) + ":" + state); });
    }
    // A stored layout of the device, as the database holds it, with the mark it keeps.
    int32_t Add(int32_t deviceId, const std::string& state, const std::string& sheetId, const std::string& outPath) {
        clsLayout l = jobfixture::LayoutOf(deviceId, jobfixture::ImageDevice(100, 4, 3, outPath), "L");
        l.State = state;
        l.SheetFileId = sheetId;
        return folder.AddLayout(l);
    }
    // The collections loaded, both devices working.
    void Load() {
        ASSERT_TRUE(devices.Config()) << devices.ErrInfo();
        ASSERT_TRUE(layouts.Config()) << layouts.ErrInfo();
        for (const int32_t id : {printer, image}) ASSERT_TRUE(devices.SetDeviceStateById(id, 1));
    }

    int32_t printer = 0, image = 0;
    clsDevices devices;
    clsLayouts layouts;
    clsSave queue;
    Strings announced;  // the queue's reports: "<LayoutId>:<state>"
};

// A printer layout whose last job may have printed asks first, whatever its state; No (the default)
// leaves it as it was, Yes stores its Wait and queues it once. An image-file layout, and a printer
// layout that knows its page, are sent without a question; the kind is the device's, whatever
// output folder the layout holds. A layout waiting already keeps its place and is not asked about.
TEST_F(LayoutSendingTest, AsksOnlyBeforeAPrinterLayoutThatMayHaveBeenPrinted) {
    const std::string ask = "ask:{F_Main_PrintAgain0}";
    struct Case {
        const char* name;
        bool printer;
        std::string outPath;
        std::string state;    // in memory when it is sent
        std::string sheetId;  // the mark it keeps
        int16_t answer;
        bool asked;
        Sent sent;
        int32_t id = 0;
    };
    Case cases[] = {
        {"printer, marked, stopped, No", true, "", "5", "?", 0, true, Sent::Declined},
        {"printer, marked, stopped, Yes", true, "", "5", "?", 1, true, Sent::Queued},
        {"printer, marked, interrupted, No", true, "", "6", "?", 0, true, Sent::Declined},
        {"printer, marked, interrupted, Yes", true, "", "6", "?", 1, true, Sent::Queued},
        {"printer, marked, stored again, Yes", true, "", "1", "?", 1, true, Sent::Queued},
        {"printer, marked, failed, No", true, "", "Start Printer Err--17", "?", 0, true, Sent::Declined},
        {"printer given an output folder, marked, No", true, "/out/", "5", "?", 0, true, Sent::Declined},
        {"printer, its page known", true, "", "5", "", 0, false, Sent::Queued},
        {"image file, marked", false, "/out/", "5", "?i1:2:3.4:5.6", 0, false, Sent::Queued},
        {"printer, marked, waiting already", true, "", "4", "?", 1, false, Sent::Queued},
    };
    for (Case& c : cases) c.id = Add(c.printer ? printer : image, "5", c.sheetId, c.outPath);
    ASSERT_NO_FATAL_FAILURE(Load());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsLayout& l = *layouts.GetLayoutById(c.id);
        l.State = c.state;
        messages.clear();
        announced.clear();
        answer = c.answer;
        EXPECT_EQ(LayoutSending::Send(layouts, devices, queue, l), c.sent);
        EXPECT_EQ(messages, c.asked ? Strings{ask} : Strings{});
        const bool queued = c.sent == Sent::Queued && c.state != "4";
        EXPECT_EQ(announced, queued ? Strings{std::to_string(c.id) + ":4"} : Strings{});
        EXPECT_EQ(Stored(c.id, "State"), queued ? "4" : "5");
        EXPECT_EQ(Stored(c.id, "SheetFileId"), c.sheetId);  // the mark goes only once a job finishes
    }
}

// A layout whose device is stopped is not sent, and nothing is asked: the question comes when it is
// sent, once its device works.
TEST_F(LayoutSendingTest, ALayoutOfAStoppedDeviceIsNotSentNorAskedAbout) {
    const int32_t marked = Add(printer, "5", "?", "");
    const int32_t plain = Add(image, "1", "", folder.OutPath());
    ASSERT_NO_FATAL_FAILURE(Load());
    answer = 1;
    for (const int32_t id : {marked, plain}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(devices.SetDeviceStateById(layouts.GetLayoutById(id)->DeviceId, 0));
        EXPECT_EQ(LayoutSending::Send(layouts, devices, queue, *layouts.GetLayoutById(id)), Sent::Stopped);
        EXPECT_EQ(Stored(id, "State"), id == marked ? "5" : "1");
        EXPECT_EQ(layouts.GetLayoutById(id)->State, id == marked ? "5" : "1");
    }
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_TRUE(announced.empty());
}

// A database that does not take the Wait refuses the sending after the answer: nothing is queued.
TEST_F(LayoutSendingTest, ARefusedWaitQueuesNothing) {
    const int32_t marked = Add(printer, "5", "?", "");
    const int32_t plain = Add(image, "5", "", folder.OutPath());
    ASSERT_NO_FATAL_FAILURE(Load());
    RefuseUpdates("Layouts");
    answer = 1;
    for (const int32_t id : {marked, plain}) {
        SCOPED_TRACE(id);
        messages.clear();
        EXPECT_EQ(LayoutSending::Send(layouts, devices, queue, *layouts.GetLayoutById(id)), Sent::Refused);
        EXPECT_EQ(messages, id == marked ? Strings{"ask:{F_Main_PrintAgain0}"} : Strings{});
        EXPECT_NE(layouts.ErrInfo().find("update refused"), std::string::npos) << layouts.ErrInfo();
        EXPECT_EQ(Stored(id, "State"), "5");
    }
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_TRUE(announced.empty());
}

}  // namespace
}  // namespace mainwindowtest
