// Layouts whose job waited or ran when the program ended (their rows still say Wait): they load
// as stopped and say, in the state cell's tooltip and the message opened from the row, that their
// last job may have printed the page or written the sheet; a printer layout's output asks first,
// and the layout says so until a job of it finishes, across restarts.
#include <QLabel>
#include <QTextDocument>

#include <filesystem>

#include "MainWindowFixture.h"
#include "mainwindow/MainListTexts.h"
#include "mainwindow/frmLayoutFailure.h"
#include "support/ModalDriver.h"

namespace mainwindowtest {
namespace {

constexpr int kState = MainListTexts::kLayoutStateColumn;

class UnconfirmedOutput : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // A printer no printing system knows: its jobs stay waiting, nothing is printed.
        clsDevice p = jobfixture::ImageDevice(100, 4, 3, "");
        p.Bh = 1;
        p.Name = "Printer1";
        p.Printer = "QuorvelNoSuchPrinter";
        printer = folder.AddDevice(p);
        image = AddImageDevice(2);
        clsLayout printed = jobfixture::LayoutOf(printer, p, "(1)240305-1");
        printed.OutPath.clear();
        printedLayout = folder.AddLayout(printed);
        EXPECT_TRUE(folder.AddDetail(printedLayout, jobfixture::Placed(folder.PicPath() + "a.jpg", 200, 150, 10, 10, 200, 150)));
        imageLayout = AddLayout(image, "(2)240305-1", "4");
        Start();
    }
    // The program starts on the data folder, both devices working.
    void Start() {
        window.reset();
        mdlMain::CloseConnection();
        Load();
        for (int32_t id : {printer, image}) ASSERT_TRUE(window->Devices()->SetDeviceStateById(id, 1));
    }
    // The device's row selected, then the layout's.
    void Select(int deviceRow, int32_t layout) {
        ASSERT_NO_FATAL_FAILURE(SelectDeviceRow(deviceRow));
        ASSERT_NO_FATAL_FAILURE(SelectLayoutRow(layout));
    }
    // What the state cell's tooltip shows.
    std::string Tooltip(int32_t layout) const {
        QTextDocument document;
        document.setHtml(LayoutRow(layout)->toolTip(kState));
        return document.toPlainText().toStdString();
    }
    // The message Return on the selected row opens, closed by Return; "" when none opens.
    std::string MessageOnReturn() {
        std::string shown;
        dialogtest::OnModal(
            [&](QDialog* d) {
                shown = static_cast<frmLayoutFailure*>(d)->lblInfo()->text().toStdString();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            },
            "frmLayoutFailure");
        Layouts()->setFocus();
        QTest::keyClick(Layouts(), Qt::Key_Return);
        return shown;
    }
    const clsLayout& Record(int32_t layout) const { return *window->Layouts()->GetLayoutById(layout); }

    int32_t printer = 0, image = 0, printedLayout = 0, imageLayout = 0;
};

// Each kind says what its last job may have done, in the tooltip and the message; the rows stay
// Wait in the database, so another start says the same.
TEST_F(UnconfirmedOutput, ALayoutLoadedFromAWaitRowSaysItMayHaveBeenOutput) {
    const struct {
        const char* name;
        int deviceRow;
        int32_t layout;
        const char* said;
    } cases[] = {
        {"printer", 0, printedLayout, "{F_Main_MayBePrinted0}"},
        {"image file", 1, imageLayout, "{F_Main_MayBeWritten0}"},
    };
    for (int start = 0; start < 2; ++start) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (start ? ", started again" : ""));
            ASSERT_NO_FATAL_FAILURE(Select(c.deviceRow, c.layout));
            EXPECT_EQ(LayoutRow(c.layout)->text(kState).toStdString(), StateName("5"));
            EXPECT_EQ(Tooltip(c.layout), c.said);
            EXPECT_EQ(MessageOnReturn(), c.said);
            EXPECT_EQ(Stored(c.layout, "State"), "4");
        }
        Start();
    }
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

// Output layout and Output all ask before a printer layout that may have printed its page is sent
// again; No (the default) leaves it as it was. An image-file layout is sent without a question: its
// job keeps to its sheet's name what may be its own sheet. Yes sends it, and the layout says so
// still once its job is taken back and the program starts again; a finished job makes it an
// ordinary layout.
TEST_F(UnconfirmedOutput, APrinterLayoutsOutputAsksFirst) {
    const std::string asked = "ask:{F_Main_PrintAgain0}";
    ASSERT_NO_FATAL_FAILURE(Select(0, printedLayout));
    answer = 0;
    Action("MenuLayouts_Work")->trigger();
    Action("MenuLayouts_DWorkAll")->trigger();
    Action("MenuLayouts_WorkAll")->trigger();
    EXPECT_EQ(messages, (Strings{asked, asked, asked}));
    EXPECT_EQ(Record(printedLayout).State, "5");
    EXPECT_EQ(Stored(printedLayout, "State"), "4");
    // Output all sent the image-file layout without a question; its job reads the mark with its Wait.
    EXPECT_EQ(Record(imageLayout).State, "4");
    EXPECT_EQ(Stored(imageLayout, "SheetFileId"), "?");
    ASSERT_TRUE(testsupport::WaitUntil([this] { return Record(imageLayout).State == "2"; }, 120s));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.OutPath() + "(2)240305-1.Jpg"));

    messages.clear();
    answer = 1;
    Action("MenuLayouts_Work")->trigger();
    EXPECT_EQ(messages, Strings{asked});
    EXPECT_EQ(Record(printedLayout).State, "4");
    EXPECT_EQ(Stored(printedLayout, "SheetFileId"), "?");
    Action("MenuLayouts_Stop")->trigger();
    EXPECT_EQ(Stored(printedLayout, "State"), "5");

    Start();
    ASSERT_NO_FATAL_FAILURE(Select(0, printedLayout));
    EXPECT_EQ(Tooltip(printedLayout), "{F_Main_MayBePrinted0}");
    messages.clear();
    answer = 0;
    Action("MenuLayouts_Work")->trigger();
    EXPECT_EQ(messages, Strings{asked});
    ASSERT_NO_FATAL_FAILURE(Select(1, imageLayout));
    EXPECT_EQ(Tooltip(imageLayout), "");
}

}  // namespace
}  // namespace mainwindowtest
