/*
 * Shows the stored layouts of the device selected in the current typesetting workbench, newest
 * first, beside a preview of the chosen one. The constructor builds the widgets, connects them and
 * runs Form_Load. Form_Load finds the device through gMainForm and the workbench, fills the list
 * and selects the first row. Each current-row change reads that layout's picture from the data
 * folder into m_Thumb and paints it into a LayoutPicBox, which keeps its own canvas between
 * repaints. Edit checks the workbench, the selection and the layout's state, then has the main
 * form and the workbench load the layout and accepts. The destructor releases the shared device,
 * the layout and the picture.
 */
#include "mainwindow/frmOldLayoutView.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/clsLanguage.h"
#include "core/clsPath.h"
#include "core/clsState.h"
#include "core/mdlMainMsg.h"
#include "core/mdlWinSys.h"
#include "mainwindow/OldLayoutView.h"
#include "model/clsDevices.h"
#include "model/clsLayouts.h"
#include "model/clsSave.h"
#include "platform/QtText.h"
#include "workbench/MainForm.h"
#include "workbench/TypesettingForm.h"

namespace {

// Fixed size of the preview box in pixels. ThumbnailPlace fits each picture within it.
constexpr QSize kPicBox(400, 439);

}  // namespace

// Clearing first means any part of the box outside the target rectangle shows the base colour
// instead of the previous picture.
void LayoutPicBox::Draw(const QImage& picture, const QRect& target) {
    Clear();
    QPainter painter(&canvas_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    painter.end();
    update();
}

void LayoutPicBox::Clear() {
    // The canvas is recreated at the widget's current size each time. For the fixed 400x439 box
    // this is always the same size.
    canvas_ = QImage(size(), QImage::Format_RGB32);
    canvas_.fill(palette().color(QPalette::Base));
    update();
}

void LayoutPicBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Before the first Clear the canvas is null, so the box is filled with the base colour.
    if (canvas_.isNull()) painter.fillRect(rect(), palette().color(QPalette::Base));
    else painter.drawImage(0, 0, canvas_);
}

