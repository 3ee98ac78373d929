/*
 * Tests the stored-layout browser against a loaded main window, with a fake workbench reached
 * through the global mdlMain::gTypesettingForm. The fixture stores layouts on two devices and
 * writes a solid-colour JPEG preview for three of them under the data folder, named by layout id.
 * Each test opens the browser, reads its rows and preview pixels, and clicks Edit. Edit either
 * refuses with one message, keeping the browser open and the workbench without calls, or clears
 * the sheet, changes the device and loads the selected layout in that order, each step recorded in
 * the workbench's calls. A last test checks the pure placement of a preview in its box.
 */
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>

#include "mainwindow/OldLayoutView.h"
#include "mainwindow/frmMainNew/MainWindowFixture.h"
#include "mainwindow/frmOldLayoutView.h"
#include "model/clsLayouts.h"
#include "workbench/TypesettingForm.h"

namespace mainwindowtest {
namespace {

// The open workbench as the browser sees it: its sheet state is set by the test, and its calls
// are recorded.
class TestWorkbench : public QDialog, public TypesettingForm {
public:
    int16_t CurDeviceIdx() const override { return deviceIdx; }
    bool PaperIsEmpty() const override { return empty; }
    bool PaperIsDirty() const override { return dirty; }
    // The onClear hook lets a test change a layout's state in the middle of Edit, after the sheet
    // is cleared and before the layout is loaded.
    void ClearPaper(bool ask) override {
        calls.push_back(ask ? "ClearPaper(ask)" : "ClearPaper");
        if (onClear) onClear();
    }
    void LoadPicList(const std::string&) override {}
    // Records the layout the main window holds as current at the moment of the load, with its
    // state, so a check can see both that the main window switched to the chosen layout and what
    // state it then had; "none" when there is no current layout.
    void LoadOldLayout() override {
        const auto cur = gMainForm->CurLayout();
        calls.push_back("LoadOldLayout " + (cur ? std::to_string(cur->LayoutId) + " " + cur->State : "none"));
    }
    // Always reports success, so a refusal that follows it comes from the main window and not from
    // the device change.
    void ChangeDevice(int16_t idx, bool& ok) override {
        calls.push_back("ChangeDevice " + std::to_string(idx));
        ok = true;
    }
    std::string GetCurDeviceInPath() const override { return {}; }
    bool AddLsJl(const std::string&) override { return true; }

    // The browser lists the layouts of the device at this index: 0 the first device's three, 1 the
    // second device's one. The defaults, an empty and unchanged sheet, give Edit nothing to lose.
    int16_t deviceIdx = 0;
    bool empty = true, dirty = false;
    std::function<void()> onClear;
    Strings calls;
};

// Two devices; the first has three stored layouts with previews of different shapes and
// colours, the second one layout stored between them.
class LayoutView : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        first = AddImageDevice(1, "/pics/one/");
        second = AddImageDevice(2, "/pics/two/");
        oldest = AddLayout(first, "(1)240305-1");
        other = AddLayout(second, "(2)240305-1");
        middle = AddLayout(first, "(1)240305-2");
        newest = AddLayout(first, "(1)240305-3", "5");
        // Makes the second column predictable from the id alone, so Row can build the expected
        // text: layout 3 shows 13.
        ASSERT_TRUE(folder.Db().Execute("UPDATE Layouts SET PicNum=LayoutId+10"));
        Preview(oldest, QSize(300, 300), Qt::blue);
        Preview(middle, QSize(100, 300), Qt::green);
        Preview(newest, QSize(600, 300), Qt::red);
        Load();
        // Set after Load, so the browser opened by each test sees this fixture's workbench.
        mdlMain::gTypesettingForm = &workbench;
    }
    void TearDown() override {
        // The browser goes first, then the global pointer, then the base fixture tears down the
        // main window.
        view.reset();
        mdlMain::gTypesettingForm = nullptr;
        MainWindowTest::TearDown();
    }
    // The file has no extension, so the format is named explicitly; the low quality of 30 shifts
    // the colours, which is why pixels are compared with Near.
    void Preview(int32_t layoutId, QSize size, QColor colour) {
        std::filesystem::create_directories(folder.DataPath() + "/Layout");
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(folder.DataPath() + "/Layout/" + std::to_string(layoutId)), "JPG", 30));
    }
    void Open() {
        // Replaces any earlier browser, so a second Open builds a fresh one that reads the
        // workbench's device index again.
        view = std::make_unique<frmOldLayoutView>();
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    Strings Rows() const {
        Strings out;
        for (int i = 0; i < view->lvOldLayouts()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = view->lvOldLayouts()->topLevelItem(i);
            // Each row reads as id:name:second column, the id taken from the row's user data.
            out.push_back(std::to_string(row->data(0, Qt::UserRole).toInt()) + ":" + row->text(0).toStdString() + ":" +
                          row->text(1).toStdString());
        }
        return out;
    }
    std::string Row(int32_t id) const {
        return std::to_string(id) + ":" + window->Layouts()->GetLayoutById(id)->Name + ":" + std::to_string(id + 10);
    }
    // Clicks the centre of the row as an operator would, so the browser's own selection handling
    // redraws the preview; fails the test when no row carries the id.
    void SelectRow(int32_t id) {
        QTreeWidget* list = view->lvOldLayouts();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->data(0, Qt::UserRole).toInt() == id) {
                const QRect place = list->visualItemRect(list->topLevelItem(i));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
                return;
            }
        FAIL() << "no row " << id;
    }
    QColor Shown(QPoint at) const { return view->picLayoutPic()->Canvas().pixelColor(at); }
    void Edit() { QTest::mouseClick(view->findChild<QPushButton*>("cmdEdit"), Qt::LeftButton); }
    // Each channel may differ by under 40, enough to absorb the JPEG's shift of a solid colour.
    static bool Near(QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
    }

    int32_t first = 0, second = 0, oldest = 0, other = 0, middle = 0, newest = 0;
    TestWorkbench workbench;
    std::unique_ptr<frmOldLayoutView> view;
};

