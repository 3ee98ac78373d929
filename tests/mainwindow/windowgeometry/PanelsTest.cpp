// The panels of the workbench and of the main window on this program's screen, as the program
// opens the windows and after they change size: each lies inside its window's client area and
// none lies over another. Screenshots are kept for people to look at when asked (QUORVEL_SCREENS).
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeWidget>

#include <sstream>

#include "core/clsLanguage.h"
#include "core/frmInfo.h"
#include "core/frmYesNo.h"
#include "mainwindow/MainListTexts.h"
#include "mainwindow/StartedWindow.h"
#include "mainwindow/frmLayoutFailure.h"
#include "support/ModalDriver.h"
#include "support/Screens.h"
#include "tools/HeldDatabase.h"
#include "workbench/typesetwindow/WorkbenchFixture.h"

namespace wbtest {
namespace {

const QColor kCountBack(192, 255, 192);  // a thumbnail's copy count and size, picture not on the sheet

std::string Text(const QRect& r) {
    std::ostringstream s;
    s << r.width() << "x" << r.height() << "+" << r.left() << "+" << r.top();
    return s.str();
}

// A panel and where it lies in its window.
struct Panel {
    std::string name;
    QRect rect;
};

Panel InWindow(const QWidget* w) {
    return {w->objectName().toStdString(), QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size())};
}

// Each panel lies inside the area, and no two of them share a pixel.
void ExpectApart(const std::vector<Panel>& panels, const QRect& area) {
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const Panel& p = panels[i];
        EXPECT_FALSE(p.rect.isEmpty()) << p.name;
        EXPECT_TRUE(area.contains(p.rect)) << p.name << " " << Text(p.rect) << " outside " << Text(area);
        for (std::size_t j = i + 1; j < panels.size(); ++j) {
            const Panel& q = panels[j];
            EXPECT_FALSE(p.rect.intersects(q.rect))
                << p.name << " " << Text(p.rect) << " overlaps " << q.name << " " << Text(q.rect);
        }
    }
}

void ExpectInside(const Panel& part, const Panel& whole) {
    EXPECT_TRUE(whole.rect.contains(part.rect))
        << part.name << " " << Text(part.rect) << " leaves " << whole.name << " " << Text(whole.rect);
}