frmOldLayoutView::frmOldLayoutView(QWidget* parent)
    : QDialog(parent, mdlWinSys::kFixedDialogFlags) {
    mdlWinSys::SetUpDialog(*this, "frmOldLayoutView");
    famCaption = new QGroupBox(this);
    famCaption->setObjectName("famCaption");
    lvOldLayouts_ = new QTreeWidget(famCaption);
    lvOldLayouts_->setObjectName("lvOldLayouts");
    lvOldLayouts_->setColumnCount(2);
    lvOldLayouts_->setRootIsDecorated(false);
    lvOldLayouts_->setSelectionMode(QAbstractItemView::SingleSelection);
    lvOldLayouts_->setAllColumnsShowFocus(true);
    // With stretching off, the two columns keep their set widths of 170 and 60.
    lvOldLayouts_->header()->setStretchLastSection(false);
    lvOldLayouts_->setColumnWidth(0, 170);
    lvOldLayouts_->setColumnWidth(1, 60);
    picLayoutPic_ = new LayoutPicBox(famCaption);
    picLayoutPic_->setObjectName("picLayoutPic");
    picLayoutPic_->setFixedSize(kPicBox);
    cmdEdit = new QPushButton(this);
    cmdEdit->setObjectName("cmdEdit");
    cmdExit = new QPushButton(this);
    cmdExit->setObjectName("cmdExit");

    auto* inner = new QHBoxLayout(famCaption);
    inner->addWidget(lvOldLayouts_, 1);
    inner->addWidget(picLayoutPic_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdEdit);
    buttons->addWidget(cmdExit);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(famCaption, 1);
    outer->addLayout(buttons);
    setFixedSize(720, 530);
    mdlWinSys::SetConfirmButton(*this, *cmdEdit);

    // currentItemChanged fires for mouse clicks, keyboard moves and the setCurrentItem call in
    // FillLayouts, so all three update the preview.
    connect(lvOldLayouts_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { lvOldLayouts_ItemClick(item); });
    connect(cmdEdit, &QPushButton::clicked, this, &frmOldLayoutView::cmdEdit_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    // This runs last, after the connections exist, so the first row that FillLayouts selects
    // already draws its preview.
    Form_Load();
}

frmOldLayoutView::~frmOldLayoutView() { Form_Unload(); }

void frmOldLayoutView::SetCaptions() {
    const clsLanguage& t = gLanguage();
    setWindowTitle(Q(t.F_OldLayoutView_Caption()));
    cmdEdit->setText(Q(t.G_Edit()));
    cmdExit->setText(Q(t.G_Exit()));
    lvOldLayouts_->setHeaderLabels({Q(t.F_Main_Gl_1()), Q(t.F_Main_Gl_3())});
}

void frmOldLayoutView::Form_Load() {
    SetCaptions();
    picLayoutPic_->Clear();
    const TypesettingForm* workbench = CurTypesettingForm();
    clsDevices* devices = gMainForm ? gMainForm->Devices() : nullptr;
    const int idx = workbench ? workbench->CurDeviceIdx() : -1;
    // A missing workbench, a missing main form or an index outside the device list leaves
    // m_ViewDevice empty. The title then gets an empty name and the list stays empty.
    if (devices && idx >= 0 && std::size_t(idx) < devices->AllDevices().Count())
        m_ViewDevice = devices->AllDevices().At(std::size_t(idx));
    famCaption->setTitle(Q(gLanguage().F_OldLayoutView_Title0(m_ViewDevice ? m_ViewDevice->Name : std::string())));
    if (m_ViewDevice) FillLayouts(m_ViewDevice->DeviceId);
}

void frmOldLayoutView::Form_Unload() {
    m_ViewDevice.reset();
    m_EditLayout.reset();
    m_Thumb = QImage();
}

void frmOldLayoutView::FillLayouts(int32_t DeviceId) {
    lvOldLayouts_->clear();
    clsLayouts* layouts = gMainForm ? gMainForm->Layouts() : nullptr;
    // The list is cleared before this check, so without a layout store the dialog shows no rows.
    if (!layouts) return;
    for (int32_t id : OldLayoutView::LayoutsNewestFirst(*layouts, DeviceId))
        if (const auto layout = layouts->GetLayoutById(id)) AddLayoutItem(*layout);
    // The newest layout is selected, and its preview shown, at once.
    if (lvOldLayouts_->topLevelItemCount() > 0) lvOldLayouts_->setCurrentItem(lvOldLayouts_->topLevelItem(0));
}

void frmOldLayoutView::AddLayoutItem(const clsLayout& layout) {
    auto* row = new QTreeWidgetItem(lvOldLayouts_, QStringList{Q(layout.Name), QString::number(layout.PicNum)});
    // Column 0 carries the layout id under UserRole. The preview and Edit both read the id from
    // here, not from the shown name.
    row->setData(0, Qt::UserRole, layout.LayoutId);
}

void frmOldLayoutView::lvOldLayouts_ItemClick(QTreeWidgetItem* item) {
    if (!item) return;
    LoadThumbnail(item->data(0, Qt::UserRole).toInt());
    DrawThumbnail();
}

void frmOldLayoutView::LoadThumbnail(int32_t LayoutId) {
    // The preview file is named only by the layout id, under "Layout" in the data path. A failed
    // read leaves m_Thumb null, which DrawThumbnail shows as an empty box.
    const std::string path = gPath().MyDataPath() + "/Layout/" + std::to_string(LayoutId);
    QImageReader reader(Q(path));
    // Orientation metadata is not applied, so the picture is drawn as stored.
    reader.setAutoTransform(false);
    m_Thumb = reader.read();
}

// A layout without a readable preview leaves the box empty rather than showing another's.
void frmOldLayoutView::DrawThumbnail() {
    if (m_Thumb.isNull()) {
        picLayoutPic_->Clear();
        return;
    }
    picLayoutPic_->Draw(m_Thumb, OldLayoutView::ThumbnailPlace(m_Thumb.size(), picLayoutPic_->size()));
}

void frmOldLayoutView::cmdEdit_Click() {
    TypesettingForm* workbench = CurTypesettingForm();
    clsLayouts* layouts = gMainForm ? gMainForm->Layouts() : nullptr;
    if (!workbench || !layouts) return;
    const clsLanguage& t = gLanguage();
    // A workbench whose paper holds unsaved work refuses the edit, so that work is not
    // overwritten.
    if (!workbench->PaperIsEmpty() && workbench->PaperIsDirty()) {
        mdlMain::ShowErr(t.F_OldLayoutView_AllowedEdit());
        return;
    }
    QTreeWidgetItem* row = lvOldLayouts_->currentItem();
    // A current item can exist without being selected, so both conditions are checked.
    if (!row || !row->isSelected()) {
        mdlMain::ShowInfo(t.F_OldLayoutView_SelectLayout());
        return;
    }
    const int32_t layoutId = row->data(0, Qt::UserRole).toInt();
    // The layout is fetched again from the store, so the state checks below see its present state,
    // not the one from when the list was filled.
    m_EditLayout = layouts->GetLayoutById(layoutId);
    if (!m_EditLayout) {
        mdlMain::ShowErr(t.F_OldLayoutView_GetLayoutErr());
        return;
    }
    // A layout being saved cannot be edited.
    if (m_EditLayout->State == gState().Working()) {
        mdlMain::ShowInfo(t.F_OldLayoutView_IsSaveing());
        return;
    }
    if (m_EditLayout->State == gState().Wait()) {
        // A job still waiting leaves the queue, and the main window marks its layout stopped.
        if (clsSave* queue = gMainForm->ObjSave()) queue->StopWorkById(layoutId);
        // The same shared object is checked again after the stop request. If it is still waiting,
        // the edit is abandoned with a message.
        if (m_EditLayout->State == gState().Wait()) {
            mdlMain::ShowInfo(t.F_OldLayoutView_IsStoping());
            return;
        }
    }
    // The workbench is cleared and its device reset before the main form loads the layout. If that
    // load fails, the dialog stays open with the workbench already cleared.
    workbench->ClearPaper(false);
    bool ok = false;
    workbench->ChangeDevice(-1, ok);
    if (!gMainForm->LoadOldLayout(layoutId)) return;
    workbench->LoadOldLayout();
    accept();
}
