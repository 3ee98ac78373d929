// The workbench's life cycle, the preparation of the engine and the sheet for the layout's
// device, the status panels, and the changes of layout (new, stored, cleared).
#include "workbench/frmTypesetingNew.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Rounding.h"
#include "core/TextTrim.h"
#include "core/clsLanguage.h"
#include "core/engine/clsSubPic.h"
#include "core/mdlDirSelect.h"
#include "core/mdlMain.h"
#include "core/mdlMainMsg.h"
#include "core/mdlWinSys.h"
#include "model/LayoutFile.h"
#include "model/clsDevices.h"
#include "model/clsLayout.h"
#include "platform/QtText.h"
#include "workbench/LayoutRestoring.h"
#include "workbench/MainForm.h"
#include "workbench/PicListPlacing.h"
#include "workbench/PlacedPicFiles.h"
#include "workbench/WorkbenchGeometry.h"
#include "workbench/WorkbenchTexts.h"
#include "workbench/clsPrivateCfg.h"
#include "workbench/ucPbPaper.h"
#include "workbench/ucPicList.h"
#include "workbench/ucStepBar.h"

frmTypesetingNew::frmTypesetingNew(QWidget* parent)
    : QDialog(parent, mdlWinSys::kFixedDialogFlags) {
    setObjectName("frmTypesetingNew");
    CreateControls();
    m_Editor = std::make_unique<clsSheetEditor>(*PbPaper_, static_cast<SheetEditorHost&>(*this));
    m_Editor->ConnectSheet();
    m_Placing = std::make_unique<PicListPlacing>(*PicList_);
    // Key preview: the window sees the keys of every control in it before they do.
    qApp->installEventFilter(this);
    Form_Load();
}

frmTypesetingNew::~frmTypesetingNew() {
    qApp->removeEventFilter(this);
    Form_Unload();
}

clsPicNotes& frmTypesetingNew::CurPicNotes() {
    if (!m_PicNotes) m_PicNotes = std::make_unique<clsPicNotes>();
    return *m_PicNotes;
}

QString frmTypesetingNew::StatusText(int panel) const {
    return panel >= 1 && panel <= 3 ? StatusPanels[static_cast<std::size_t>(panel - 1)]->text() : QString();
}

// ---- Loading, set-up, closing ----

void frmTypesetingNew::Form_Load() {
    SetCaptions();
    const QRect whole = ScreenGeometry();
    move(whole.topLeft());
    setFixedSize(whole.size());
    // A disabled control keeps showing its value.
    cboTypesettingFlag->setEnabled(mdlMain::gAllowTypesettingFlag);
    for (QCheckBox* box : chkAutoCut) box->setEnabled(mdlMain::gAllowAotoCut);
    txtOutPath->setEnabled(mdlMain::gAllowSelectOutPath);
    cmdPath->setEnabled(mdlMain::gAllowSelectOutPath);
    ResetPicNotes();
    ShowNotesStatus();
}

void frmTypesetingNew::ResetPicNotes() {
    const int16_t location = mdlMain::gPicNotesLocation;
    CurPicNotes().Seting(location, location == 0 ? 0 : mdlMain::gPicNotesWidth, mdlMain::gPicNotesInfo);
}

void frmTypesetingNew::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window cannot be resized: its one size arrives with the first showing, once the frame
    // is known, so that the frame rather than the inner area covers the screen.
    if (m_SetUp) return;
    m_SetUp = true;
    const QRect whole = ScreenGeometry();
    setFixedSize(whole.size() - FrameSize());
    move(whole.topLeft());
    Guarded([this] { Form_Resize(); });
}

QSize frmTypesetingNew::FrameSize() const {
    // A window manager frames a new window only after it is mapped; until then the frame of a
    // window it framed already (the main window) is the best guess, so the status bar stays on
    // the screen.
    const auto framed = [](QSize frame) { return frame.width() > 0 || frame.height() > 0; };
    const QSize own = frameGeometry().size() - size();
    if (framed(own)) return own;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == this || !other->isVisible()) continue;
        const QSize frame = other->frameGeometry().size() - other->size();
        if (framed(frame)) return frame;
    }
    return own;
}

QRect frmTypesetingNew::ScreenGeometry() const {
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    return shown ? shown->geometry() : QRect(0, 0, 1024, 768);
}

