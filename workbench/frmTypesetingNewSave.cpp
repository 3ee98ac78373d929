// Storing the composed sheet as a layout and sending it for output.
#include "workbench/frmTypesetingNew.h"

#include <QLineEdit>
#include <QCheckBox>

#include <cstring>

#include "core/TextTrim.h"
#include "core/clsLanguage.h"
#include "core/clsPath.h"
#include "core/mdlDirSelect.h"
#include "core/mdlGdip.h"
#include "core/mdlMain.h"
#include "core/mdlMainDb.h"
#include "core/mdlMainMsg.h"
#include "model/LayoutFile.h"
#include "model/clsDevices.h"
#include "model/clsLayout.h"
#include "model/clsLayouts.h"
#include "workbench/CopyCountApplying.h"
#include "workbench/DeletedLayoutCopies.h"
#include "workbench/FolderCache.h"
#include "workbench/LayoutSaving.h"
#include "workbench/MainForm.h"
#include "workbench/PlacedPicFiles.h"
#include "workbench/ucPbPaper.h"
#include "workbench/ucPicList.h"

namespace {

// The thumbnail of a stored layout, as the lists show it.
constexpr int kThumbnailQuality = 30;

}  // namespace

void frmTypesetingNew::SaveLayout(bool onlyInfo) {
    clsDevices* devices = gMainForm ? gMainForm->Devices() : nullptr;
    const auto device = devices && m_CurDeviceIdx >= 0 && m_CurDeviceIdx < devices->DeviceNum()
                            ? devices->AllDevices().At(static_cast<std::size_t>(m_CurDeviceIdx))
                            : nullptr;
    LayoutSaving::Check check;
    check.SheetEmpty = PbPaper_->IsEmpty();
    check.Name = txtLayoutName->text().toStdString();
    check.OnlyInfo = onlyInfo;
    check.ImageDevice = device && !clsDevices::IsPrinterDevice(*device);
    check.OutPath = mdlDirSelect::FolderOf(txtOutPath);
    const clsLanguage& t = gLanguage();
    const LayoutSaving::Refusal refusal = LayoutSaving::CheckSave(check);
    switch (refusal) {
        case LayoutSaving::Refusal::None: break;
        case LayoutSaving::Refusal::EmptySheet: mdlMain::ShowInfo(t.F_Typeseting_CurLayoutIsEmpty()); return;
        case LayoutSaving::Refusal::NoName:
            mdlMain::ShowInfo(t.F_Typeseting_InputName());
            txtLayoutName->setFocus();
            return;
        case LayoutSaving::Refusal::NoOutPath: mdlMain::ShowErr(t.F_Typeseting_NoOutPath()); return;
        case LayoutSaving::Refusal::FileNameTooLong: mdlMain::ShowErr(t.F_Typeseting_FileNameSoLong()); return;
        default:
            mdlMain::ShowInfo(LayoutSaving::NameRefusalText(refusal, check.Name));
            txtLayoutName->setFocus();
            return;
    }
    // Two layouts writing one file would overwrite each other's sheet.
    if (check.ImageDevice && gMainForm->Layouts()) {
        const auto owner = LayoutFile::OutputFileOwner(*gMainForm->Layouts(), *devices, TrimBlanks(check.OutPath),
                                                       check.Name, m_Layout ? m_Layout->LayoutId : 0);
        if (owner) {
            const auto ownerDevice = devices->GetDeviceById(owner->DeviceId);
            mdlMain::ShowInfo(t.F_Typeseting_NameUsed0(owner->Name, ownerDevice ? ownerDevice->Name : std::string()));
            txtLayoutName->setFocus();
            return;
        }
    }

    // Output reads each picture's own file, and never stretches it: a file gone or changed to
    // other proportions is refused here, nothing is stored or sent, rather than failing in the
    // worker after sending. Storing only keeps the work.
    if (!onlyInfo) {
        const PlacedPicFiles::Found found = PlacedPicFiles::OfSheet(PbPaper_->Sheet());
        if (!found.Empty()) {
            mdlMain::ShowErr(PlacedPicFiles::Message(t.F_Typeseting_LostPicsNotSent(), PlacedPicFiles::Lines(found.Gone),
                                                     t.F_Typeseting_ChangedPicsNotSent(),
                                                     PlacedPicFiles::Lines(found.Changed)));
            return;
        }
    }

    // The worker replaces only what the layout keeps the identity of: its own sheet, or a file the
    // operator agreed here to replace. A folder is never replaced.
    if (check.ImageDevice && m_Layout && !KeepOutputFile(check)) {
        txtLayoutName->setFocus();
        return;
    }

    storeFailShown_ = false;
    const bool ok = BuildLayoutRecord();
    if (ok && !onlyInfo) SaveLayoutPicture();
    if (!ok) {
        // A store the main window refused was told already, with its cause: one message a failure.
        if (!storeFailShown_) mdlMain::ShowErr(t.F_Typeseting_SaveErr() + "\n" + m_ErrInfo);
        return;
    }
    ResetPicNotes();
    ShowNotesStatus();
    PbPaper_->BeginNewWork();
    bool ok2 = false;
    ChangeDevice(m_CurDeviceIdx, ok2);
}

