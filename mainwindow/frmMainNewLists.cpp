// The device and layout lists: rows carry their record's id and are written whole from the
// record; the preview shows the thumbnail of the layout last clicked.
#include "mainwindow/frmMainNew.h"

#include <QImageReader>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTreeWidget>

#include <vector>

#include "core/clsLanguage.h"
#include "core/clsPath.h"
#include "core/mdlMain.h"
#include "core/mdlMainMsg.h"
#include "core/mdlMainTypesetting.h"
#include "mainwindow/LayoutFailure.h"
#include "mainwindow/LayoutPreviewBox.h"
#include "mainwindow/ListColumnFit.h"
#include "mainwindow/MainArrangement.h"
#include "mainwindow/MainIcons.h"
#include "mainwindow/MainListTexts.h"
#include "model/clsDevices.h"
#include "model/clsLayouts.h"

namespace {

template <std::size_t N>
void WriteRow(QTreeWidgetItem* row, const std::array<std::string, N>& texts) {
    for (std::size_t i = 0; i < N; ++i) row->setText(static_cast<int>(i), QString::fromStdString(texts[i]));
}

const QIcon& StateIcon(int index) {
    static const QIcon icons[MainIcons::kStateIconCount] = {
        QIcon(MainIcons::StatePixmap(1)), QIcon(MainIcons::StatePixmap(2)), QIcon(MainIcons::StatePixmap(3)),
        QIcon(MainIcons::StatePixmap(4)), QIcon(MainIcons::StatePixmap(5)), QIcon(MainIcons::StatePixmap(6))};
    return icons[index - 1];
}

// The state cell's tooltip: a failed job's text with its lines as they are, then what the last job
// may have output, wrapped at the tooltip's width.
QString StateTip(const clsLayout& l, bool printer) {
    QString tip;
    if (const std::string failure = LayoutFailure::FailureText(l.State); !failure.empty())
        tip = Qt::convertFromPlainText(QString::fromStdString(failure));
    if (const std::string note = LayoutFailure::UnconfirmedText(l, printer); !note.empty())
        tip += QLatin1String("<p>") + QString::fromStdString(note).toHtmlEscaped() + QLatin1String("</p>");
    if (const std::string notice = LayoutFailure::NoticeText(l); !notice.empty())
        tip += Qt::convertFromPlainText(QString::fromStdString(notice));
    return tip;
}

}  // namespace

QTreeWidgetItem* frmMainNew::SelectedRow(QTreeWidget* list) {
    QTreeWidgetItem* row = list->currentItem();
    return row && row->isSelected() ? row : nullptr;
}

int32_t frmMainNew::RowId(const QTreeWidgetItem* row) { return row ? row->data(0, Qt::UserRole).toInt() : 0; }

QTreeWidgetItem* frmMainNew::RowById(QTreeWidget* list, int32_t id) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (RowId(list->topLevelItem(i)) == id) return list->topLevelItem(i);
    return nullptr;
}

bool frmMainNew::SelectRowAfterFill(QTreeWidget* list, int32_t Before) {
    if (SelectedRow(list) || list->topLevelItemCount() == 0) return false;
    QTreeWidgetItem* row = Before != 0 ? RowById(list, Before) : nullptr;
    if (!row) row = list->topLevelItem(0);
    list->setCurrentItem(row);  // a single-selection list selects its current row too
    row->setSelected(true);
    return true;
}

// ---- Device rows ----

void frmMainNew::FillDeviceItem(QTreeWidgetItem* row, const clsDevice& dev) {
    WriteRow(row, MainListTexts::DeviceRow(dev, mdlMain::gLenUnit));
    // A device's state changes while the window is open: the row written is shown uncut.
    ListColumnFit::ToRow(lvDevices, row);
}

void frmMainNew::FillDevicesList() {
    // Rows are made first and added in one step, and the columns fitted once to all of them.
    QList<QTreeWidgetItem*> rows;
    const auto& all = m_Devices->AllDevices();
    for (std::size_t i = 0; i < all.Count(); ++i) {
        const clsDevice& dev = *all.At(i);
        auto* row = new QTreeWidgetItem;
        row->setData(0, Qt::UserRole, dev.DeviceId);
        WriteRow(row, MainListTexts::DeviceRow(dev, mdlMain::gLenUnit));
        rows.append(row);
    }
    lvDevices->addTopLevelItems(rows);
    ListColumnFit::ToRows(lvDevices);
    if (rows.isEmpty()) return;
    UpdateDeviceMenus();
    // The first row is the selected one, so the layouts of a device show at once. The load
    // lists them next itself: the window does not follow this selection as well.
    const QSignalBlocker quiet(lvDevices);
    SelectRowAfterFill(lvDevices, 0);
}