void frmTypesetingNew::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Should the window's size change after the set-up (a window manager may insist), the
    // controls are arranged again and the sheet fitted into its new area, its pictures kept.
    if (!m_Arranged) return;
    ArrangeControls();
    if (m_Layout) PlacePaper(FitPaperIntoArea());
}

void frmTypesetingNew::Form_Resize() {
    ArrangeControls();
    m_Arranged = true;
    m_CopyNum = 1;
    txtCopyNum->setText(QStringLiteral("1"));
    FillTypesettingFlagList();
    FillInsertFlagList();
    m_Layout = gMainForm ? gMainForm->CurLayout() : nullptr;
    PicList_->Config(PbPaper_, gMainForm ? gMainForm->MainInPaths() : nullptr, gLanguage().F_Typeseting_PathPic(),
                     gLanguage().F_Typeseting_Loading());
    InitPaper();
    // A stored layout's pictures come back once the window is up: their thumbnails may have to
    // be made again, and the window shows how far that is.
    if (m_Layout && m_Layout->LayoutId != 0)
        QMetaObject::invokeMethod(
            this,
            [this] {
                bool ok = false;
                Guarded([this, &ok] { LoadOldLayoutDetails(ok); });
            },
            Qt::QueuedConnection);
    if (m_Layout) m_InPath = m_Layout->InPath;
}

void frmTypesetingNew::closeEvent(QCloseEvent* event) {
    // Closed from the frame: ask; closed by the exit command: asked already.
    if (!m_Closing && !Form_QueryUnload()) {
        event->ignore();
        return;
    }
    m_Closing = true;
    Form_Unload();
    QDialog::closeEvent(event);
}

void frmTypesetingNew::reject() {
    // Escape does not close the workbench; only the frame and the exit command do.
    if (m_Closing) QDialog::reject();
}

bool frmTypesetingNew::Form_QueryUnload() { return CanExit(); }

void frmTypesetingNew::Form_Unload() {
    ReleaseEngine();
    m_Layout.reset();
    PbPaper_->Dispose();
    PicList_->Dispose();
    m_PicNotes.reset();
}

// ---- The engine and the sheet ----

void frmTypesetingNew::ReleaseEngine() {
    if (m_Editor) m_Editor->ReleaseEngine();
}

void frmTypesetingNew::CreateEngine(int PixelWidth, int PixelHeight) {
    m_Editor->CreateEngine(PixelWidth, PixelHeight, static_cast<int16_t>(std::max(0, cboInsertFlag->currentIndex())));
}

void frmTypesetingNew::InitPaper() {
    if (!m_Layout) return;
    const WorkbenchGeometry::PaperFit fit = FitPaperIntoArea();
    ReleaseEngine();
    CreateEngine(fit.PW, fit.PH);
    ShowDeviceInfo();
    PbPaper_->Dispose();
    PlacePaper(fit);
    PbPaper_->Config(fit.PW, fit.PH, m_Editor->SubPics());
    PbPaper_->BeginNewWork();
    ShowLayoutStatus();
}

WorkbenchGeometry::PaperFit frmTypesetingNew::FitPaperIntoArea() const {
    return WorkbenchGeometry::FitPaper(picBack->width(), picBack->height(), m_Layout->DeviceInchWidth,
                                       m_Layout->DeviceInchHeight, m_Layout->DeviceDpi);
}

void frmTypesetingNew::PlacePaper(const WorkbenchGeometry::PaperFit& fit) {
    picPaperBack->setGeometry(static_cast<int>(std::floor(fit.FrameLeft)), static_cast<int>(std::floor(fit.FrameTop)),
                              fit.FrameSide, fit.FrameSide);
    PbPaper_->setGeometry(fit.PaperOnScreen());
}

// ---- Status panels ----

void frmTypesetingNew::ShowDeviceInfo() {
    clsDevices* devices = gMainForm ? gMainForm->Devices() : nullptr;
    if (!devices || !m_Layout) return;
    const auto device = devices->GetDeviceById(m_Layout->DeviceId);
    StatusPanels[0]->setText(Q(WorkbenchTexts::DeviceInfo(device ? device->Name : std::string(), m_Layout->DeviceDpi,
                                                             m_Layout->DeviceInchWidth, m_Layout->DeviceInchHeight,
                                                             mdlMain::gLenUnit)));
    chkAutoCut[0]->setChecked(m_Layout->WidthAutoCut);
    chkAutoCut[1]->setChecked(m_Layout->HeightAutoCut);
    mdlDirSelect::ShowFolder(txtOutPath, device ? device->OutPath : std::string());
    m_CurDeviceIdx = devices->GetDeviceIdxById(m_Layout->DeviceId);
    txtLayoutName->setText(Q(m_Layout->LayoutId != 0 ? m_Layout->Name : ProposedName(*devices)));
}

