// A failed job's text in the main window: the state cell cuts it at the column's edge, its
// tooltip shows it whole, and a double-click on the cell, or Return on the row, opens it whole in
// a message whose Copy button puts it on the clipboard. Real mouse and key events on the real
// list; the message is the real dialog, answered from the test.
#include <QClipboard>
#include <QLabel>
#include <QTextDocument>
#include <QToolTip>

#include <filesystem>
#include <functional>

#include "MainWindowFixture.h"
#include "mainwindow/MainListTexts.h"
#include "mainwindow/frmLayoutFailure.h"

namespace mainwindowtest {
namespace {

constexpr int kState = MainListTexts::kLayoutStateColumn;

// Two lines, each far wider than the state column can grow.
const std::string kFailure =
    "Output file '/srv/lab/output/sheets of the day/(1)240305-1.Jpg' was not written by this layout err:-22\n"
    "Move the file away, or store the layout again and answer the question it asks.";

// One device with a failed layout between a finished one and a stopped one.
class FailureText : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        device = AddImageDevice(1);
        finished = AddLayout(device, "(1)240305-1", "2");
        failed = AddLayout(device, "(1)240305-2", kFailure);
        stopped = AddLayout(device, "(1)240305-3", "5");
        Load();
        ShowWindow();
        // Tooltips come to the active window only; the start-up's dialog took the activation.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Every message that opens is noted and answered: the test's own answer for the failure
        // message, Escape for any other.
        QObject::connect(&answering, &QTimer::timeout, [this] { Answer(); });
        answering.start(5);
    }
    void TearDown() override {
        answering.stop();
        QToolTip::hideText();
        MainWindowTest::TearDown();
    }

    void Answer() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow()) return;
        auto* message = qobject_cast<frmLayoutFailure*>(dialog);
        if (!message) {
            opened.push_back(dialog->metaObject()->className());
            dialog->reject();
            return;
        }
        QWidget* focus = QApplication::focusWidget();
        opened.push_back(message->lblInfo()->text().toStdString() + " focus " +
                         (focus ? focus->objectName().toStdString() : std::string("none")));
        if (onMessage) onMessage(*message);
        if (message->isVisible()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }

    // Where the row's cell of that column lies in the list's viewport.
    QRect Cell(int32_t layoutId, int column) const {
        return Layouts()->visualRect(Layouts()->model()->index(Layouts()->indexOfTopLevelItem(LayoutRow(layoutId)), column));
    }
    // A rich tooltip as the text it shows.
    static std::string Shown(const QString& rich) {
        QTextDocument document;
        document.setHtml(rich);
        return document.toPlainText().toStdString();
    }

    // A half picture an earlier version left under the stopped layout's hidden names, which every
    // job of the layout names; its path.
    std::string HideHalfPicture() {
        const std::string hidden = folder.OutPath() + jobfixture::HiddenStart({}, stopped) + "0a1b2c3d4e";
        EXPECT_TRUE(testsupport::WriteFile(hidden, "half a picture"));
        return hidden;
    }
    // What a finished job of the stopped layout names of that file.
    std::string NoticeOf(const std::string& hidden) const {
        return "A file of unknown origin stands hidden beside the output file '" + folder.OutPath() +
               "(1)240305-3.Jpg' under this layout's hidden names: '" + hidden +
               "' (14 bytes); look at it and move it away, or remove it";
    }
    // Sends a job of the stopped layout and waits until the real worker has finished it.
    void RunJob(const std::function<void()>& send) {
        send();
        ASSERT_TRUE(testsupport::WaitUntil([this] { return window->ObjSave()->IsEmpty(); }, 120s));
        ASSERT_EQ(window->Layouts()->GetLayoutById(stopped)->State, "2");
    }
    // The messages Return on the layout's row opens.
    Strings MessageOnReturn(int32_t layoutId) {
        opened.clear();
        EXPECT_NO_FATAL_FAILURE(SelectLayoutRow(layoutId));
        Layouts()->setFocus();
        QTest::keyClick(Layouts(), Qt::Key_Return);
        return opened;
    }
    // The program closes and starts again on the same data folder.
    void Restart() {
        answering.stop();
        ASSERT_TRUE(window->close()) << ::testing::PrintToString(messages);
        window.reset();
        mdlMain::CloseConnection();
        ASSERT_NO_FATAL_FAILURE(Load());
        ASSERT_NO_FATAL_FAILURE(ShowWindow());
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        answering.start(5);
    }

    int32_t device = 0, finished = 0, failed = 0, stopped = 0;
    QTimer answering;
    Strings opened;  // the messages, in order: the failure message's text and focus, else the class
    std::function<void(frmLayoutFailure&)> onMessage;
};

