// Layout names in the workbench: the file-name rule where the name becomes a file, one sheet file
// per stored layout (with the real image-saving worker), and the proposed names.
#include <filesystem>

#include "WorkbenchFixture.h"

namespace wbtest {
namespace {

namespace fs = std::filesystem;

// Two image-file devices writing into one output folder, and a printer device (never started:
// its layouts are marked stopped, nothing is printed).
class WorkbenchNames : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        // One photo for each sheet: a photo placed on a stored layout would be asked about.
        for (int i = 0; i < 16; ++i) Photo("p" + std::to_string(i) + ".jpg", 150, 100, 100, {40, 120, static_cast<uint8_t>(i * 10)});
        image = AddDevice(100, 6, 4, 1);
        other = AddDevice(100, 6, 4, 2);
        printer = AddDevice(100, 6, 4, 3, "QuorvelNoQueue");
        LoadMain();
    }
    frmTypesetingNew& Ready(int32_t deviceId) { return OpenOnFolder(deviceId); }
    QLineEdit* NameBox(frmTypesetingNew& w) { return Child<QLineEdit>(&w, "txtLayoutName"); }
    // Places a photo not placed before on an empty sheet, names the sheet and saves it with
    // Ctrl+S (or stores it only).
    void Save(frmTypesetingNew& w, const QString& name, bool onlyInfo = false) {
        if (w.PbPaper()->IsEmpty()) DoubleClick(w, "p" + std::to_string(photos++) + ".jpg");
        NameBox(w)->setText(name);
        if (onlyInfo)
            w.findChild<QAction*>("S2")->trigger();
        else
            CtrlKey(w, Qt::Key_S);
    }
    int LayoutRows() { return Count("SELECT COUNT(*) AS n FROM Layouts"); }
    // Until the queue is empty and the worker has reported on the layout.
    bool OutputDone(int32_t id) {
        return testsupport::WaitUntil(
            [&] { return main->ObjSave()->IsEmpty() && Stored(id, "State") != "4" && Stored(id, "State") != "3"; }, 120s);
    }

    int32_t image = 0, other = 0, printer = 0;
    int photos = 0;
};

TEST_F(WorkbenchNames, TheFileNameRuleHoldsWhereTheNameBecomesAFile) {
    struct Case {
        const char* what;
        bool printerDevice, onlyInfo;
        QString name;
        std::string message;  // empty: stored
    };
    const QString cjk300(100, QChar(0x56FE));  // 300 bytes in UTF-8
    const Case cases[] = {
        {"printer: a / is kept", true, false, "2024/05", ""},
        {"printer: a \\", true, false, "a\\b", ""},
        {"printer: ..", true, true, "..", ""},
        {"printer: 300 bytes", true, true, cjk300, ""},
        {"printer: a control character", true, false, "a\tb", "info:{F_Typeseting_NameControlChar}"},
        {"image: a /", false, false, "a/b", "info:{F_Typeseting_NameChar0}"},
        {"image: a /, storing only", false, true, "a/b", "info:{F_Typeseting_NameChar0}"},
        {"image: a \\, storing only", false, true, "a\\b", "info:{F_Typeseting_NameChar0}"},
        {"image: .", false, true, ".", "info:{F_Typeseting_NameDots}"},
        {"image: a control character", false, true, "a\nb", "info:{F_Typeseting_NameControlChar}"},
        {"image: 100 characters of 3 bytes", false, true, cjk300, "info:{F_Typeseting_NameTooLong0}"},
        {"image: a..b is one file name", false, true, "a..b", ""},
    };
    for (const Case& c : cases) {
        frmTypesetingNew& w = Ready(c.printerDevice ? printer : image);
        messages.clear();
        const int rows = LayoutRows();
        Save(w, c.name, c.onlyInfo);
        // Stored and output: the device, never started, keeps it, as the workbench says.
        const Strings stored = c.onlyInfo ? Strings{} : Strings{"info:{F_Typeseting_NotSentDeviceStopped0}"};
        EXPECT_EQ(messages, c.message.empty() ? stored : Strings{c.message}) << c.what;
        EXPECT_EQ(LayoutRows(), rows + (c.message.empty() ? 1 : 0)) << c.what;
        if (c.message.empty()) {
            EXPECT_EQ(Stored(LastLayoutId(), "Name"), c.name.toStdString()) << c.what;
        } else {
            EXPECT_EQ(w.PbPaper()->PicNum(), 1) << c.what;
            EXPECT_TRUE(NameBox(w)->hasFocus()) << c.what;
        }
        wb.reset();
    }
}

