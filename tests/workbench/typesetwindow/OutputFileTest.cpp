// A file in the output folder that no stored layout writes is replaced only when the operator
// says so; a stored layout's own sheet is replaced without a question. The question is the real
// message dialog answered with the keyboard; the sheets are the real image-saving worker's.
#include <filesystem>
#include <functional>

#include "WorkbenchFixture.h"
#include "core/MsgDialog.h"
#include "model/SheetFile.h"
#include "platform/kit/KitFile.h"
#include "workers/WorkerTestSupport.h"

namespace wbtest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLabFile = "the lab's own file";

// An image-file device writing into the output folder, one writing into a folder named in an
// old code page (Latin-1), and a printer device (never started: its layouts are marked stopped).
// Every message dialog is the real one, answered from the keyboard.
class OutputFile : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        for (int i = 0; i < 12; ++i) Photo("p" + std::to_string(i) + ".jpg", 150, 100, 100, {40, 120, uint8_t(i * 20)});
        image = AddDevice(100, 6, 4, 1);
        ASSERT_TRUE(fs::create_directories(fs::path(latin1Out)));
        clsDevice d = jobfixture::ImageDevice(100, 6, 4, latin1Out);
        d.Bh = 2;
        d.Name = "Sheet2";
        d.InPath = folder.PicPath();
        d.NewLayoutName = "(2)240305-1";
        latin1 = folder.AddDevice(d);
        printer = AddDevice(100, 6, 4, 3, "QuorvelNoQueue");
        LoadMain();
        ASSERT_TRUE(main->Devices()->SetDeviceStateById(image, 1));
        ASSERT_TRUE(main->Devices()->SetDeviceStateById(latin1, 1));
        mdlMain::SetMsgHook(nullptr);
        answering.setInterval(5);
        QObject::connect(&answering, &QTimer::timeout, [this] { Answer(); });
        answering.start();
    }

    // The open message dialog, answered: a question with the next keys of `keys`, any other
    // message with Return. Each is noted with the button that has the focus as it opens.
    void Answer() {
        auto* d = qobject_cast<MsgDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || !d->isActiveWindow()) return;
        QWidget* focus = QApplication::focusWidget();
        const std::string kind = d->metaObject()->className();
        shown.push_back(kind + " " + d->lblInfo()->text().toStdString() + " focus " +
                        (focus ? focus->objectName().toStdString() : std::string("none")));
        std::vector<Qt::Key> press{Qt::Key_Return};
        if (kind == "frmYesNo" && whileAsked) {
            whileAsked();
            whileAsked = nullptr;
        }
        if (kind == "frmYesNo" && !keys.empty()) {
            press = keys.front();
            keys.pop_front();
        }
        for (Qt::Key key : press) QTest::keyClick(QApplication::focusWidget(), key);
    }

    // Places a photo not placed before, names the sheet and saves it: Ctrl+S, or "Save only".
    void Save(frmTypesetingNew& w, const std::string& name, bool onlyInfo) {
        if (w.PbPaper()->IsEmpty()) DoubleClick(w, "p" + std::to_string(photos++) + ".jpg");
        Child<QLineEdit>(&w, "txtLayoutName")->setText(QString::fromStdString(name));
        if (onlyInfo)
            Command(w, "S2");
        else
            CtrlKey(w, Qt::Key_S);
    }
    int LayoutRows() { return Count("SELECT COUNT(*) AS n FROM Layouts"); }
    int32_t LayoutNamed(const std::string& name) {
        auto rs = folder.Db().Query("SELECT LayoutId AS v FROM Layouts WHERE Name='" + name + "'");
        return rs && rs->RecordCount() == 1 ? static_cast<int32_t>(rs->Field("v").AsInteger().value_or(0)) : 0;
    }
    // Until the queue is empty and the worker has reported on the layout.
    bool OutputDone(int32_t id) {
        return testsupport::WaitUntil(
            [&] { return main->ObjSave()->IsEmpty() && Stored(id, "State") != "4" && Stored(id, "State") != "3"; }, 120s);
    }
    // The worker's sheet of the 6 x 4 inch devices at 100 dpi.
    static bool IsSheet(const std::string& file) {
        kit::KitBitmap sheet;
        return kit::LoadBitmap(file, sheet, 24) == kit::KIT_SUCCESS && sheet.Width == 600 && sheet.Height == 400;
    }

    // The question as it opens: on No.
    static std::string Asked() { return "frmYesNo {F_Typeseting_ReplaceFile0} focus cmdNo"; }

    // The program ends while the layout's job runs, and starts again.
    void StartedAgainWhileItsJobRan(int32_t id) {
        ASSERT_TRUE(folder.Db().Execute("UPDATE Layouts SET State='4' WHERE LayoutId=?", {id}));
        LoadMain();
        ASSERT_TRUE(main->Devices()->SetDeviceStateById(image, 1));
    }
    // The stored layout saved and output again, Yes answered to the question that says the file at
    // its sheet's name may be its own sheet: the output finishes with a sheet there.
    void AgreedAndOutput(int32_t id, const std::string& sheet) {
        shown.clear();
        keys = {{Qt::Key_Tab, Qt::Key_Return}};
        CtrlKey(OpenStored(id), Qt::Key_S);
        EXPECT_EQ(shown, Strings{"frmYesNo {F_Typeseting_ReplaceMaybeOwnFile0} focus cmdNo"});
        ASSERT_TRUE(OutputDone(id));
        EXPECT_EQ(Stored(id, "State"), "2");
        EXPECT_TRUE(IsSheet(sheet));
    }

    const std::string latin1Out = tmp.str() + "/Ausgabe_\xe9t\xe9/";
    int32_t image = 0, latin1 = 0, printer = 0;
    int photos = 0;
    QTimer answering;
    std::deque<std::vector<Qt::Key>> keys;  // for each question, in order
    std::function<void()> whileAsked;        // done once, while the next question is open
    Strings shown;
};