bool frmTypesetingNew::KeepOutputFile(const LayoutSaving::Check& check) {
    // The stored row knows of a job that finished since the workbench took the layout.
    const auto stored = m_Layout->LayoutId != 0 && gMainForm->Layouts()
                            ? gMainForm->Layouts()->GetLayoutById(m_Layout->LayoutId)
                            : nullptr;
    std::string kept = stored ? stored->SheetFileId : m_Layout->SheetFileId;
    const clsLanguage& t = gLanguage();
    // The file agreed to is the one the question named, as it was when asked: another file that
    // came to the name while the question was open is asked about in its turn.
    bool asked = false;
    for (bool agreed = false; !agreed;) {
        const auto at = LayoutSaving::OutputFileStanding(check.OutPath, check.Name, kept);
        const std::string shown = FolderCache::ShownName(at.File);
        switch (at.Standing) {
            case SheetFile::Standing::Folder: mdlMain::ShowErr(t.F_Typeseting_OutputIsFolder0(shown)); return false;
            case SheetFile::Standing::Unreadable:
                mdlMain::ShowErr(t.F_Typeseting_OutputUnreadable0(shown, std::strerror(at.Error)));
                return false;
            case SheetFile::Standing::Changed:
            case SheetFile::Standing::Other:
                if (mdlMain::AskYesNo(LayoutSaving::ReplaceQuestion(shown, kept, at.Standing, asked)) != 1) return false;
                asked = true;
                agreed = LayoutSaving::StillStanding(at);
                // The layout keeps what it knew besides: what a job of it left hidden of its own
                // (its earlier sheet, taken out by a job that was interrupted) stays its own.
                if (agreed) kept = SheetFile::Agreed(at.Identity, kept);
                break;
            case SheetFile::Standing::Nothing:
            case SheetFile::Standing::Own: agreed = true; break;
        }
    }
    m_Layout->SheetFileId = kept;
    return true;
}

bool frmTypesetingNew::BuildLayoutRecord() {
    if (!m_Layout || !gMainForm) return false;
    LayoutSaving::RecordValues values;
    values.Name = txtLayoutName->text().toStdString();
    values.BuildDateTime = LayoutSaving::NowText();
    values.WidthAutoCut = chkAutoCut[0]->isChecked();
    values.HeightAutoCut = chkAutoCut[1]->isChecked();
    values.InPath = m_InPath;
    values.OutPath = mdlDirSelect::FolderOf(txtOutPath);
    values.AreaFormat = mdlMain::gAreaFormat;
    // The stored layout as it stands before this save: a layout whose output may exist keeps the
    // copies it held counted when fewer are placed now, as it does when it is deleted.
    const clsLayouts* layouts = gMainForm->Layouts();
    const auto stored = layouts && m_Layout->LayoutId != 0 ? layouts->GetLayoutById(m_Layout->LayoutId) : nullptr;
    clsPbedPicRecords& records = PbPaper_->PbedPicRecord();
    records.KeepRestoredCopies(stored && !DeletedLayoutCopies::GivesBack(*stored));
    // Every failure leaves its own reason for the message, so no failed save reads bare.
    std::string reason;
    if (!LayoutSaving::FillLayout(*m_Layout, PbPaper_->Sheet(), values, reason)) {
        // Without a reason the details could not be had: the database cannot be reached.
        m_ErrInfo = reason.empty() ? mdlMain::DbLinkErr() : reason;
        return false;
    }
    // The count changes are recorded with the layout, so that a folder that misses them (the
    // program ends before it is written) takes them at the next start.
    std::vector<CopyCountChange> counts = records.Changes();
    if (!gMainForm->SaveCurLayout(&counts)) {
        m_ErrInfo = gMainForm->Layouts() ? gMainForm->Layouts()->ErrInfo() : std::string();
        // The main window tells a store its layouts refused, with the cause; without layouts or
        // a current layout it refuses silently.
        storeFailShown_ = gMainForm->Layouts() && gMainForm->CurLayout();
        return false;
    }
    // A thumbnail that cannot be written does not fail the save.
    const QImage sheet = PbPaper_->CtImage();
    const std::string data = gPath().MyDataPath();
    if (!sheet.isNull() && !data.empty())
        mdlGdip::SaveImageAs(sheet, LayoutSaving::ThumbnailFile(data, m_Layout->LayoutId), mdlGdip::kJpeg,
                             kThumbnailQuality);
    m_PlacedInSession.Saved(records);
    const std::vector<std::string> kept = records.KeptKeys();
    const CopyCountApplying::Outcome applied = records.Save(counts);
    if (clsLayouts* stored = gMainForm->Layouts()) stored->ClearCountsLater(applied.Taken);
    // The layout is stored; its counts wait for the next start.
    if (const std::string failed = CopyCountApplying::DbErrText(mdlMain::DatabaseFile(), applied); !failed.empty())
        mdlMain::ShowErr(failed);
    // The browser took each removed copy off; a picture that keeps its count shows it again.
    for (const std::string& key : kept)
        PicList_->SetPicCopy(mdlMain::GetPicPathOfPc1(key), records.GetPbedPicOldCopyNum(key));
    return true;
}

bool frmTypesetingNew::SaveLayoutPicture() {
    if (!gMainForm || !m_Layout) return true;
    const std::string name = TrimBlanks(m_Layout->Name);
    switch (gMainForm->SavePic(m_Layout->LayoutId, m_Layout->DeviceId)) {
        // No to printing again a page that may have been printed keeps the layout stored and unsent.
        case MainForm::Sent::Declined: mdlMain::ShowInfo(gLanguage().F_Typeseting_NotSentAgain0(name)); break;
        case MainForm::Sent::Stopped: {
            const auto device = gMainForm->Devices() ? gMainForm->Devices()->GetDeviceById(m_Layout->DeviceId) : nullptr;
            mdlMain::ShowInfo(gLanguage().F_Typeseting_NotSentDeviceStopped0(name, device ? device->Name : std::string()));
            break;
        }
        case MainForm::Sent::Queued:
        case MainForm::Sent::Refused: break;
    }
    return true;
}