TEST_F(WorkbenchNames, ASecondLayoutCannotTakeTheSheetFileOfAStoredOne) {
    ASSERT_TRUE(main->Devices()->SetDeviceStateById(image, 1));
    frmTypesetingNew& w = Ready(image);
    Save(w, "Same");
    ASSERT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    const int32_t first = LastLayoutId();
    ASSERT_TRUE(OutputDone(first));
    ASSERT_EQ(Stored(first, "State"), "2");
    const std::string sheet = folder.OutPath() + "Same.Jpg";
    const std::string bytes = testsupport::ReadFile(sheet);
    ASSERT_FALSE(bytes.empty());

    // The same file however the folder is written, and from the other device of that folder;
    // storing only is refused too, for the layout would be sent later.
    std::string noSlash = folder.OutPath();
    noSlash.pop_back();
    const std::string dotted = folder.OutPath() + "./";
    struct Case {
        int32_t device;
        std::string out;
        bool onlyInfo;
    };
    for (const Case& c : {Case{image, folder.OutPath(), false}, Case{image, noSlash, false}, Case{image, dotted, true},
                          Case{other, folder.OutPath(), false}}) {
        wb.reset();
        frmTypesetingNew& again = Ready(c.device);
        Child<QLineEdit>(&again, "txtOutPath")->setText(QString::fromStdString(c.out));
        messages.clear();
        Save(again, "Same", c.onlyInfo);
        EXPECT_EQ(messages, Strings{"info:{F_Typeseting_NameUsed0}"}) << c.out;
        EXPECT_TRUE(NameBox(again)->hasFocus());
        EXPECT_EQ(again.PbPaper()->PicNum(), 1);  // the sheet stays for another name
        EXPECT_EQ(LayoutRows(), 1) << c.out;
    }
    EXPECT_TRUE(testsupport::WaitUntil([&] { return main->ObjSave()->IsEmpty(); }, 60s));
    EXPECT_EQ(testsupport::ReadFile(sheet), bytes);

    // Another name is another file: names differ by case on this file system.
    messages.clear();
    Save(*wb, "same", true);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    EXPECT_EQ(LayoutRows(), 2);

    // Saving the stored layout again keeps its name and its file.
    wb.reset();
    frmTypesetingNew& stored = OpenStored(first);
    EXPECT_EQ(NameBox(stored)->text(), "Same");
    messages.clear();
    CtrlKey(stored, Qt::Key_S);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    ASSERT_TRUE(OutputDone(first));
    EXPECT_EQ(Stored(first, "State"), "2");
    EXPECT_EQ(Stored(first, "Name"), "Same");
    EXPECT_EQ(main->Layouts()->GetLayoutById(first)->FinallyPicPathFileName, sheet);
}

// A proposed name whose file a stored layout writes moves on to the next free one; a printer
// device's names make no file.
TEST_F(WorkbenchNames, TheProposedNameIsFree) {
    frmTypesetingNew& w = Ready(image);
    const std::string first = NameBox(w)->text().toStdString();
    ASSERT_EQ(first.substr(first.size() - 2), "-1");
    const std::string head = first.substr(0, first.size() - 1);
    // Typed by hand: the names the device proposes next.
    Save(w, QString::fromStdString(head + "2"), true);
    ASSERT_EQ(LayoutRows(), 1);
    EXPECT_EQ(NameBox(w)->text().toStdString(), head + "3");  // "-2" is taken
    Save(w, QString::fromStdString(head + "4"), true);
    Save(w, QString::fromStdString(head + "5"), true);
    EXPECT_EQ(NameBox(w)->text().toStdString(), head + "6");
    EXPECT_EQ(main->Devices()->GetDeviceById(image)->NewLayoutName, head + "6");
    EXPECT_EQ(Stored(LastLayoutId(), "Name"), head + "5");
    // The proposal saves as it is.
    messages.clear();
    Save(w, NameBox(w)->text(), true);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    EXPECT_EQ(Stored(LastLayoutId(), "Name"), head + "6");
    wb.reset();

    // A printer device's proposal is kept though a stored layout has that name.
    frmTypesetingNew& p = Ready(printer);
    const std::string printerName = NameBox(p)->text().toStdString();
    EXPECT_EQ(printerName.substr(printerName.size() - 2), "-1");
    Save(p, QString::fromStdString(printerName.substr(0, printerName.size() - 1) + "2"), true);
    EXPECT_EQ(NameBox(p)->text().toStdString(), printerName.substr(0, printerName.size() - 1) + "2");
}

}  // namespace
}  // namespace wbtest