class Panels : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        ASSERT_TRUE(gLanguage().LoadLanguage(testdb::ProgramFolder() + "/Language.ini"));
        screen = QGuiApplication::primaryScreen()->geometry().size();
        sizeName = std::to_string(screen.width()) + "x" + std::to_string(screen.height());
    }

    // Keeps what the window shows, when asked.
    void Shot(QWidget& w, const std::string& name) {
        testsupport::KeepScreen(w, QString::fromStdString(name + "-" + sizeName));
    }

    // The main window, shown and active (tooltips come to the active window only; the start-up's
    // dialog took the activation), and the layout list's state cell of the first row.
    QPoint ShowMainWithStateCell() {
        LoadMain();
        ShowMain();
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
        auto* list = main->findChild<QTreeWidget*>("lvLayouts");
        return list->visualRect(list->model()->index(0, MainListTexts::kLayoutStateColumn)).center();
    }

    // The tooltip the pointer resting on the cell shows; null when none comes.
    QWidget* TooltipOf(QPoint cell) {
        QTest::mouseMove(main->findChild<QTreeWidget*>("lvLayouts")->viewport(), cell);
        if (!testsupport::WaitUntil([] { return QToolTip::isVisible(); }, 30s)) return nullptr;
        QWidget* tip = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowType() == Qt::ToolTip && w->isVisible()) tip = w;
        return tip;
    }

    // A printer layout of a new device on a printer no printing system knows, interrupted, so that
    // its page may have been printed; its id. The device is printerDevice.
    int32_t AddInterruptedPrinterLayout() {
        printerDevice = AddDevice(100, 8, 10, 1, "QuorvelNoSuchPrinter");
        Photo("a.jpg", 200, 150);
        clsLayout stored = jobfixture::LayoutOf(printerDevice, jobfixture::ImageDevice(100, 8, 10, ""), "(1)240305-1");
        stored.State = "6";
        stored.SheetFileId = "?";
        const int32_t layout = folder.AddLayout(stored);
        EXPECT_TRUE(folder.AddDetail(layout, jobfixture::Placed(folder.PicPath() + "a.jpg", 200, 150, 10, 10, 200, 150)));
        return layout;
    }

    // ---- The workbench ----

    static QWidget* Part(QWidget& w, const char* name) { return w.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly); }

    void ExpectWorkbenchApart(frmTypesetingNew& w) {
        std::vector<Panel> panels;
        for (const char* name : {"CoolBar0", "CoolBar1", "PicList", "lblLsJl", "lvLsJl", "picBack", "StatusBar"}) {
            QWidget* part = Part(w, name);
            ASSERT_TRUE(part) << name;
            if (part->isVisible()) panels.push_back(InWindow(part));
        }
        EXPECT_EQ(panels.size(), 7u);
        ExpectApart(panels, w.rect());
        // The browser's visible area and its scroll bar lie inside it.
        const Panel browser = InWindow(w.PicList());
        ExpectInside(InWindow(w.PicList()->picBack()), browser);
        ExpectInside(InWindow(w.PicList()->vsBar()), browser);
    }

    // The browser scrolled to its end: its last thumbnail lies whole in the visible area, and
    // the screen shows that thumbnail's copy count and size labels.
    void ExpectLastRowShown(frmTypesetingNew& w) {
        ucPicList& list = *w.PicList();
        ASSERT_GT(list.vsBar()->maximum(), 0) << "the folder is longer than the browser";
        list.vsBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        QApplication::processEvents();
        const ucPic& last = *list.Pics(list.PicNum());
        const QRect cell(list.picList()->mapTo(&w, last.Geometry().topLeft()), last.Geometry().size());
        ExpectInside({"last thumbnail", cell}, InWindow(list.picBack()));
        const QImage shot = w.grab().toImage();
        const auto& parts = last.Parts();
        for (const QRect& label : {parts.Num, parts.WH}) {
            const QPoint inside = cell.topLeft() + label.topLeft() + QPoint(1, 1);
            const QPoint bottom = cell.topLeft() + QPoint(label.right() - 1, label.bottom() - 1);
            EXPECT_EQ(shot.pixelColor(inside), kCountBack) << Text(label.translated(cell.topLeft()));
            EXPECT_EQ(shot.pixelColor(bottom), kCountBack) << Text(label.translated(cell.topLeft()));
        }
    }

    // ---- The main window ----

    void ShowMain() { mainwindowtest::ShowStarted(*main); }

    void ExpectMainApart() {
        QWidget* client = main->centralWidget();
        ExpectApart({InWindow(main->menuBar()), InWindow(client)}, main->rect());
        std::vector<Panel> panels;
        for (const char* name : {"Toolbar", "FrameDevices", "picLayoutPicBack", "FrameLayouts"})
            panels.push_back(InWindow(client->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly)));
        ExpectApart(panels, InWindow(client).rect);
        const auto inside = [this](const char* part, const char* whole) {
            ExpectInside(InWindow(main->findChild<QWidget*>(part)), InWindow(main->findChild<QWidget*>(whole)));
        };
        inside("lvDevices", "FrameDevices");
        inside("lvLayouts", "FrameLayouts");
        inside("picLayoutPic", "picLayoutPicBack");
    }

    QSize screen;
    std::string sizeName;
    int32_t printerDevice = 0;
};

// The workbench fills the screen with a folder of 25 photos; scrolled to its end the browser
// shows its last row whole above the status bar, also once the window has changed size.
TEST_F(Panels, WorkbenchPanelsLieApartAndTheBrowserEndsAboveTheStatusBar) {
    for (int i = 1; i <= 25; ++i)
        Photo("photo" + std::to_string(100 + i) + ".jpg", i % 3 ? 180 : 120, i % 3 ? 120 : 180, 30,
              {static_cast<uint8_t>(40 + 8 * i), 140, static_cast<uint8_t>(230 - 7 * i)});
    const int32_t device = AddDevice(100, 8, 10);
    LoadMain();
    frmTypesetingNew& w = Open(device);
    w.LoadPicList(folder.PicPath());
    ASSERT_EQ(w.PicList()->PicNum(), 25);
    {
        SCOPED_TRACE("as opened");
        EXPECT_LE(w.frameGeometry().width(), screen.width());
        EXPECT_LE(w.frameGeometry().height(), screen.height());
        ExpectWorkbenchApart(w);
        ExpectLastRowShown(w);
        Shot(w, "workbench-25-photos");
    }
    {
        SCOPED_TRACE("after a resize");
        w.setFixedSize(screen * 3 / 4);
        QApplication::processEvents();
        ExpectWorkbenchApart(w);
        ExpectLastRowShown(w);
        // Four thumbnails still fit across beside the scroll bar.
        const ucPicList& list = *w.PicList();
        EXPECT_LE(list.Pics(4)->Geometry().right(), list.vsBar()->x());
        // The sheet fills its area along its longer side (8 x 10 inches: the height).
        const QRect sheet(w.PbPaper()->mapTo(&w, QPoint(0, 0)), w.PbPaper()->size());
        const Panel area = InWindow(Part(w, "picBack"));
        ExpectInside({"sheet", sheet}, area);
        EXPECT_NEAR(sheet.height(), area.rect.height(), 1);
        Shot(w, "workbench-resized");
    }
}

