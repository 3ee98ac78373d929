// Placing the pictures double-clicked in the browser.
#include "workbench/frmTypesetingNew.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "core/clsLanguage.h"
#include "core/mdlMain.h"
#include "core/mdlMainKeys.h"
#include "core/mdlMainMsg.h"
#include "model/clsLayout.h"
#include "workbench/PicPlacing.h"
#include "workbench/PicListPlacing.h"
#include "workbench/frmSomePic.h"
#include "workbench/frmTypesettingFlag.h"
#include "workbench/ucPbPaper.h"
#include "workbench/ucPicList.h"

// Ctrl as the double click being handled had it, not the keyboard's state by now.
void frmTypesetingNew::PicList_DbClick() { PlaceSelectedPics(m_MouseCtrl); }

// The browser takes the focus when clicked; Return there places what a double click would,
// Ctrl+Return turned first as with Ctrl held. A held key does not place again and again.
bool frmTypesetingNew::PicList_KeyEvent(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != PicList_ && !PicList_->isAncestorOf(widget))) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!mdlMain::IsEnterKey(key->key())) return false;
    if (!key->isAutoRepeat()) {
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        Guarded([this, ctrl] { PlaceSelectedPics(ctrl); });
    }
    return true;
}

void frmTypesetingNew::PlaceSelectedPics(bool ctrl) {
    // The copies typed last count even while the box still has the focus.
    if (txtCopyNum->hasFocus()) txtCopyNum_LostFocus();
    const std::vector<int32_t> selected = m_Placing->SelectedPicIdxArray();
    if (selected.empty() || m_CopyNum == 0 || !m_Layout) return;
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
