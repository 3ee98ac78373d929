// The main window's texts from the language file, its arrangement on resizing, and the about box.
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <map>

#include "MainWindowFixture.h"
#include "mainwindow/LayoutPreviewBox.h"
#include "mainwindow/MainArrangement.h"
#include "support/Screens.h"
#include "mainwindow/frmSysInfo.h"
#include "support/ModalDriver.h"

namespace mainwindowtest {
namespace {

class MainTexts : public TwoDevicesTest {
protected:
    QWidget* Child(const char* name) const { return window->findChild<QWidget*>(name); }
    // The geometry of a child in the window's client area.
    QRect InClient(const char* name) const {
        QWidget* w = Child(name);
        return QRect(w->mapTo(window->centralWidget(), QPoint(0, 0)), w->size());
    }
};

// The test language file leaves each text as its bare key in braces, so a caption shows which key
// it was read from.
TEST_F(MainTexts, CaptionsMenusTooltipsAndHeadersComeFromTheLanguageFile) {
    EXPECT_EQ(window->windowTitle(), "Quorvel");
    EXPECT_EQ(window->findChild<QGroupBox*>("FrameDevices")->title(), "{F_Main_FrameD}");
    EXPECT_EQ(window->findChild<QGroupBox*>("FrameLayouts")->title(), "{F_Main_FrameL}");

    const struct {
        const char* menu;
        const char* caption;
    } menus[] = {{"MenuLayouts", "{F_Main_M_Layout}(&L)"}, {"MenuLayouts_New_L", "{F_Main_M_LayoutNew}(&N)"},
                 {"MenumDevice", "{F_Main_M_Device}(&D)"}, {"MenumSeting", "{F_Main_M_Seting}&S"},
                 {"MenumCFG", "{F_Main_M_CFG}(&M)"},       {"MenumHelp", "{F_Main_M_Help}(&H)"}};
    for (const auto& m : menus) EXPECT_EQ(window->findChild<QMenu*>(m.menu)->title(), m.caption) << m.menu;
    // The menu bar's menus in their order.
    QStringList bar;
    for (QAction* a : window->menuBar()->actions()) bar.append(a->text());
    EXPECT_EQ(bar, (QStringList{"{F_Main_M_Layout}(&L)", "{F_Main_M_Device}(&D)", "{F_Main_M_Seting}&S",
                                "{F_Main_M_CFG}(&M)", "{F_Main_M_Help}(&H)"}));

    const struct {
        const char* item;
        const char* caption;
        // Items without a shortcut expect an empty QKeySequence, so any unexpected shortcut also
        // fails.
        QKeySequence shortcut;
    } items[] = {
        {"MenuLayouts_New", "{F_Main_M_LayoutNew}(&N)", QKeySequence("Ctrl+N")},
        {"MenuLayouts_Edit", "{F_Main_M_LayoutEdit}(&E)...", QKeySequence("Ctrl+E")},
        {"MenuLayouts_Work", "{F_Main_M_LayoutWork}(&W)", {}},
        {"MenuLayouts_DWorkAll", "{F_Main_M_LayoutDWorkAll}", {}},
        {"MenuLayouts_WorkAll", "{F_Main_M_LayoutWorkAll}", {}},
        {"MenuLayouts_Stop", "{F_Main_M_LayoutStop}(&S)", {}},
        {"MenuLayouts_DStopAll", "{F_Main_M_LayoutDStopAll}", {}},
        {"MenuLayouts_StopAll", "{F_Main_M_LayoutStopAll}", {}},
        {"MenuLayouts_Del", "{F_Main_M_LayoutDel}(&D)", {}},
        {"MenuLayouts_DDelAllPicHaveSave", "{F_Main_M_LayoutDDelAll}", {}},
        {"MenuLayouts_DelAllPicHaveSave", "{F_Main_M_LayoutDelAll}", {}},
        {"MenumDevices_Add", "{F_Main_M_DeviceAdd}(&N)...", {}},
        {"MenumDevices_Edit", "{F_Main_M_DeviceEdit}(&E)...", {}},
        {"MenumDevices_Del", "{F_Main_M_DeviceDel}(&D)", {}},
        {"MenumDevices_Work", "{F_Main_M_DeviceWork}(&W)", {}},
        {"MenumDevices_Stop", "{F_Main_M_DeviceStop}(&S)", {}},
        {"MenumParameters", "{F_Main_M_Parameter}(&P)...", {}},
        {"MenumCFG_Search", "{F_Main_M_CFGSearch}(&F)...", QKeySequence("Ctrl+F")},
        {"MenumHelp_Content", "{F_Main_M_HelpContent}(&C)...", {}},
        {"MenumHelp_About", "{F_Main_M_HelpAbout}(&A)...", {}},
    };
    for (const auto& i : items) {
        ASSERT_TRUE(Action(i.item)) << i.item;
        EXPECT_EQ(Action(i.item)->text(), i.caption) << i.item;
        EXPECT_EQ(Action(i.item)->shortcut(), i.shortcut) << i.item;
    }
    // The Layouts menu in its order; New shows only in the right-click menu.
    QStringList order;
    for (QAction* a : window->findChild<QMenu*>("MenuLayouts")->actions()) order.append(a->objectName());
    // The expected order includes each Tmp entry at its place between the groups.
    EXPECT_EQ(order, (QStringList{"MenuLayouts_New_L", "MenuLayouts_New", "MenuLayouts_Edit", "MenuLayouts_Tmp3",
                                  "MenuLayouts_Work", "MenuLayouts_DWorkAll", "MenuLayouts_WorkAll", "MenuLayouts_Tmp1",
                                  "MenuLayouts_Stop", "MenuLayouts_DStopAll", "MenuLayouts_StopAll", "MenuLayouts_Tmp2",
                                  "MenuLayouts_Del", "MenuLayouts_DDelAllPicHaveSave",
                                  "MenuLayouts_DelAllPicHaveSave"}));
    // New itself is hidden; the New_L submenu is shown instead, and its first seed entry reads
    // "Empty".
    EXPECT_FALSE(Action("MenuLayouts_New")->isVisible());
    EXPECT_EQ(Action("MenuLayouts_New_L_Seed_0")->text(), "Empty");

    // Toolbar places 4, 7 and 9 are not listed: eleven places hold eight buttons, so those three
    // are the separators.
    const struct {
        int index;
        const char* tip;
        QStringList entries;
    } buttons[] = {
        {1, "{F_Main_M_LayoutNew}", {}},
        {2, "{F_Main_M_LayoutEdit}", {}},
        {3, "{F_Main_M_LayoutDel}", {"{F_Main_M_LayoutDel}", "{F_Main_M_LayoutDDelAll}", "{F_Main_M_LayoutDelAll}"}},
        {5, "{F_Main_M_LayoutWork}", {"{F_Main_M_LayoutWork}", "{F_Main_M_LayoutDWorkAll}", "{F_Main_M_LayoutWorkAll}"}},
        {6, "{F_Main_M_LayoutStop}", {"{F_Main_M_LayoutStop}", "{F_Main_M_LayoutDStopAll}", "{F_Main_M_LayoutStopAll}"}},
        {8, "{F_Main_M_CFGSearch}", {}},
        {10, "{F_Main_M_Help}", {}},
        {11, "{G_Exit}", {}},
    };
    for (const auto& b : buttons) {
        ASSERT_TRUE(Button(b.index)) << b.index;
        EXPECT_EQ(Button(b.index)->toolTip(), b.tip) << b.index;
        if (b.entries.isEmpty()) continue;
        QStringList entries, keys;
        for (QAction* a : Button(b.index)->menu()->actions()) {
            entries.append(a->text());
            keys.append(a->objectName());
        }
        EXPECT_EQ(entries, b.entries) << b.index;
        // The drop-down entries are named after their button: D1 to D3 for Delete, W1 to W3 for
        // Work and S1 to S3 for Stop.
        const QString letter = b.index == 3 ? "D" : b.index == 5 ? "W" : "S";
        EXPECT_EQ(keys, (QStringList{letter + "1", letter + "2", letter + "3"}));
    }
    // Eleven places: eight buttons and three separators.
    EXPECT_EQ(window->findChild<QToolBar*>("Toolbar")->actions().size(), 11);

    QStringList deviceHeaders, layoutHeaders;
    // The header keys are numbered from 1 and the columns from 0, so column 0 shows {F_Main_Gd_1}
    // and column 18 shows {F_Main_Gd_19}.
    for (int k = 1; k <= 19; ++k) deviceHeaders.append(QStringLiteral("{F_Main_Gd_%1}").arg(k));
    for (int k = 1; k <= 11; ++k) layoutHeaders.append(QStringLiteral("{F_Main_Gl_%1}").arg(k));
    for (int k = 0; k < 19; ++k) EXPECT_EQ(Devices()->headerItem()->text(k), deviceHeaders[k]);
    for (int k = 0; k < 11; ++k) EXPECT_EQ(Layouts()->headerItem()->text(k), layoutHeaders[k]);
}

TEST_F(MainTexts, FramesAndPreviewFollowTheWindowAboveItsMinimumSize) {
    ShowWindow();
    for (QSize size : {QSize(1280, 800), QSize(1000, 620)}) {
        window->resize(size);
        // Waiting once lets the resize events run before the size is polled.
        QTest::qWait(0);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return window->size() == size; }, 10s));
        const QSize client = window->centralWidget()->size();
        // The expected rectangles come from Arrange with a 32-pixel toolbar; the lists and the
        // preview picture are compared by geometry() in their parents, and the frames in client
        // coordinates.
        const MainArrangement::Frames f = MainArrangement::Arrange(client, 32);
        EXPECT_EQ(InClient("Toolbar"), QRect(0, 0, client.width(), 32));
        EXPECT_EQ(InClient("FrameDevices"), f.deviceFrame);
        EXPECT_EQ(Child("lvDevices")->geometry(), f.deviceList);
        EXPECT_EQ(InClient("picLayoutPicBack"), f.previewBack);
        EXPECT_EQ(Child("picLayoutPic")->geometry(), f.previewPic);
        EXPECT_EQ(InClient("FrameLayouts"), f.layoutFrame);
        EXPECT_EQ(Child("lvLayouts")->geometry(), f.layoutList);
        // The frames start a quarter toolbar below it; the device frame keeps its width.
        EXPECT_EQ(f.deviceFrame.top(), 40);
        EXPECT_EQ(f.deviceFrame.width(), 408);
        EXPECT_EQ(f.layoutFrame.right(), client.width() - 1);
        EXPECT_EQ(f.previewBack.bottom(), client.height() - 1);
    }
    // Asking for 400x300, below the minimum, leaves the window at 885x527.
    window->resize(400, 300);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return window->size() == QSize(885, 527); }, 10s)) << window->width();
    EXPECT_EQ(window->minimumSize(), QSize(885, 527));
}