// The main window as the start-up shows it, maximised, and after a resize.
TEST_F(Panels, MainWindowPanelsLieApart) {
    const int32_t first = AddDevice(100, 8, 10, 1);
    AddDevice(300, 6, 4, 2);
    Photo("a.jpg", 200, 150);
    clsLayout stored = jobfixture::LayoutOf(first, jobfixture::ImageDevice(100, 8, 10, folder.OutPath()), "(1)240305-1");
    const int32_t layout = folder.AddLayout(stored);
    ASSERT_TRUE(folder.AddDetail(layout, jobfixture::Placed(folder.PicPath() + "a.jpg", 200, 150, 10, 10, 200, 150)));
    LoadMain();
    ShowMain();
    {
        SCOPED_TRACE("as opened");
        ExpectMainApart();
        Shot(*main, "main-window");
    }
    {
        SCOPED_TRACE("maximised");
        const QSize before = main->size();
        main->showMaximized();
        ASSERT_TRUE(testsupport::WaitUntil([&] { return main->size() != before; }, 10s));
        QApplication::processEvents();
        EXPECT_LE(main->frameGeometry().width(), screen.width());
        EXPECT_LE(main->frameGeometry().height(), screen.height());
        ExpectMainApart();
        Shot(*main, "main-window-maximised");
    }
    {
        SCOPED_TRACE("after a resize");
        main->showNormal();
        const QSize wanted = screen - QSize(200, 120);
        main->resize(wanted);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return main->size() == wanted; }, 10s));
        QApplication::processEvents();
        ExpectMainApart();
    }
}

// A failed layout's text, two lines each wider than the state column: the state cell's tooltip and
// the message a double-click on the cell opens lie on the screen and show the whole text, the
// message without scrolling.
TEST_F(Panels, AFailedLayoutsWholeTextLiesOnTheScreen) {
    const int32_t device = AddDevice(100, 8, 10, 1);
    Photo("a.jpg", 200, 150);
    clsLayout stored = jobfixture::LayoutOf(device, jobfixture::ImageDevice(100, 8, 10, folder.OutPath()), "(1)240305-1");
    stored.State = "Output file '" + folder.OutPath() + "(1)240305-1.Jpg' was not written by this layout err:-22\n"
                   "Move the file away, or store the layout again and answer the question it asks.";
    const int32_t layout = folder.AddLayout(stored);
    ASSERT_TRUE(folder.AddDetail(layout, jobfixture::Placed(folder.PicPath() + "a.jpg", 200, 150, 10, 10, 200, 150)));
    const QPoint cell = ShowMainWithStateCell();
    const QRect onScreen({0, 0}, screen);
    auto* list = main->findChild<QTreeWidget*>("lvLayouts");
    QWidget* tip = TooltipOf(cell);
    ASSERT_TRUE(tip);
    EXPECT_TRUE(onScreen.contains(tip->geometry())) << Text(tip->geometry());
    testsupport::KeepScreen({main.get(), tip}, screen, QString::fromStdString("failure-tooltip-" + sizeName));
    QToolTip::hideText();

    std::string shown;
    dialogtest::OnModal(
        [&](QDialog* d) {
            auto* message = static_cast<frmLayoutFailure*>(d);
            shown = message->lblInfo()->text().toStdString();
            EXPECT_TRUE(onScreen.contains(message->frameGeometry())) << Text(message->frameGeometry());
            EXPECT_FALSE(message->findChild<QScrollArea*>()) << "the text scrolls";
            EXPECT_GE(message->lblInfo()->height(), message->lblInfo()->heightForWidth(message->lblInfo()->width()));
            for (QWidget* button : {static_cast<QWidget*>(message->cmdCopy()), static_cast<QWidget*>(message->cmdYes())})
                EXPECT_TRUE(message->rect().contains(button->geometry())) << button->objectName().toStdString();
            testsupport::KeepScreen({main.get(), message}, screen, QString::fromStdString("failure-message-" + sizeName));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        },
        "frmLayoutFailure");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(shown, gLanguage().F_Main_JobFailed0("(1)240305-1") + "\n" + stored.State + "\n\n" +
                         gLanguage().F_Main_JobFailedSendAgain());
}