// The pointer resting on the failed layout's state cell shows the whole text, the cell itself
// being too narrow for it; the other states have no tooltip. A job that fails gives its row one.
TEST_F(FailureText, TheStateCellsTooltipShowsTheWholeText) {
    const QRect cell = Cell(failed, kState);
    ASSERT_LT(cell.width(), Layouts()->fontMetrics().horizontalAdvance(QString::fromStdString(kFailure).section('\n', 0, 0)))
        << "the cell shows the text whole";
    QTest::mouseMove(Layouts()->viewport(), cell.center());
    ASSERT_TRUE(testsupport::WaitUntil([] { return QToolTip::isVisible(); }, 30s));
    EXPECT_EQ(Shown(QToolTip::text()), kFailure);
    for (int32_t id : {finished, stopped}) EXPECT_TRUE(LayoutRow(id)->toolTip(kState).isEmpty()) << id;
    for (int column = 0; column < MainListTexts::kLayoutColumns; ++column)
        EXPECT_EQ(LayoutRow(failed)->toolTip(column).isEmpty(), column != kState) << column;

    // A job that fails gives its row the tooltip of the text it reported: the real worker finds a
    // file of the lab's at the sheet's name.
    ASSERT_TRUE(testsupport::WriteFile(folder.OutPath() + "(1)240305-3.Jpg", "the lab's own file"));
    window->ObjSave()->Add(stopped, device, "");
    ASSERT_TRUE(testsupport::WaitUntil([this] { return window->ObjSave()->IsEmpty(); }, 120s));
    const std::string reported = window->Layouts()->GetLayoutById(stopped)->State;
    ASSERT_NE(reported.find("err:-22"), std::string::npos) << reported;
    EXPECT_EQ(Shown(LayoutRow(stopped)->toolTip(kState)), reported);
}

// A double-click on the failed layout's state cell opens the whole text, the layout named above
// it and how to send it again below it (Output layout takes only stopped layouts), with OK focused; Copy puts the message on the clipboard and Return then closes it. The
// double-click's first click makes the row the current layout, as any click does.
TEST_F(FailureText, ADoubleClickOnTheStateOpensTheWholeTextToCopy) {
    QGuiApplication::clipboard()->clear();
    const std::string message = "{F_Main_JobFailed0}\n" + kFailure + "\n\n{F_Main_JobFailedSendAgain}";
    onMessage = [&](frmLayoutFailure& m) {
        QTest::mouseClick(m.cmdCopy(), Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), message);
        EXPECT_EQ(QApplication::focusWidget(), m.cmdYes());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(m.isVisible());
        EXPECT_EQ(m.result(), QDialog::Accepted);
    };
    DoubleClick(Layouts(), Cell(failed, kState).center());
    EXPECT_EQ(opened, Strings{message + " focus cmdYes"});
    ASSERT_TRUE(window->CurLayout());
    EXPECT_EQ(window->CurLayout()->LayoutId, failed);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