TEST_F(MainTexts, AboutBoxShowsNameCopyrightAndVersion) {
    const struct {
        const char* version;
        const char* text;
    } cases[] = {{"1.2.15", "Ver: 1.2.15"}, {"2.0.0", "Ver: 2.0.0"}, {"3.1", "Ver: 3.1.0"}, {"10.20.30", "Ver: 10.20.30"}};
    for (const auto& c : cases) EXPECT_EQ(frmSysInfo::VersionText(c.version), c.text);

    // The application version is saved and restored so that later tests see the value they had.
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("1.2.15");
    std::map<std::string, std::string> shown;
    bool closed = false;
    // The callback runs while the about box is shown modally: it records the label and button
    // texts, keeps a screenshot, clicks OK, and notes whether the box closed.
    dialogtest::OnModal([&](QDialog* box) {
        for (const char* name : {"lblName", "lblCopyright", "lblVer"})
            shown[name] = box->findChild<QLabel*>(name)->text().toStdString();
        shown["cmdOk"] = dialogtest::Button(box, "cmdOk")->text().toStdString();
        testsupport::KeepScreen(*box, "frmSysInfo");
        QTest::mouseClick(dialogtest::Button(box, "cmdOk"), Qt::LeftButton);
        closed = !box->isVisible();
    });
    Action("MenumHelp_About")->trigger();
    // trigger returns only after the modal box has closed, so restoring the version here follows
    // the checks made inside the callback.
    QCoreApplication::setApplicationVersion(version);
    EXPECT_TRUE(closed);
    EXPECT_EQ(shown, (std::map<std::string, std::string>{{"lblName", "Quorvel"},
                                                         {"lblCopyright", gLanguage().S_Copyright()},
                                                         {"lblVer", "Ver: 1.2.15"},
                                                         {"cmdOk", "{G_Ok}"}}));
}

}  // namespace
}  // namespace mainwindowtest