// A printer layout whose job waited or ran when the program ended: the state cell's tooltip says
// that its page may have been printed, and Output layout asks before it prints it again; both lie
// on the screen, and Return answers No, the default.
TEST_F(Panels, APrinterLayoutThatMayHaveBeenPrintedSaysSoAndAsks) {
    const int32_t device = AddDevice(100, 8, 10, 1, "QuorvelNoSuchPrinter");
    Photo("a.jpg", 200, 150);
    clsLayout stored = jobfixture::LayoutOf(device, jobfixture::ImageDevice(100, 8, 10, ""), "(1)240305-1");
    const int32_t layout = folder.AddLayout(stored);  // stored as Wait
    ASSERT_TRUE(folder.AddDetail(layout, jobfixture::Placed(folder.PicPath() + "a.jpg", 200, 150, 10, 10, 200, 150)));
    const QPoint cell = ShowMainWithStateCell();
    const QRect onScreen({0, 0}, screen);
    QWidget* tip = TooltipOf(cell);
    ASSERT_TRUE(tip);
    EXPECT_TRUE(onScreen.contains(tip->geometry())) << Text(tip->geometry());
    QTextDocument said;
    said.setHtml(QToolTip::text());
    EXPECT_EQ(said.toPlainText().toStdString(), gLanguage().F_Main_MayBePrinted0("(1)240305-1"));
    testsupport::KeepScreen({main.get(), tip}, screen, QString::fromStdString("may-have-printed-tooltip-" + sizeName));
    QToolTip::hideText();

    ASSERT_TRUE(main->Devices()->SetDeviceStateById(device, 1));
    mdlMain::SetMsgHook(nullptr);
    std::string shown;
    dialogtest::OnModal(
        [&](QDialog* d) {
            shown = static_cast<MsgDialog*>(d)->lblInfo()->text().toStdString();
            EXPECT_TRUE(onScreen.contains(d->frameGeometry())) << Text(d->frameGeometry());
            EXPECT_EQ(QApplication::focusWidget(), d->findChild<QPushButton*>("cmdNo"));
            testsupport::KeepScreen({main.get(), d}, screen, QString::fromStdString("print-again-question-" + sizeName));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        },
        "frmYesNo");
    main->findChild<QAction*>("MenuLayouts_Work")->trigger();
    EXPECT_EQ(shown, gLanguage().F_Main_PrintAgain0("(1)240305-1"));
    EXPECT_EQ(main->Layouts()->GetLayoutById(layout)->State, "5");
    EXPECT_TRUE(main->ObjSave()->IsEmpty());
}

// A printer layout interrupted while its page may have been printed, opened again in the
// workbench: Ctrl+S asks before it prints the layout again. The question lies on the screen over
// the workbench with No, the default, focused, and Return answers it; the workbench then says that
// the layout is saved and not sent, and Return closes that. Nothing is queued.
TEST_F(Panels, TheWorkbenchAsksBeforeItPrintsAgainALayoutThatMayHaveBeenPrinted) {
    const int32_t layout = AddInterruptedPrinterLayout();
    LoadMain();
    ASSERT_TRUE(main->Devices()->SetDeviceStateById(printerDevice, 1));
    frmTypesetingNew& w = OpenStored(layout);
    mdlMain::SetMsgHook(nullptr);
    const QRect onScreen({0, 0}, screen);
    std::string asked, told;
    // Each message on the screen over the workbench, answered by Return on its focused button.
    const auto answer = [&](QDialog* d, std::string& text, const char* button, const std::string& name) {
        text = static_cast<MsgDialog*>(d)->lblInfo()->text().toStdString();
        EXPECT_TRUE(onScreen.contains(d->frameGeometry())) << Text(d->frameGeometry());
        EXPECT_EQ(QApplication::focusWidget(), d->findChild<QPushButton*>(button)) << name;
        testsupport::KeepScreen({&w, d}, screen, QString::fromStdString(name + "-" + sizeName));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    dialogtest::OnModal(
        [&](QDialog* question) {
            dialogtest::OnModal([&](QDialog* info) { answer(info, told, "cmdYes", "workbench-not-sent-again"); },
                                "frmInfo");
            answer(question, asked, "cmdNo", "workbench-print-again-question");
        },
        "frmYesNo");
    CtrlKey(w, Qt::Key_S);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !told.empty() && !QApplication::activeModalWidget(); }, 30s));
    EXPECT_EQ(asked, gLanguage().F_Main_PrintAgain0("(1)240305-1"));
    EXPECT_EQ(told, gLanguage().F_Typeseting_NotSentAgain0("(1)240305-1"));
    EXPECT_TRUE(main->ObjSave()->IsEmpty());
    EXPECT_EQ(main->Layouts()->GetLayoutById(layout)->State, "1");
}