std::string frmTypesetingNew::ProposedName(clsDevices& devices) const {
    const clsLayouts* layouts = gMainForm ? gMainForm->Layouts() : nullptr;
    if (!layouts) return devices.GetNewLayoutNameByDeviceIdx(m_CurDeviceIdx);
    return LayoutFile::FreeNewLayoutName(devices, *layouts, m_CurDeviceIdx, mdlDirSelect::FolderOf(txtOutPath));
}

void frmTypesetingNew::ShowNotesStatus() {
    const clsPicNotes& notes = CurPicNotes();
    StatusPanels[1]->setText(Q(WorkbenchTexts::NotesStatus(notes.NotesLocation(), notes.NotesWidth())));
}

void frmTypesetingNew::ShowLayoutStatus() {
    if (!m_Layout) return;
    StatusPanels[2]->setText(
        Q(PbPaper_->GetLayoutInfo(m_Layout->DeviceDpi, chkAutoCut[0]->isChecked(), chkAutoCut[1]->isChecked())));
}

void frmTypesetingNew::chkAutoCut_Click() { ShowLayoutStatus(); }

// ---- The two lists ----

void frmTypesetingNew::FillTypesettingFlagList() {
    const clsLanguage& t = gLanguage();
    cboTypesettingFlag->clear();
    for (const std::string* entry : {&t.F_SysParameters_UseTips(), &t.F_SysParameters_UsePixel(),
                                     &t.F_SysParameters_UseSize()})
        cboTypesettingFlag->addItem(Q(*entry));
    cboTypesettingFlag->setCurrentIndex(mdlMain::gTypesettingFlag);
}

void frmTypesetingNew::FillInsertFlagList() {
    // The tag holds the direction last applied. Filling is no choice of the operator: the list
    // raises no selection while it fills (its first entry would otherwise be applied and
    // written over the stored direction), and the engine does not exist yet.
    const QSignalBlocker quiet(cboInsertFlag);
    cboInsertFlagTag = QString::number(mdlMain::gPbDirection);
    cboInsertFlag->clear();
    cboInsertFlag->addItem(Q(gLanguage().F_Typeseting_Vertical()));
    cboInsertFlag->addItem(Q(gLanguage().F_Typeseting_Horizontal()));
    cboInsertFlag->setCurrentIndex(mdlMain::gPbDirection);
}

void frmTypesetingNew::cboInsertFlag_Click() {
    const int index = cboInsertFlag->currentIndex();
    if (index < 0 || cboInsertFlagTag == QString::number(index)) return;
    if (m_Editor->HaveEngine()) {
        m_Editor->InsertPoints().setInsertFlag(static_cast<short>(index));
        m_Editor->Typesetting().BuildInsertPoints(-1);
    }
    mdlMain::gPbDirection = static_cast<int16_t>(index);
    mdlMain::SaveDirectionConfig();
    cboInsertFlagTag = QString::number(index);
}

// ---- Changes of layout ----

void frmTypesetingNew::ChangeDevice(int16_t idx, bool& ok) {
    ok = false;
    if (idx != -1) m_CurDeviceIdx = idx;
    // A stored layout emptied and not saved: the browser shows the stored counts again.
    if (m_Layout && m_Layout->LayoutId != 0 && PbPaper_->IsDirty() && PbPaper_->IsEmpty()) {
        const clsPbedPicRecords& records = PbPaper_->PbedPicRecord();
        for (int i = 0; i < records.RecordNum(); ++i) {
            const clsPbedPicRecord* rec = records.GetPbedPicRecordByIdx(i);
            PicList_->SetPicCopy(mdlMain::GetPicPathOfPc1(rec->PathFileName()), rec->OldNum());
        }
    }
    clsDevices* devices = gMainForm ? gMainForm->Devices() : nullptr;
    const auto device = devices && m_CurDeviceIdx >= 0 && m_CurDeviceIdx < devices->DeviceNum()
                            ? devices->AllDevices().At(static_cast<std::size_t>(m_CurDeviceIdx))
                            : nullptr;
    if (!device) {
        mdlMain::ShowErr(gLanguage().F_Typeseting_GetDeviceErr());
        return;
    }
    if (!gMainForm->BuildLayout(device.get())) {
        mdlMain::ShowErr(gLanguage().F_Typeseting_CreatLayoutErr());
        return;
    }
    m_Layout = gMainForm->CurLayout();
    m_CopyNum = 1;
    txtCopyNum->setText(QStringLiteral("1"));
    m_InPath = m_Layout ? m_Layout->InPath : std::string();
    InitPaper();
    PicList_->RefreshMark();
    ok = true;
}