namespace mainwindowtest {
namespace {

// The window as an operator sees it, with the delivered texts: kept for a person to look at
// when asked (QUORVEL_SCREENS).
TEST_F(MainWindowTest, ScreenshotWithDevicesAndLayouts) {
    // The application's own language file replaces the bare keys with the texts that are
    // delivered.
    ASSERT_TRUE(gLanguage().LoadLanguage(QCoreApplication::applicationDirPath().toStdString() + "/Language.ini"));
    mdlMain::gAreaFormat = "0.00";
    const struct {
        int16_t bh;
        const char* name;
        float width, height;
        const char* printer;
    } devices[] = {{1, "Studio 10x15", 6, 4, ""}, {2, "Lab roll 8in", 8, 120, ""}, {3, "Proof A4", 8.25f, 11.7f, "QuorvelPDF"}};
    std::vector<int32_t> ids;
    for (const auto& d : devices) {
        // Devices with a printer get an empty output path; the others write to the fixture's
        // output folder.
        clsDevice device = jobfixture::ImageDevice(300, d.width, d.height, d.printer[0] ? "" : folder.OutPath());
        device.Bh = d.bh;
        device.Name = d.name;
        device.Printer = d.printer;
        device.InPath = "/srv/photos/incoming/" + std::to_string(d.bh) + "/";
        // Only the roll device, with bh 2, cuts automatically in width and height.
        device.WidthAutoCut = d.bh == 2;
        device.HeightAutoCut = d.bh == 2;
        device.Center = true;
        ids.push_back(folder.AddDevice(device));
    }
    // Six layouts of the first device get these states, including an error text; n runs from 1 to
    // 6, so the names end in -1 to -6, the picture counts are 3 to 18, and the areas grow by 20.5
    // and 22.25 per step.
    const char* states[] = {"2", "2", "5", "1", "6", "Save Err! -5"};
    int n = 0;
    std::vector<int32_t> layouts;
    for (const char* state : states) {
        clsLayout l = jobfixture::LayoutOf(ids[0], jobfixture::ImageDevice(300, 6, 4, folder.OutPath()), "(1)240305-" + std::to_string(++n));
        l.State = state;
        l.PicNum = static_cast<int16_t>(n * 3);
        l.PicInchArea = 20.5f * n;
        l.PicInchAreaN = 22.25f * n;
        l.LayoutInchArea = 24;
        // Only layouts in state "2" get a final picture file in the output folder.
        if (std::string(state) == "2") l.FinallyPicPathFileName = folder.OutPath() + l.Name + ".Jpg";
        layouts.push_back(folder.AddLayout(l));
    }
    std::filesystem::create_directories(folder.DataPath() + "/Layout");
    QImage sheet(600, 400, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QPainter p(&sheet);
        const QColor colours[] = {QColor(200, 80, 60), QColor(60, 120, 200), QColor(80, 170, 90), QColor(220, 180, 60)};
        // The four rectangles form a 2x2 grid of 285x185 with 10-pixel margins; for i = 3 the
        // rectangle starts at (305, 205).
        for (int i = 0; i < 4; ++i) p.fillRect(QRect(10 + (i % 2) * 295, 10 + (i / 2) * 195, 285, 185), colours[i]);
    }
    // The picture is saved under Layout with the layout id as its file name and no extension,
    // which is where the preview looks for it.
    ASSERT_TRUE(sheet.save(QString::fromStdString(folder.DataPath() + "/Layout/" + std::to_string(layouts[0])), "JPG"));
    Load();
    ShowWindow();
    // Selecting the first layout makes the preview show the sheet, which HasLayoutImage then
    // confirms.
    SelectLayoutRow(layouts[0]);
    QTest::qWait(0);
    testsupport::KeepScreen(*window, "frmMainNew-1280x800");
    EXPECT_TRUE(window->HasLayoutImage());
}

}  // namespace
}  // namespace mainwindowtest