// A printer layout that may have been printed, saved and output while its device is stopped: nothing
// is asked, as nothing is sent; the workbench says that the device is stopped and how to output the
// layout, in a message on the screen over it, and Return closes it. The layout waits as stopped.
TEST_F(Panels, TheWorkbenchSaysThatTheDeviceIsStopped) {
    const int32_t layout = AddInterruptedPrinterLayout();
    LoadMain();  // the device stays stopped
    frmTypesetingNew& w = OpenStored(layout);
    mdlMain::SetMsgHook(nullptr);
    // Every message that opens is noted, its class and text, and answered by Return on its focused
    // button: OK, or No on a question.
    std::vector<std::string> shown;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        auto* d = qobject_cast<MsgDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || !d->isActiveWindow()) return;
        shown.push_back(std::string(d->metaObject()->className()) + ": " + d->lblInfo()->text().toStdString());
        EXPECT_TRUE(QRect({0, 0}, screen).contains(d->frameGeometry())) << Text(d->frameGeometry());
        testsupport::KeepScreen({&w, d}, screen, QString::fromStdString("workbench-device-stopped-" + sizeName));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    answering.start(5);
    CtrlKey(w, Qt::Key_S);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !shown.empty() && !QApplication::activeModalWidget(); }, 30s));
    answering.stop();
    EXPECT_EQ(shown, std::vector<std::string>{"frmInfo: " + gLanguage().F_Typeseting_NotSentDeviceStopped0(
                                                                "(1)240305-1", "Sheet1")});
    EXPECT_TRUE(main->ObjSave()->IsEmpty());
    EXPECT_EQ(main->Layouts()->GetLayoutById(layout)->State, "5");
}

// The message told when job results wait for a database another program holds, over the main
// window as the operator meets it: the delivered words naming the database, the whole dialog on
// the screen, Return closes it.
TEST_F(Panels, TheMessageOfResultsWaitingForAHeldDatabase) {
    const int32_t device = AddDevice(100, 8, 10, 1);
    clsLayout stored = jobfixture::LayoutOf(device, jobfixture::ImageDevice(100, 8, 10, folder.OutPath()), "(1)240305-1");
    const int32_t layout = folder.AddLayout(stored);
    LoadMain();
    ShowMain();
    ASSERT_TRUE(main->Devices()->SetDeviceStateById(device, 0));
    mdlMain::SetMsgHook(nullptr);
    testdb::HeldDatabase held(folder.DbFile());
    ASSERT_TRUE(held.Held()) << held.Error();

    std::string shown;
    QRect where;
    bool closed = false;
    dialogtest::OnModal([&](QDialog* d) {
        auto* info = qobject_cast<frmInfo*>(d);
        ASSERT_TRUE(info);
        shown = info->lblInfo()->text().toStdString();
        where = d->frameGeometry();
        Shot(*d, "results-wait-message");
        QTest::keyClick(d, Qt::Key_Return);
        closed = !d->isVisible();
    });
    // Sent to the stopped device: its state Stoped waits for the database.
    ASSERT_EQ(main->SavePic(layout, device), MainForm::Sent::Stopped);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !shown.empty() && !QApplication::activeModalWidget(); }, 30s));
    EXPECT_EQ(shown, gLanguage().F_Main_ResultsWait0(folder.DbFile()));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(where)) << Text(where);
    EXPECT_EQ(main->UnstoredStateCount(), 1u);
}

}  // namespace
}  // namespace wbtest
