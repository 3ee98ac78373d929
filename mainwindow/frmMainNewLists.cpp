// The device and layout lists: rows carry their record's id and are written whole from the record.
#include "mainwindow/frmMainNew.h"

#include <QTreeWidget>

#include "core/clsLanguage.h"
#include "core/clsState.h"
#include "core/mdlMain.h"
#include "core/mdlMainMsg.h"
#include "model/clsDevices.h"
#include "model/clsLayouts.h"

namespace {

enum DeviceColumn { kDeviceBh = 0, kDeviceName = 1, kDeviceState = 2 };
enum LayoutColumn { kLayoutName = 0, kLayoutState = 1, kLayoutFinalFile = 6 };

QString Text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

QTreeWidgetItem* frmMainNew::SelectedRow(QTreeWidget* list) {
    QTreeWidgetItem* row = list->currentItem();
    return row && row->isSelected() ? row : nullptr;
}

int32_t frmMainNew::RowId(const QTreeWidgetItem* row) { return row ? row->data(0, Qt::UserRole).toInt() : 0; }

void frmMainNew::FillDeviceItem(QTreeWidgetItem* row, const clsDevice& dev) {
    row->setText(kDeviceBh, QString::number(dev.Bh));
    row->setText(kDeviceName, Text(dev.Name));
    row->setText(kDeviceState,
                 Text(dev.State == 0 ? gLanguage().F_Main_DeviceStopState() : gLanguage().F_Main_DeviceWorkState()));
}

void frmMainNew::FillDevicesList() {
    const auto& all = m_Devices->AllDevices();
    for (std::size_t i = 0; i < all.Count(); ++i) AddDeviceToList(*all.At(i));
    // The list makes its first row the selected one, so the layouts of a device show at once.
    if (lvDevices->topLevelItemCount() > 0 && !SelectedRow(lvDevices))
        lvDevices->setCurrentItem(lvDevices->topLevelItem(0));
}

void frmMainNew::AddDeviceToList(const clsDevice& dev) {
    auto* row = new QTreeWidgetItem(lvDevices);
    row->setData(0, Qt::UserRole, dev.DeviceId);
    FillDeviceItem(row, dev);
}

void frmMainNew::FillLayoutsList() {
    lvLayouts->clear();
    QTreeWidgetItem* device = SelectedRow(lvDevices);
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
        FillLayoutItem(row, l);
        rows.append(row);
    }
    lvLayouts->addTopLevelItems(rows);
}

void frmMainNew::AddLayoutToList(const clsLayout& l) {
    auto* row = new QTreeWidgetItem(lvLayouts);
    row->setData(0, Qt::UserRole, l.LayoutId);
    FillLayoutItem(row, l);
}

void frmMainNew::UpdateLayoutInList(const clsLayout& l) {
    for (int i = 0; i < lvLayouts->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvLayouts->topLevelItem(i);
        if (RowId(row) == l.LayoutId) {
            FillLayoutItem(row, l);
            return;
        }
    }
}

void frmMainNew::FillLayoutItem(QTreeWidgetItem* row, const clsLayout& l) {
    row->setText(kLayoutName, Text(l.Name));
    row->setText(kLayoutState, Text(gState().GetName(l.State)));
    row->setText(kLayoutFinalFile, Text(l.FinallyPicPathFileName));
}

void frmMainNew::lvDevices_ItemClick(QTreeWidgetItem* /*item*/) {
    FillLayoutsList();
    Form_Activate();
    if (lvLayouts->topLevelItemCount() == 0) FreeCurImage();
}

void frmMainNew::lvLayouts_ItemClick(QTreeWidgetItem* item) {
    m_CurLayout = m_Layouts ? m_Layouts->GetLayoutById(RowId(item)) : nullptr;
    if (!m_CurLayout) mdlMain::ShowErr(gLanguage().F_Main_unFindLayout());
}

void frmMainNew::FreeCurImage() { m_LayoutImage = QImage(); }

void frmMainNew::RefreshUnitsShow() {
    // The lists hold no size columns yet; the unit they are written in follows the setting.
    m_ShowUnit = mdlMain::gLenUnit;
}