// The question opens on No: Return and Escape keep the file and leave the layout unstored in the
// workbench, named as it was, for another name; Yes (Tab to it, then Return) stores it, and
// output replaces the file. Storing only asks too: the layout would write the file later.
TEST_F(OutputFile, AFileNoStoredLayoutWritesIsReplacedOnlyOnYes) {
    struct Case {
        const char* what;
        bool latin1Folder, onlyInfo;
        std::vector<Qt::Key> keys;
        bool stored;
    };
    const Case cases[] = {
        {"Return", false, false, {Qt::Key_Return}, false},
        {"Escape", false, false, {Qt::Key_Escape}, false},
        {"storing only, Return", false, true, {Qt::Key_Return}, false},
        {"a Latin-1 folder, Escape", true, false, {Qt::Key_Escape}, false},
        {"Yes", false, false, {Qt::Key_Tab, Qt::Key_Return}, true},
        {"storing only, Yes", false, true, {Qt::Key_Tab, Qt::Key_Return}, true},
        {"a Latin-1 folder, Yes", true, false, {Qt::Key_Tab, Qt::Key_Return}, true},
    };
    int n = 0;
    Strings kept;  // the files answered with No
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "Lab" + std::to_string(++n);
        const std::string file = (c.latin1Folder ? latin1Out : folder.OutPath()) + name + ".Jpg";
        ASSERT_TRUE(testsupport::WriteFile(file, kLabFile));
        frmTypesetingNew& w = OpenOnFolder(c.latin1Folder ? latin1 : image);
        shown.clear();
        keys = {c.keys};
        const int rows = LayoutRows();
        Save(w, name, c.onlyInfo);
        EXPECT_EQ(shown, Strings{Asked()});
        EXPECT_EQ(LayoutRows(), rows + (c.stored ? 1 : 0));
        if (!c.stored) {
            kept.push_back(file);
            EXPECT_EQ(w.PbPaper()->PicNum(), 1);
            EXPECT_EQ(Child<QLineEdit>(&w, "txtLayoutName")->text().toStdString(), name);
            EXPECT_EQ(w.focusWidget(), Child<QLineEdit>(&w, "txtLayoutName"));
        } else if (c.onlyInfo) {
            EXPECT_EQ(testsupport::ReadFile(file), kLabFile);  // until it is output
            EXPECT_EQ(w.PbPaper()->PicNum(), 0);
        } else {
            const int32_t id = LayoutNamed(name);
            ASSERT_TRUE(OutputDone(id));
            EXPECT_EQ(Stored(id, "State"), "2");
            EXPECT_TRUE(IsSheet(file));
        }
        wb.reset();
    }
    // Byte for byte, also once every layout sent has been output.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return main->ObjSave()->IsEmpty(); }, 120s));
    for (const std::string& file : kept) EXPECT_EQ(testsupport::ReadFile(file), kLabFile) << file;
}