TEST_F(LayoutView, TheDevicesLayoutsNewestFirstWithThePreviewOfTheFirst) {
    Open();
    // The newest layout, added last, is listed first, and the first row is made current, so its
    // red preview is what the box shows.
    EXPECT_EQ(Rows(), (Strings{Row(newest), Row(middle), Row(oldest)}));
    EXPECT_EQ(view->lvOldLayouts()->currentItem(), view->lvOldLayouts()->topLevelItem(0));
    EXPECT_EQ(view->windowTitle(), "{F_OldLayoutView_Caption}");
    EXPECT_EQ(view->lvOldLayouts()->headerItem()->text(0), "{F_Main_Gl_1}");
    EXPECT_EQ(view->lvOldLayouts()->headerItem()->text(1), "{F_Main_Gl_3}");
    // A 2:1 preview in the 400 x 439 box: 400 x 200 at top 120.
    ASSERT_EQ(view->picLayoutPic()->size(), QSize(400, 439));
    // The band covers rows 120 to 319, so the centre at 219 and a point near the left edge at 125
    // are red, while 110 above it and 325 below it are not.
    EXPECT_TRUE(Near(Shown({200, 219}), Qt::red));
    EXPECT_TRUE(Near(Shown({5, 125}), Qt::red));
    EXPECT_FALSE(Near(Shown({200, 110}), Qt::red));
    EXPECT_FALSE(Near(Shown({200, 325}), Qt::red));

    // A screenshot is saved only when the screenshot environment variable names a folder.
    if (const QByteArray shots = qgetenv("QUORVEL_SCREENS"); !shots.isEmpty())
        view->grab().save(QString::fromUtf8(shots) + "/frmOldLayoutView.png");

    SelectRow(middle);  // 1:3, full height, centred
    EXPECT_TRUE(Near(Shown({200, 5}), Qt::green));
    // The 1:3 preview is 146 wide (439 / 3 rounded) and starts at x 127, so x 100 lies outside it.
    EXPECT_FALSE(Near(Shown({100, 219}), Qt::green));
    SelectRow(oldest);  // square: the whole box
    EXPECT_TRUE(Near(Shown({2, 2}), Qt::blue));
    EXPECT_TRUE(Near(Shown({397, 436}), Qt::blue));

    // The next Open lists only the second device's single layout.
    workbench.deviceIdx = 1;
    Open();
    EXPECT_EQ(Rows(), (Strings{Row(other)}));
}

TEST_F(LayoutView, ALayoutWithoutAReadablePreviewShowsAnEmptyBox) {
    std::filesystem::remove(folder.DataPath() + "/Layout/" + std::to_string(middle));
    ASSERT_TRUE(testsupport::WriteFile(folder.DataPath() + "/Layout/" + std::to_string(oldest), "not a picture"));
    Open();
    // A removed preview file and one that is not a picture both leave the box in the palette's
    // Base colour.
    const QColor empty = view->picLayoutPic()->palette().color(QPalette::Base);
    for (int32_t id : {middle, oldest}) {
        SelectRow(id);
        EXPECT_EQ(Shown({200, 219}), empty) << id;
    }
}

TEST_F(LayoutView, ADeviceWithoutLayouts) {
    // With every layout of the first device deleted, the browser has nothing to select.
    for (int32_t id : {oldest, middle, newest}) ASSERT_TRUE(window->Layouts()->DelLayout(id));
    Open();
    EXPECT_EQ(Rows(), Strings{});
    EXPECT_EQ(Shown({200, 219}), view->picLayoutPic()->palette().color(QPalette::Base));
    Edit();
    EXPECT_EQ(messages, (Strings{"info:{F_OldLayoutView_SelectLayout}"}));
}