void frmMainNew::AddDeviceToList(const clsDevice& dev) {
    const int32_t before = RowId(SelectedRow(lvDevices));
    auto* row = new QTreeWidgetItem(lvDevices);
    row->setData(0, Qt::UserRole, dev.DeviceId);
    FillDeviceItem(row, dev);
    if (lvDevices->topLevelItemCount() == 1) UpdateDeviceMenus();
    FollowDevicesFill(before);
}

void frmMainNew::FollowDevicesFill(int32_t Before) {
    SelectRowAfterFill(lvDevices, Before);  // the window follows the new selection as it moves
    m_FollowedDeviceClick = 0;              // no mouse press made it
    // Without a device left the layout list and the preview are emptied as well.
    QTreeWidgetItem* row = SelectedRow(lvDevices);
    if (RowId(row) != m_ListedDeviceId) lvDevices_ItemClick(row);
}

void frmMainNew::UpdateSelectedDeviceInList(const clsDevice& dev) {
    if (QTreeWidgetItem* row = SelectedRow(lvDevices)) FillDeviceItem(row, dev);
}

// ---- Layout rows ----

void frmMainNew::FillLayoutsList() {
    const int32_t before = RowId(SelectedRow(lvLayouts));
    lvLayouts->clear();  // reports no change of the current row
    m_FollowedLayoutId = 0;
    QTreeWidgetItem* device = SelectedRow(lvDevices);
    m_ListedDeviceId = device && m_Layouts ? RowId(device) : 0;
    if (!device || !m_Layouts) return;
    const int32_t deviceId = RowId(device);
    // Rows are made first and added in one step: one insertion instead of one per layout.
    QList<QTreeWidgetItem*> rows;
    const auto& all = m_Layouts->AllLayouts();
    for (std::size_t i = 0; i < all.Count(); ++i) {
        const clsLayout& l = *all.At(i);
        if (l.DeviceId != deviceId) continue;
        auto* row = new QTreeWidgetItem;
        row->setData(0, Qt::UserRole, l.LayoutId);
        WriteLayoutRow(row, l);
        rows.append(row);
    }
    lvLayouts->addTopLevelItems(rows);
    ListColumnFit::ToRows(lvLayouts);
    // Followed by the caller's click on the selected row, as the activation step makes it.
    const QSignalBlocker quiet(lvLayouts);
    SelectRowAfterFill(lvLayouts, before);
}

void frmMainNew::AddLayoutToList(const clsLayout& l) {
    auto* row = new QTreeWidgetItem(lvLayouts);
    row->setData(0, Qt::UserRole, l.LayoutId);
    FillLayoutItem(row, l);
    // The first row of an empty list becomes the selected one. While the workbench is open it
    // owns the current layout: the window follows the row once it is active again.
    const QSignalBlocker quiet(lvLayouts);
    if (SelectRowAfterFill(lvLayouts, 0) && !mdlMain::gTypesettingForm) lvLayouts_ItemClick(SelectedRow(lvLayouts));
}

void frmMainNew::UpdateLayoutInList(const clsLayout& l) {
    if (QTreeWidgetItem* row = RowById(lvLayouts, l.LayoutId)) FillLayoutItem(row, l);
}

void frmMainNew::WriteLayoutRow(QTreeWidgetItem* row, const clsLayout& l) {
    WriteRow(row, MainListTexts::LayoutRow(l, mdlMain::gLenUnit, mdlMain::gAreaFormat));
    // The state cell cuts a failed job's text at the column's edge: its tooltip shows it whole.
    row->setToolTip(MainListTexts::kLayoutStateColumn, StateTip(l, m_Devices && m_Devices->IsPrinterLayout(l)));
    SetLayoutItemIcon(row, l.State);
}

void frmMainNew::FillLayoutItem(QTreeWidgetItem* row, const clsLayout& l) {
    WriteLayoutRow(row, l);
    // A state or a sheet file written by a progress report may be longer than the column.
    ListColumnFit::ToRow(lvLayouts, row);
    if (row == SelectedRow(lvLayouts)) UpdateMenus();
}

void frmMainNew::SetLayoutItemIcon(QTreeWidgetItem* row, const std::string& State) {
    if (row) row->setIcon(0, StateIcon(MainListTexts::StateIcon(State)));
}

