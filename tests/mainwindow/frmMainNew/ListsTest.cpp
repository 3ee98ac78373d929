// The main window's lists as the operator sees them: rows written from the records, state
// icons, the preview of the clicked layout, and the size columns after a change of unit.
#include <QDir>
#include <QTest>
#include <QToolButton>

#include <filesystem>

#include "MainWindowFixture.h"
#include "mainwindow/LayoutPreviewBox.h"
#include "mainwindow/MainArrangement.h"
#include "mainwindow/MainIcons.h"
#include "mainwindow/MainListTexts.h"

namespace mainwindowtest {
namespace {

class MainLists : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        clsDevice d = jobfixture::ImageDevice(300, 8.25f, 10, folder.OutPath());
        d.Bh = 3;
        d.Name = "Studio";
        d.HeightAutoCut = true;
        d.Center = true;
        d.InPath = "/pics/in/";
        device = folder.AddDevice(d);
        empty = AddImageDevice(4);
        for (const char* state : {"1", "2", "3", "5", "6", "", "Save Err! -5"}) layouts.push_back(AddLayout(device, "L", state));
    }
    LayoutPreviewBox* Preview() const { return window->findChild<LayoutPreviewBox*>("picLayoutPic"); }
    // Writes a one-colour thumbnail for the layout, as the workbench leaves it.
    void WriteThumbnail(int32_t layoutId, QSize size, QColor colour) {
        std::filesystem::create_directories(folder.DataPath() + "/Layout");
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(QString::fromStdString(folder.DataPath() + "/Layout/" + std::to_string(layoutId)), "JPG", 95));
    }
    static bool Near(QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 && std::abs(a.blue() - b.blue()) < 12;
    }
    Strings RowTexts(QTreeWidgetItem* row) const {
        Strings texts;
        for (int i = 0; i < row->columnCount(); ++i) texts.push_back(row->text(i).toStdString());
        return texts;
    }

    int32_t device = 0, empty = 0;
    std::vector<int32_t> layouts;
};

TEST_F(MainLists, RowsAreWrittenFromTheRecordsWithTheirStateIcons) {
    for (int16_t unit : {0, 1}) {
        mdlMain::gLenUnit = unit;
        mdlMain::gAreaFormat = unit == 0 ? "0.00" : "0.000";
        window.reset();
        Load();
        QTreeWidgetItem* row = Devices()->topLevelItem(0);
        ASSERT_EQ(Devices()->columnCount(), 19);
        EXPECT_EQ(row->data(0, Qt::UserRole).toInt(), device);
        const auto expectedDevice = MainListTexts::DeviceRow(*window->Devices()->GetDeviceById(device), unit);
        EXPECT_EQ(RowTexts(row), Strings(expectedDevice.begin(), expectedDevice.end()));
        EXPECT_EQ(row->text(4).toStdString(), unit == 0 ? "8.25" : "21");

        ASSERT_EQ(Layouts()->topLevelItemCount(), static_cast<int>(layouts.size()));
        for (std::size_t i = 0; i < layouts.size(); ++i) {
            QTreeWidgetItem* l = Layouts()->topLevelItem(static_cast<int>(i));
            EXPECT_EQ(l->data(0, Qt::UserRole).toInt(), layouts[i]);
            const auto record = window->Layouts()->GetLayoutById(layouts[i]);
            const auto expected = MainListTexts::LayoutRow(*record, unit, mdlMain::gAreaFormat);
            EXPECT_EQ(RowTexts(l), Strings(expected.begin(), expected.end()));
            const QImage icon = l->icon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
            const QImage drawn = MainIcons::StatePixmap(MainListTexts::StateIcon(record->State)).toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(icon, drawn) << record->State;
        }
    }
    // Six different pictures.
    for (int a = 1; a <= 6; ++a)
        for (int b = a + 1; b <= 6; ++b) EXPECT_NE(MainIcons::StatePixmap(a).toImage(), MainIcons::StatePixmap(b).toImage());
}

TEST_F(MainLists, UnitChangeRewritesTheSizesFromTheRecords) {
    Load();
    const auto widths = [this] {
        return Strings{Devices()->topLevelItem(0)->text(4).toStdString(), Layouts()->topLevelItem(0)->text(7).toStdString()};
    };
    EXPECT_EQ(widths(), (Strings{"8.25", "4"}));
    mdlMain::gLenUnit = 1;
    window->RefreshUnitsShow();
    EXPECT_EQ(widths(), (Strings{"21", "10.2"}));
    EXPECT_EQ(Devices()->topLevelItem(0)->text(5).toStdString(), "25.4");
    EXPECT_EQ(Layouts()->topLevelItem(0)->text(8).toStdString(), "7.6");
    EXPECT_EQ(window->ShowUnit(), 1);
    window->RefreshUnitsShow();  // the same unit again: nothing changes
    EXPECT_EQ(widths(), (Strings{"21", "10.2"}));
    mdlMain::gLenUnit = 0;
    window->RefreshUnitsShow();
    EXPECT_EQ(widths(), (Strings{"8.25", "4"}));  // not 8.3: the record's value, not the text's
}

