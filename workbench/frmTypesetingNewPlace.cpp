// Placing the pictures double-clicked in the browser.
#include "workbench/frmTypesetingNew.h"

#include <QComboBox>
#include <QLineEdit>

#include "core/clsLanguage.h"
#include "core/mdlMain.h"
#include "core/mdlMainMsg.h"
#include "model/clsLayout.h"
#include "workbench/PicPlacing.h"
#include "workbench/PicListPlacing.h"
#include "workbench/frmSomePic.h"
#include "workbench/frmTypesettingFlag.h"
#include "workbench/ucPbPaper.h"

void frmTypesetingNew::PicList_DbClick() {
    // The copies typed last count even while the box still has the focus.
    if (txtCopyNum->hasFocus()) txtCopyNum_LostFocus();
    const std::vector<int32_t> selected = m_Placing->SelectedPicIdxArray();
    if (selected.empty() || m_CopyNum == 0 || !m_Layout) return;
    // Ctrl as the double click being handled had it, not the keyboard's state by now.
    const bool ctrl = m_MouseCtrl;
    if (m_CopyNum > 1 &&
        mdlMain::AskYesNo(gLanguage().F_Typeseting_CopyNTimes0(std::to_string(m_CopyNum))) == 0)
        return;
    const std::string placedBefore = PicPlacing::AlreadyPlacedList(*m_Placing, selected);
    if (!placedBefore.empty()) {
        frmSomePic dialog(this);
        dialog.setInfo(placedBefore);
        dialog.exec();
        if (mdlMain::gDialogAnswer == 0) return;
    }

    PicPlacing::Run run;
    run.CopyNum = m_CopyNum;
    run.Ctrl = ctrl;
    run.Rule = cboTypesettingFlag->currentIndex();
    run.DeviceDpi = m_Layout->DeviceDpi;
    run.NotesLocation = CurPicNotes().NotesLocation();
    run.NotesWidthMm = CurPicNotes().NotesWidth();
    run.AskSizing = [this](const std::string& path) {
        frmTypesettingFlag dialog(this);
        dialog.setFileInfo(path);
        dialog.exec();
        if (dialog.Answer()) SetReturnTypesettingFlag(*dialog.Answer());
        return dialog.Answer();
    };
    PicPlacing::Place(selected, *m_Placing, m_Editor->Engine(), PbPaper_->Sheet(), run, m_TypesettingFlag);

    if (mdlMain::gPicCopyAutoReset) {
        txtCopyNum->setText(QStringLiteral("1"));
        m_CopyNum = 1;
    }
    ShowLayoutStatus();
}