// Each refusal of Edit leaves the browser open and the workbench untouched.
TEST_F(LayoutView, EditRefusals) {
    // Each case resets the workbench and messages and opens a fresh browser before prepare runs,
    // so its changes land on the open browser; the unsaved-sheet case clears the selection too and
    // still gets the sheet message, which shows the sheet is checked first.
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::string message;
    } cases[] = {
        {"unsaved sheet, before the selection is looked at",
         [this] {
             workbench.empty = false, workbench.dirty = true;
             view->lvOldLayouts()->clearSelection();
         },
         "err:{F_OldLayoutView_AllowedEdit}"},
        {"no row selected", [this] { view->lvOldLayouts()->clearSelection(); },
         "info:{F_OldLayoutView_SelectLayout}"},
        {"working", [this] { window->Layouts()->GetLayoutById(newest)->State = "3"; },
         "info:{F_OldLayoutView_IsSaveing}"},
        {"waiting, its job not withdrawn",
         [this] { window->Layouts()->GetLayoutById(newest)->State = "4"; },
         "info:{F_OldLayoutView_IsStoping}"},
        {"layout gone (last: it stays gone)", [this] { ASSERT_TRUE(window->Layouts()->DelLayout(newest)); },
         "err:{F_OldLayoutView_GetLayoutErr}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        workbench.empty = true, workbench.dirty = false;
        workbench.calls.clear();
        messages.clear();
        Open();
        c.prepare();
        Edit();
        EXPECT_EQ(messages, Strings{c.message});
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(workbench.calls, Strings{});
    }
}

TEST_F(LayoutView, EditReopensTheSelectedLayoutInTheWorkbench) {
    workbench.dirty = true;  // changed, but empty: nothing to lose
    Open();
    SelectRow(middle);
    Edit();
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    // The sheet is cleared without asking, and the layout reaches the load as current with its
    // stored state 1.
    EXPECT_EQ(workbench.calls, (Strings{"ClearPaper", "ChangeDevice -1", "LoadOldLayout " + std::to_string(middle) + " 1"}));
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->result(), QDialog::Accepted);
}

TEST_F(LayoutView, AWaitingLayoutIsWithdrawnAndReopenedInTheSameClick) {
    // Without the save timer the queued job is never taken, so the layout stays in state 4 until
    // Edit acts on it.
    Timer("TimerSave")->stop();  // the job stays waiting
    ASSERT_TRUE(window->Devices()->SetDeviceStateById(first, 1));
    ASSERT_EQ(window->SavePic(newest, first), MainForm::Sent::Queued);
    ASSERT_EQ(window->Layouts()->GetLayoutById(newest)->State, "4");
    Open();
    Edit();
    // Edit takes the waiting job back and stores state 5 before the load, which sees the layout in
    // that state.
    EXPECT_TRUE(window->ObjSave()->IsEmpty());
    EXPECT_EQ(Stored(newest, "State"), "5");
    EXPECT_EQ(workbench.calls, (Strings{"ClearPaper", "ChangeDevice -1", "LoadOldLayout " + std::to_string(newest) + " 5"}));
    EXPECT_FALSE(view->isVisible());
}

// The job timer may change a state while the sheet is cleared: the main window then refuses,
// the workbench keeps its fresh empty layout and the browser stays open.
TEST_F(LayoutView, AMainWindowRefusalKeepsTheBrowserOpen) {
    Open();
    // Setting the state to 3 while the sheet is cleared makes the main window refuse after the
    // device change, so no load is recorded.
    workbench.onClear = [this] { window->Layouts()->GetLayoutById(newest)->State = "3"; };
    Edit();
    EXPECT_EQ(messages, (Strings{"info:{F_Main_AllowedEditLayoutAgain}"}));
    EXPECT_EQ(workbench.calls, (Strings{"ClearPaper", "ChangeDevice -1"}));
    EXPECT_TRUE(view->isVisible());
}

TEST(LayoutViewPlace, ThePreviewsLongerSideFillsTheBox) {
    const struct {
        QSize picture, box;
        QRect place;
    } cases[] = {
        {{600, 300}, {400, 439}, {0, 120, 400, 200}},   // 119.5 rounds to the even 120
        {{300, 300}, {400, 439}, {0, 0, 400, 439}},     // a square one is stretched to the box
        {{300, 600}, {400, 439}, {90, 0, 220, 439}},    // 219.5 -> 220; (400 - 220) / 2
        {{1000, 701}, {600, 600}, {0, 90, 600, 421}},   // 420.6 -> 421; 89.5 -> 90
        {{750, 1000}, {600, 600}, {75, 0, 450, 600}},
        {{0, 10}, {400, 439}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OldLayoutView::ThumbnailPlace(c.picture, c.box), c.place) << c.picture.width() << "x" << c.picture.height();
}

}  // namespace
}  // namespace mainwindowtest