// Every column is at least as wide as the list's own measure of its cells asks (up to the
// limit of 400 pixels): after the fill, and after one row is written again.
TEST_F(MainWindowTest, ColumnsFitTheWidestCellOfTheirRows) {
    const int32_t dev = AddImageDevice(1);
    // Fewer letters may be the wider text; equal texts follow each other.
    for (const char* name : {"iiiiiiiiiiiiiiiiiiiiiiiiiiiiii", "WWWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWWWWW", "Mid name", "l"})
        AddLayout(dev, name);
    AddLayout(dev, "short", "Save Err! -5, the worker's text of an error");
    const auto fits = [](QTreeWidget* list) {
        std::vector<int> narrow;
        const QAbstractItemView* view = list;
        for (int i = 0; i < list->columnCount(); ++i)
            if (list->columnWidth(i) < std::min(view->sizeHintForColumn(i), 400)) narrow.push_back(i);
        return narrow;
    };
    Load();
    EXPECT_EQ(fits(Devices()), std::vector<int>{});
    EXPECT_EQ(fits(Layouts()), std::vector<int>{});
    const int nameWidth = Layouts()->columnWidth(0);
    // One row written again with a wider name: the column follows it, and only it.
    const int32_t last = Layouts()->topLevelItem(5)->data(0, Qt::UserRole).toInt();
    ASSERT_TRUE(window->LoadOldLayout(last));
    window->CurLayout()->Name = "WWWWWWWWWWWWWWWWWWWWWWWWW";
    ASSERT_TRUE(window->SaveCurLayout());
    EXPECT_GT(Layouts()->columnWidth(0), nameWidth);
    EXPECT_EQ(fits(Layouts()), std::vector<int>{});
    ASSERT_TRUE(window->SetDeviceState(dev, 1));
    EXPECT_EQ(fits(Devices()), std::vector<int>{});
}

TEST_F(MainLists, ThumbnailsAreFittedIntoThePreview) {
    const struct {
        QSize size;
        QColor colour;
    } thumbnails[] = {{{300, 200}, Qt::red}, {{200, 300}, Qt::blue}, {{240, 240}, Qt::darkGreen}};
    for (std::size_t i = 0; i < std::size(thumbnails); ++i) WriteThumbnail(layouts[i], thumbnails[i].size, thumbnails[i].colour);
    Load();
    ShowWindow();
    const QColor base = Preview()->palette().color(QPalette::Base);
    for (std::size_t i = 0; i < std::size(thumbnails); ++i) {
        SelectLayoutRow(layouts[i]);
        ASSERT_TRUE(window->HasLayoutImage());
        const QImage& canvas = Preview()->Canvas();
        ASSERT_EQ(canvas.size(), Preview()->size());
        const QRect drawn = MainArrangement::ThumbnailRect(thumbnails[i].size, Preview()->size());
        EXPECT_TRUE(Near(canvas.pixelColor(drawn.center()), thumbnails[i].colour)) << i;
        EXPECT_TRUE(Near(canvas.pixelColor(drawn.topLeft() + QPoint(2, 2)), thumbnails[i].colour)) << i;
        // Beside a landscape picture (above it) and a portrait one (left of it) the box is empty.
        if (drawn.top() > 2) {
            EXPECT_TRUE(Near(canvas.pixelColor(drawn.center().x(), drawn.top() - 2), base)) << i;
        }
        if (drawn.left() > 2) {
            EXPECT_TRUE(Near(canvas.pixelColor(drawn.left() - 2, drawn.center().y()), base)) << i;
        }
    }
    EXPECT_EQ(MainArrangement::ThumbnailRect({240, 240}, Preview()->size()), Preview()->rect());

    // A layout without a thumbnail leaves the last drawing, while the current layout follows.
    const QImage before = Preview()->Canvas();
    SelectLayoutRow(layouts[3]);
    EXPECT_FALSE(window->HasLayoutImage());
    EXPECT_EQ(Preview()->Canvas(), before);
    EXPECT_EQ(window->CurLayout()->LayoutId, layouts[3]);
    EXPECT_TRUE(Action("MenuLayouts_Work")->isEnabled());  // the clicked layout is stopped

    // A device without layouts empties the list and the preview.
    SelectDeviceRow(1);
    EXPECT_EQ(Layouts()->topLevelItemCount(), 0);
    QImage blank(Preview()->size(), QImage::Format_RGB32);
    blank.fill(base);
    EXPECT_EQ(Preview()->Canvas(), blank);
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

TEST_F(MainLists, ClickOnALayoutThatIsGoneShowsAnErrorAndDisablesItsCommands) {
    Load();
    SelectLayoutRow(layouts[3]);
    ASSERT_TRUE(Action("MenuLayouts_Work")->isEnabled());
    ASSERT_TRUE(window->Layouts()->DelLayout(layouts[3]));  // the row stays behind
    SelectLayoutRow(layouts[3]);
    EXPECT_EQ(messages, (Strings{"err:{F_Main_unFindLayout}"}));
    EXPECT_EQ(window->CurLayout(), nullptr);
    for (const char* name : {"MenuLayouts_Edit", "MenuLayouts_Work", "MenuLayouts_Stop", "MenuLayouts_Del"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    // The other rows can still be sent or deleted together.
    for (const char* name : {"MenuLayouts_WorkAll", "MenuLayouts_DelAllPicHaveSave"}) EXPECT_TRUE(Action(name)->isEnabled()) << name;
    messages.clear();
    Button(1)->click();
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    EXPECT_EQ(window->Tag(), "1");
}

}  // namespace
}  // namespace mainwindowtest