// ---- Clicks ----

void frmMainNew::lvDevices_ItemClick(QTreeWidgetItem* /*item*/) {
    FillLayoutsList();
    RefreshAfterActivation();
    if (lvLayouts->topLevelItemCount() == 0) {
        FreeCurImage();
        ClearPreview();
    }
    RebuildNewLayoutDeviceMenu();
    UpdateMenus();
}

void frmMainNew::lvLayouts_ItemClick(QTreeWidgetItem* item) {
    m_FollowedLayoutId = RowId(item);
    m_CurLayout = m_Layouts ? m_Layouts->GetLayoutById(RowId(item)) : nullptr;
    if (!m_CurLayout) {
        mdlMain::ShowErr(gLanguage().F_Main_unFindLayout());
    } else {
        LoadLayoutThumbnail(m_CurLayout->LayoutId);
        DrawLayoutThumbnail();
    }
    UpdateMenus();
}

void frmMainNew::FollowDeviceRow() {
    if (m_Unloaded || !m_Devices || !m_Layouts) return;
    QTreeWidgetItem* row = SelectedRow(lvDevices);
    if (RowId(row) == m_ListedDeviceId) return;
    lvDevices_ItemClick(row);
    m_FollowedDeviceClick = RowId(row);
}

void frmMainNew::FollowLayoutRow() {
    if (m_Unloaded || !m_Layouts) return;
    QTreeWidgetItem* row = SelectedRow(lvLayouts);
    const int32_t id = RowId(row);
    if (id == m_FollowedLayoutId) return;
    m_FollowedLayoutId = id;
    m_FollowedLayoutClick = id;
    // Without a selected row the commands of one layout have nothing to act on.
    if (row)
        lvLayouts_ItemClick(row);
    else
        UpdateMenus();
}

// ---- Preview ----

void frmMainNew::FreeCurImage() { m_LayoutImage = QImage(); }

void frmMainNew::ClearPreview() { picLayoutPic->Clear(); }

void frmMainNew::LoadLayoutThumbnail(int32_t LayoutId) {
    m_LayoutImage = QImage();
    // The thumbnail file has no extension: the reader goes by its content.
    QImageReader reader(QString::fromStdString(gPath().MyDataPath() + "/Layout/" + std::to_string(LayoutId)));
    reader.setDecideFormatFromContent(true);
    QImage picture;
    if (reader.read(&picture)) m_LayoutImage = picture;
}

void frmMainNew::DrawLayoutThumbnail() {
    if (m_LayoutImage.isNull()) return;  // the box keeps what it shows
    const QRect target = MainArrangement::ThumbnailRect(m_LayoutImage.size(), picLayoutPic->size());
    picLayoutPic->Clear();
    picLayoutPic->DrawPicture(m_LayoutImage, target);
}

// ---- Units ----

void frmMainNew::RefreshUnitsShow() {
    if (!m_Devices || !m_Layouts) return;
    using namespace MainListTexts;
    const int16_t unit = mdlMain::gLenUnit;
    const std::string& areaFormat = mdlMain::gAreaFormat;
    const bool sizes = m_ShowUnit != unit, areas = m_ShowAreaFormat != areaFormat;
    if (!sizes && !areas) return;
    // Written from the records, so a size keeps its exact value through any number of changes.
    for (int i = 0; sizes && i < lvDevices->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvDevices->topLevelItem(i);
        if (const auto dev = m_Devices->GetDeviceById(RowId(row))) {
            row->setText(kDeviceWidthColumn, QString::fromStdString(LengthText(dev->InchWidth, unit)));
            row->setText(kDeviceHeightColumn, QString::fromStdString(LengthText(dev->InchHeight, unit)));
        }
    }
    std::vector<int> columns;
    if (sizes) columns.insert(columns.end(), {kLayoutWidthColumn, kLayoutHeightColumn});
    if (areas) columns.insert(columns.end(), {kLayoutPicAreaColumn, kLayoutSheetAreaColumn});
    for (int i = 0; i < lvLayouts->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvLayouts->topLevelItem(i);
        if (const auto l = m_Layouts->GetLayoutById(RowId(row))) {
            const auto texts = LayoutRow(*l, unit, areaFormat);
            for (int column : columns) row->setText(column, QString::fromStdString(texts[column]));
        }
    }
    if (sizes) ListColumnFit::ToRows(lvDevices);
    ListColumnFit::ToRows(lvLayouts);
    m_ShowUnit = unit;
    m_ShowAreaFormat = areaFormat;
}