// Return on the failed layout's row opens the same message; Escape closes it. Return on another
// row, a double-click on another cell of the failed row or on another row's state opens nothing.
TEST_F(FailureText, ReturnOnTheRowOpensItAndNothingElseDoes) {
    const std::string message = "{F_Main_JobFailed0}\n" + kFailure + "\n\n{F_Main_JobFailedSendAgain} focus cmdYes";
    ASSERT_NO_FATAL_FAILURE(SelectLayoutRow(finished));
    Layouts()->setFocus();
    QTest::keyClick(Layouts(), Qt::Key_Down);
    ASSERT_EQ(window->CurLayout()->LayoutId, failed);
    QTest::keyClick(Layouts(), Qt::Key_Return);
    EXPECT_EQ(opened, Strings{message});
    QTest::keyClick(Layouts(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(opened, (Strings{message, message}));

    opened.clear();
    QTest::keyClick(Layouts(), Qt::Key_Down);
    ASSERT_EQ(window->CurLayout()->LayoutId, stopped);
    QTest::keyClick(Layouts(), Qt::Key_Return);
    DoubleClick(Layouts(), Cell(failed, 0).center());
    DoubleClick(Layouts(), Cell(failed, MainListTexts::kLayoutPicAreaColumn).center());
    DoubleClick(Layouts(), Cell(finished, kState).center());
    EXPECT_TRUE(opened.empty()) << ::testing::PrintToString(opened);
    EXPECT_EQ(window->CurLayout()->LayoutId, finished);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

// A finished job that names what stays hidden beside its sheet (the real worker finds a half picture
// an earlier version left under the layout's hidden names): its state cell's tooltip says so, and
// Return on its row opens the whole text. The next job of the layout, sent on the workbench's road,
// clears it as it is queued, and names the file again when it finishes, the file being still there.
TEST_F(FailureText, AFinishedJobsNoticeIsShownWithItsState) {
    const std::string hidden = HideHalfPicture();
    ASSERT_NO_FATAL_FAILURE(RunJob([this] { window->ObjSave()->Add(stopped, device, ""); }));
    const clsLayout& l = *window->Layouts()->GetLayoutById(stopped);
    const std::string notice = NoticeOf(hidden);
    EXPECT_EQ(l.JobNotice, notice);
    EXPECT_EQ(Shown(LayoutRow(stopped)->toolTip(kState)), "{F_Main_JobNotice0}\n" + notice);
    EXPECT_EQ(MessageOnReturn(stopped), Strings{"{F_Main_JobNotice0}\n" + notice + " focus cmdYes"});

    bool queuedWithout = false;
    ASSERT_NO_FATAL_FAILURE(RunJob([&] {
        ASSERT_EQ(window->SavePic(stopped, device), MainForm::Sent::Queued);
        queuedWithout = l.State == "4" && l.JobNotice.empty() && Stored(stopped, "JobNotice").empty() &&
                        LayoutRow(stopped)->toolTip(kState).isEmpty();
    }));
    EXPECT_TRUE(queuedWithout) << "the notice of the job before stays while the next one waits";
    EXPECT_EQ(l.JobNotice, notice);
    EXPECT_EQ(Shown(LayoutRow(stopped)->toolTip(kState)), "{F_Main_JobNotice0}\n" + notice);
    EXPECT_EQ(testsupport::ReadFile(hidden), "half a picture");
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

// What a finished job named is stored with its Finished state: the program closed and started again
// shows it in the tooltip and the row's message as before. The next job clears it; with the file
// gone, it names nothing, and the next start shows nothing either.
TEST_F(FailureText, AFinishedJobsNoticeStaysAcrossARestartUntilTheNextJob) {
    const std::string hidden = HideHalfPicture();
    ASSERT_NO_FATAL_FAILURE(RunJob([this] { ASSERT_EQ(window->SavePic(stopped, device), MainForm::Sent::Queued); }));
    const std::string notice = NoticeOf(hidden);

    ASSERT_NO_FATAL_FAILURE(Restart());
    ASSERT_EQ(window->Layouts()->GetLayoutById(stopped)->State, "2");
    EXPECT_EQ(Shown(LayoutRow(stopped)->toolTip(kState)), "{F_Main_JobNotice0}\n" + notice);
    EXPECT_EQ(MessageOnReturn(stopped), Strings{"{F_Main_JobNotice0}\n" + notice + " focus cmdYes"});
    EXPECT_EQ(Stored(stopped, "JobNotice"), notice);

    ASSERT_TRUE(std::filesystem::remove(hidden));
    std::string whileQueued = "not queued";
    ASSERT_NO_FATAL_FAILURE(RunJob([&] {
        ASSERT_EQ(window->SavePic(stopped, device), MainForm::Sent::Queued);
        whileQueued = Stored(stopped, "JobNotice");
    }));
    EXPECT_EQ(whileQueued, "");
    ASSERT_EQ(window->Layouts()->GetLayoutById(stopped)->State, "2");
    EXPECT_EQ(window->Layouts()->GetLayoutById(stopped)->JobNotice, "");
    EXPECT_EQ(Stored(stopped, "JobNotice"), "");
    EXPECT_TRUE(LayoutRow(stopped)->toolTip(kState).isEmpty());

    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_TRUE(LayoutRow(stopped)->toolTip(kState).isEmpty());
    EXPECT_TRUE(MessageOnReturn(stopped).empty());
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

}  // namespace
}  // namespace mainwindowtest