// The file the operator agrees to replace is the one the question named: another file moved to the
// name while the question is open is asked about in its turn, by a question that says another file
// now stands there, and kept on No; on Yes to the first question alone it is never replaced.
TEST_F(OutputFile, AFileThatCameWhileTheQuestionWasOpenIsAskedAboutAndKept) {
    const std::vector<Qt::Key> yes{Qt::Key_Tab, Qt::Key_Return}, no{Qt::Key_Escape};
    struct Case {
        const char* what;
        std::deque<std::vector<Qt::Key>> answers;
        bool replaced;  // the file that came in
    };
    const Case cases[] = {
        {"No", {no}, false},
        {"Yes, then No to the file that came in", {yes, no}, false},
        {"Yes to both", {yes, yes}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "Came" + std::to_string(++n);
        const std::string file = folder.OutPath() + name + ".Jpg", moved = tmp.file("moved" + std::to_string(n));
        ASSERT_TRUE(testsupport::WriteFile(file, kLabFile));
        ASSERT_TRUE(testsupport::WriteFile(moved, "another file of the lab's"));
        frmTypesetingNew& w = OpenOnFolder(image);
        shown.clear();
        keys = c.answers;
        whileAsked = [&] { fs::rename(moved, file); };
        const int rows = LayoutRows();
        Save(w, name, false);
        Strings asked{Asked()};
        if (c.answers.size() > 1) asked.push_back("frmYesNo {F_Typeseting_ReplaceCameFile0} focus cmdNo");
        EXPECT_EQ(shown, asked);
        EXPECT_EQ(LayoutRows(), rows + (c.replaced ? 1 : 0));
        if (c.replaced) {
            const int32_t id = LayoutNamed(name);
            ASSERT_TRUE(OutputDone(id));
            EXPECT_EQ(Stored(id, "State"), "2");
            EXPECT_TRUE(IsSheet(file));
        } else {
            EXPECT_EQ(testsupport::ReadFile(file), "another file of the lab's");
            EXPECT_EQ(Child<QLineEdit>(&w, "txtLayoutName")->text().toStdString(), name);
        }
        wb.reset();
    }
}

// A stored layout output again replaces its own sheet without a question, also one stored only
// after the operator agreed to replace a file, and also in a folder named in Latin-1. A printer
// device writes no file and asks nothing. A file no layout writes is asked about again.
TEST_F(OutputFile, TheLayoutsOwnSheetIsReplacedWithoutAQuestion) {
    // Output once, then reopened, a picture added, and output again.
    for (const int32_t device : {image, latin1}) {
        const std::string out = device == image ? folder.OutPath() : latin1Out;
        frmTypesetingNew& w = OpenOnFolder(device);
        Save(w, "Own", false);
        const int32_t id = LastLayoutId();
        ASSERT_TRUE(OutputDone(id));
        const std::string first = testsupport::ReadFile(out + "Own.Jpg");
        ASSERT_TRUE(IsSheet(out + "Own.Jpg"));
        wb.reset();
        frmTypesetingNew& again = OpenStored(id);
        again.LoadPicList(folder.PicPath());
        DoubleClick(again, "p" + std::to_string(photos++) + ".jpg");
        ASSERT_EQ(again.PbPaper()->PicNum(), 2);
        CtrlKey(again, Qt::Key_S);
        ASSERT_TRUE(OutputDone(id));
        EXPECT_EQ(Stored(id, "State"), "2");
        EXPECT_TRUE(IsSheet(out + "Own.Jpg"));
        EXPECT_NE(testsupport::ReadFile(out + "Own.Jpg"), first);
        wb.reset();
    }
    EXPECT_TRUE(shown.empty()) << ::testing::PrintToString(shown);

    // Stored only over a file of the lab's, after Yes; output later from the reopened layout.
    ASSERT_TRUE(testsupport::WriteFile(folder.OutPath() + "Kept.Jpg", kLabFile));
    keys = {{Qt::Key_Tab, Qt::Key_Return}};
    Save(OpenOnFolder(image), "Kept", true);
    EXPECT_EQ(shown, Strings{Asked()});
    const int32_t kept = LayoutNamed("Kept");
    ASSERT_GT(kept, 0);
    wb.reset();
    shown.clear();
    frmTypesetingNew& reopened = OpenStored(kept);
    CtrlKey(reopened, Qt::Key_S);
    ASSERT_TRUE(OutputDone(kept));
    EXPECT_TRUE(IsSheet(folder.OutPath() + "Kept.Jpg"));
    EXPECT_TRUE(shown.empty()) << ::testing::PrintToString(shown);
    wb.reset();

    // A printer device, its output-folder box naming the folder with a file of that name: nothing is
    // asked; the device is stopped, as the workbench says.
    ASSERT_TRUE(testsupport::WriteFile(folder.OutPath() + "Printed.Jpg", kLabFile));
    frmTypesetingNew& p = OpenOnFolder(printer);
    Child<QLineEdit>(&p, "txtOutPath")->setText(QString::fromStdString(folder.OutPath()));
    Save(p, "Printed", false);
    EXPECT_GT(LayoutNamed("Printed"), 0);
    EXPECT_EQ(shown, Strings{"frmInfo {F_Typeseting_NotSentDeviceStopped0} focus cmdYes"});
    shown.clear();
    EXPECT_EQ(testsupport::ReadFile(folder.OutPath() + "Printed.Jpg"), kLabFile);
    wb.reset();

    // The name of a stored printer layout writes no file either: an image-file layout of that
    // name is asked about.
    keys = {{Qt::Key_Escape}};
    Save(OpenOnFolder(image), "Printed", false);
    EXPECT_EQ(shown, Strings{Asked()});
    EXPECT_EQ(testsupport::ReadFile(folder.OutPath() + "Printed.Jpg"), kLabFile);
}

// The name is stored as the program shows it, without the blanks typed around it, and the sheet is
// written under that name. A row stored earlier with blanks names the same file in the program and
// in the worker: a file of the lab's there is asked about, not taken as the layout's sheet.
TEST_F(OutputFile, TheNameAsShownNamesTheSheet) {
    frmTypesetingNew& w = OpenOnFolder(image);
    Save(w, "Typed  ", false);
    const int32_t typed = LayoutNamed("Typed");
    ASSERT_GT(typed, 0);
    ASSERT_TRUE(OutputDone(typed));
    EXPECT_EQ(Stored(typed, "State"), "2");
    EXPECT_TRUE(IsSheet(folder.OutPath() + "Typed.Jpg"));
    EXPECT_FALSE(fs::exists(folder.OutPath() + "Typed  .Jpg"));
    wb.reset();

    Save(OpenOnFolder(image), "X", true);
    const int32_t id = LayoutNamed("X");
    ASSERT_GT(id, 0);
    wb.reset();
    ASSERT_TRUE(folder.Db().Execute("UPDATE Layouts SET Name='X ' WHERE LayoutId=?", {id}));
    ASSERT_TRUE(testsupport::WriteFile(folder.OutPath() + "X.Jpg", kLabFile));
    LoadMain();  // the program started again
    ASSERT_TRUE(main->Devices()->SetDeviceStateById(image, 1));
    shown.clear();
    keys = {{Qt::Key_Escape}};
    CtrlKey(OpenStored(id), Qt::Key_S);
    EXPECT_EQ(shown, Strings{Asked()});
    EXPECT_EQ(Stored(id, "State"), "1");
    EXPECT_EQ(testsupport::ReadFile(folder.OutPath() + "X.Jpg"), kLabFile);
}

// A file put at the sheet's path after the layout was stored is never replaced: the job, sent later
// by Work on the layout its stopped device kept (the workbench says so), ends before anything is
// composed, naming the file, and the file is kept byte for byte; the layout counts as not output. A
// folder at the name is refused when storing.
TEST_F(OutputFile, AFilePutAtTheSheetsPathAfterStoringIsKept) {
    ASSERT_TRUE(main->Devices()->SetDeviceStateById(image, 0));
    Save(OpenOnFolder(image), "Later", false);
    const int32_t id = LayoutNamed("Later");
    ASSERT_GT(id, 0);
    EXPECT_EQ(Stored(id, "State"), "5");
    EXPECT_EQ(shown, Strings{"frmInfo {F_Typeseting_NotSentDeviceStopped0} focus cmdYes"});
    shown.clear();
    wb.reset();
    const std::string file = folder.OutPath() + "Later.Jpg";
    ASSERT_TRUE(testsupport::WriteFile(file, kLabFile));
    ASSERT_TRUE(main->Devices()->SetDeviceStateById(image, 1));
    SelectLayout(id);
    main->findChild<QAction*>("MenuLayouts_Work")->trigger();
    ASSERT_TRUE(OutputDone(id));
    EXPECT_EQ(Stored(id, "State"), "Output file '" + file +
                                       "' was not written by this layout: move the file away, or edit the layout "
                                       "and save it, answering Yes to replace it err:" +
                                       std::to_string(kit::KIT_ERR_SHEET_FILE_TAKEN));
    EXPECT_EQ(Count("SELECT OutputMayExist AS n FROM Layouts WHERE LayoutId=" + std::to_string(id)), 0);
    EXPECT_EQ(testsupport::ReadFile(file), kLabFile);
    EXPECT_TRUE(shown.empty()) << ::testing::PrintToString(shown);

    ASSERT_TRUE(fs::create_directory(folder.OutPath() + "Folder.Jpg"));
    const int rows = LayoutRows();
    frmTypesetingNew& w = OpenOnFolder(image);
    Save(w, "Folder", false);
    EXPECT_EQ(shown, Strings{"frmErr {F_Typeseting_OutputIsFolder0} focus cmdYes"});
    EXPECT_EQ(LayoutRows(), rows);
    EXPECT_EQ(w.PbPaper()->PicNum(), 1);
    EXPECT_EQ(w.focusWidget(), Child<QLineEdit>(&w, "txtLayoutName"));
}

// A job that published its sheet and then ended with the program: where the worker's word of what
// it published was stored, the next output replaces that sheet without a question; where it was
// not, the sheet may be the layout's own or a stranger's: the job refuses it with a text that says
// so and how to go on, and the workbench asks with that text too; Yes lets the output replace it.
TEST_F(OutputFile, AJobEndedRightAfterPublishingLetsTheNextOutputReplaceOrAskWithTheNewText) {
    struct Case {
        const char* what;
        bool wordStored;
    };
    for (const Case c : {Case{"the worker's word stored", true}, Case{"the worker's word lost", false}}) {
        SCOPED_TRACE(c.what);
        const std::string name = c.wordStored ? "Told" : "Untold";
        const std::string sheet = folder.OutPath() + name + ".Jpg";
        Save(OpenOnFolder(image), name, false);
        const int32_t id = LayoutNamed(name);
        ASSERT_TRUE(OutputDone(id));
        ASSERT_TRUE(IsSheet(sheet));
        wb.reset();
        // The program ends right after a later job of it published another sheet: the row still
        // waits, and keeps the identity of the first sheet unless the word of the second was stored.
        // (Another sheet: other bytes than the first.)
        ASSERT_TRUE(testsupport::WriteFile(sheet + ".new", testsupport::ReadFile(sheet) + "later"));
        fs::rename(sheet + ".new", sheet);
        const std::string published = SheetFile::IdentityOf(sheet);
        if (c.wordStored) {
            ASSERT_TRUE(folder.Db().Execute("UPDATE Layouts SET SheetFileId=? WHERE LayoutId=?",
                                            {SheetFile::IdentityOf(sheet), id}));
        }
        StartedAgainWhileItsJobRan(id);
        shown.clear();
        SelectLayout(id);
        main->findChild<QAction*>("MenuLayouts_Work")->trigger();
        ASSERT_TRUE(OutputDone(id));
        if (c.wordStored) {
            EXPECT_EQ(Stored(id, "State"), "2");
            EXPECT_NE(SheetFile::IdentityOf(sheet), published);  // replaced
            EXPECT_TRUE(shown.empty()) << ::testing::PrintToString(shown);
            continue;
        }
        EXPECT_EQ(Stored(id, "State"), "Output file '" + sheet +
                                           "' is not the sheet this layout knows: it may be this layout's own "
                                           "sheet from an interrupted job; edit the layout and save it, answering "
                                           "Yes, or move the file away err:-22");
        EXPECT_EQ(SheetFile::IdentityOf(sheet), published);  // kept as it was
        AgreedAndOutput(id, sheet);
        EXPECT_NE(SheetFile::IdentityOf(sheet), published);  // replaced
        wb.reset();
    }
}

// A picture of a finished layout changed, and the job that outputs it killed right after the
// exchange, before the folder's synchronisation: the new sheet stands at the name, the earlier one
// under a hidden name, and the program, started again, marks the layout as its job's word was lost.
// The workbench asks whether the file at the name may be replaced, saying it may be the layout's own
// sheet; on Yes the output finishes, the earlier sheet goes and the new one is at the name: nothing
// of the layout's own comes to a kept name.
TEST_F(OutputFile, YesAfterAnInterruptedJobKeepsTheLayoutsEarlierSheetItsOwn) {
    if (!workertest::StraceReady()) return;
    const std::string name = "Kommunion", sheet = folder.OutPath() + name + ".Jpg";
    Save(OpenOnFolder(image), name, false);
    const int32_t id = LayoutNamed(name);
    ASSERT_TRUE(OutputDone(id));
    ASSERT_EQ(Stored(id, "State"), "2");
    const std::string earlier = testsupport::ReadFile(sheet);
    wb.reset();
    // Another picture on the sheet, stored only; its job killed as it puts the exchange on the disk.
    frmTypesetingNew& edited = OpenStored(id);
    edited.LoadPicList(folder.PicPath());
    DoubleClick(edited, "p" + std::to_string(photos++) + ".jpg");
    ASSERT_EQ(edited.PbPaper()->PicNum(), 2);
    Command(edited, "S2");
    wb.reset();
    std::string out = folder.OutPath();
    out.pop_back();
    const auto killed = workertest::RunTraced(
        folder, id, {"-f", "-qq", "-o", "/dev/null", "-P", out, "-e", "inject=fsync:signal=KILL:when=1"});
    ASSERT_EQ(killed.exitCode, 2) << killed.out << killed.err;
    std::vector<std::string> hidden;
    for (const auto& e : fs::directory_iterator(folder.OutPath()))
        if (e.path().filename().string().starts_with(".qv")) hidden.push_back(e.path());
    ASSERT_EQ(hidden.size(), 1u);
    ASSERT_TRUE(testsupport::ReadFile(hidden[0]) == earlier);
    ASSERT_TRUE(testsupport::ReadFile(sheet) != earlier);
    StartedAgainWhileItsJobRan(id);
    AgreedAndOutput(id, sheet);
    std::vector<std::string> entries;
    for (const auto& e : fs::directory_iterator(folder.OutPath())) entries.push_back(e.path().filename());
    EXPECT_EQ(entries, Strings{name + ".Jpg"});
    EXPECT_EQ(SheetFile::Check(sheet, Stored(id, "SheetFileId")), SheetFile::Standing::Own);
}

}  // namespace
}  // namespace wbtest