void frmTypesetingNew::LoadOldLayout() {
    m_Layout = gMainForm ? gMainForm->CurLayout() : nullptr;
    InitPaper();
    bool ok = false;
    LoadOldLayoutDetails(ok);
    if (m_Layout) m_InPath = m_Layout->InPath;
}

void frmTypesetingNew::LoadOldLayoutDetails(bool& ok) {
    ok = false;
    if (!m_Layout || !m_Editor->HaveEngine()) return;
    clsLayoutDetails* details = m_Layout->LayoutDetails();
    if (!details) {
        mdlMain::ShowErr(gLanguage().F_Typeseting_GetOldLayoutDetailErr());
        return;
    }
    if (!details->LoadAllData()) {
        mdlMain::ShowErr(gLanguage().F_Typeseting_LoadOldLayoutDetailErr() + details->ErrInfo());
        details->DelAllLayoutDetails();
        return;
    }
    const double shownScale = std::max(PbPaper_->SheetTransform().m11(), PbPaper_->SheetTransform().m22());
    LayoutRestoring::Sources sources = LayoutRestoring::StoredSources();
    // The browser's step bar shows how many previews are made; the window keeps painting.
    ucStepBar* bar = PicList_->StepBar();
    sources.Progress = [bar](int done, int total) {
        if (!bar->isVisible()) {
            bar->Config(gLanguage().F_Typeseting_Loading(), 0, 1);
            bar->SubConfig(0, total);
            bar->show();
            bar->raise();
        }
        bar->DoSubStep(done);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const LayoutRestoring::Result restored = [&] {
        const struct HideBar {
            ucStepBar* Bar;
            ~HideBar() { Bar->hide(); }
        } hide{bar};
        return LayoutRestoring::Restore(*details, m_Editor->Typesetting(), shownScale, sources);
    }();
    for (const LayoutRestoring::Restored& p : restored.Pics) {
        const clsLayoutDetail& d = p.Detail;
        const cRect r(d.PicPixelLeft, d.PicPixelTop, d.PicPixelWidth, d.PicPixelHeight);
        PbPaper_->AddPbPic(d.OPicPathFileName, r, p.Image, p.BaseClsID, d.Rotation, d.OPicPixelWidth,
                           d.OPicPixelHeight, d.NotesLocation, d.NotesWidth, p.CopyNum, d.TypesettingFlag, true);
    }
    m_Editor->Typesetting().BuildInsertPoints(-1);
    ShowLayoutStatus();
    PicList_->RefreshMark();
    ok = true;
    const clsLanguage& t = gLanguage();
    const std::string named =
        PlacedPicFiles::Message(t.F_Typeseting_LostPics(), restored.Lost, t.F_Typeseting_ChangedPics(), restored.Changed);
    if (!named.empty()) mdlMain::ShowErr(named);
}

void frmTypesetingNew::ClearPaper(bool ask) {
    if (PbPaper_->IsEmpty()) return;
    if (ask && mdlMain::AskYesNo(gLanguage().F_Typeseting_ToClearLayout()) == 0) return;
    std::vector<int> indexes;
    for (const auto& [index, pic] : PbPaper_->Pics())
        if (index != 0) indexes.push_back(index);
    for (int index : indexes) {
        const ucPbShowPic* pic = PbPaper_->PbShowPic(index);
        const std::string path = pic->PathFileName();
        if (m_Editor->HaveEngine()) m_Editor->SubPics().DelSubPic(pic->BaseClsID());
        PbPaper_->DelPbPic(index);
        PicList_->DelPicCopy(path);
    }
    ShowLayoutStatus();
    if (m_Editor->HaveEngine()) m_Editor->Typesetting().BuildInsertPoints(-1);
}
