// The workbench's commands: toolbar buttons and their drop-downs, the sheet's popup menu, the
// keyboard shortcuts, the copies box and the question before the window closes.
#include "workbench/frmTypesetingNew.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "core/clsLanguage.h"
#include "core/engine/GeometryOverflow.h"
#include "core/mdlMainKeys.h"
#include "core/mdlMainMsg.h"
#include "model/clsDevices.h"
#include "model/clsLayout.h"
#include "workbench/MainForm.h"
#include "workbench/TypesettingForm.h"
#include "workbench/WorkbenchTexts.h"
#include "workbench/frmChangePicNotes.h"
#include "workbench/frmPicSetNotes.h"
#include "workbench/frmPicShow.h"
#include "workbench/ucPbPaper.h"

// Catches only GeometryOverflow; any other exception leaves as it came. The toolbar buttons, their
// drop-down entries, the popup menu entries and the Ctrl shortcuts all reach their handlers
// through here.
void frmTypesetingNew::Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const GeometryOverflow&) {
        // Each engine step that overflows leaves its object as it was; what went before stays.
        ShowSizeOverflow();
    }
}

void frmTypesetingNew::ShowSizeOverflow() {
    // After the message, the status bar is rebuilt so that it shows the layout as the steps before
    // the overflow left it.
    mdlMain::ShowErr(gLanguage().F_Typeseting_SizeOverflow());
    ShowLayoutStatus();
}

void frmTypesetingNew::AskPicNotes(clsPicNotes& Notes) {
    // Runs the picture notes dialog modally over this window. Its exec result is not read.
    frmPicSetNotes dialog(this);
    dialog.SetPicNotes(Notes);
    dialog.exec();
}

// Any entry in the sheet's ordered list of selected pictures counts as a selection.
bool frmTypesetingNew::HaveSelection() const { return !PbPaper_->SelectedPicIdxOrderArray().IsEmpty(); }

// The sheet must be both non-empty and dirty. A dirty but empty sheet does not block a device
// change or closing.
bool frmTypesetingNew::UnsavedSheet() const { return !PbPaper_->IsEmpty() && PbPaper_->IsDirty(); }

// ---- Toolbar ----

void frmTypesetingNew::Toolbar_ButtonClick(const QString& key) {
    if (key == "New") {
        Menu_NewLayout_Click();
    } else if (key == "Empty") {
        Menu_ClearLayout_Click();
    } else if (key == "Save" || key == "Dir") {
        // A click on the main part of Save or Dir does what their first drop-down entry does,
        // which is SaveLayout(false) or SelectPicFolder(false).
        Toolbar_ButtonMenuClick(key, 1);
    } else if (key == "PicRotange" || key == "PicDel" || key == "PicNotes") {
        // Rotating, deleting and editing notes all need at least one selected picture. After that,
        // PicNotes runs its entry 1, Menu_Info_Click.
        if (!HaveSelection()) {
            mdlMain::ShowInfo(gLanguage().F_Typeseting_PleaseSelectPic());
            return;
        }
        if (key == "PicRotange") Menu_Rotation_Click();
        else if (key == "PicDel") Menu_Del_Click();
        else Toolbar_ButtonMenuClick(key, 1);
    } else if (key == "Exit") {
        if (!CanExit()) return;
        // This is set before close(), so closing from the Exit button asks only the CanExit
        // questions above.
        m_Closing = true;
        close();
    } else if (key == "Search") {
        ShowUnTypeSetting();
    } else if (key == "List") {
        workbench::ShowOldLayoutView(this);
    }
}

void frmTypesetingNew::Toolbar_ButtonDropDown(const QString& key) {
    // Entry i belongs to device i, because its click passes i + 1 and ChangeDevice gets entry - 1.
    // The first character of its text, one of the two leading spaces set in SetToolbarTexts,
    // becomes '>' for the current device and ' ' for all the others.
    if (key == "New") {
        const QList<QAction*> entries = m_ButtonMenus.at(key)->actions();
        for (int i = 0; i < entries.size(); ++i) {
            QString text = entries[i]->text();
            if (!text.isEmpty()) text[0] = i == m_CurDeviceIdx ? QLatin1Char('>') : QLatin1Char(' ');
            entries[i]->setText(text);
        }
    } else if (key == "PicNotes") {
        // The first entry, notes for the selected pictures, is enabled only while pictures are
        // selected. The second, for the next pictures, is left as it is.
        m_ButtonMenus.at(key)->actions().value(0)->setEnabled(HaveSelection());
    }
}

// entry counts from 1, in the order of the drop-down's entries.
void frmTypesetingNew::Toolbar_ButtonMenuClick(const QString& key, int entry) {
    if (key == "New") {
        if (UnsavedSheet()) {
            mdlMain::ShowErr(gLanguage().F_Typeseting_ChangeDeviceAfterSave());
            return;
        }
        bool ok = false;
        // For example, the third device's entry passes entry 3, so ChangeDevice gets index 2. The
        // ok result is not read here.
        ChangeDevice(static_cast<int16_t>(entry - 1), ok);
    } else if (key == "Save") {
        // Entry 2 (S2) stores only the layout's information, and entry 1 (S1) stores everything.
        SaveLayout(entry == 2);
    } else if (key == "Dir") {
        // Entry 2 (P2) passes browse = true, and entry 1 passes false.
        SelectPicFolder(entry == 2);
    } else if (key == "PicNotes") {
        if (entry == 1) Menu_Info_Click();
        else NotesForNextPictures();
    }
}

void frmTypesetingNew::NotesForNextPictures() {
    frmChangePicNotes dialog(CurPicNotes(), this);
    dialog.exec();
    // The status bar is refreshed after the dialog closes, since the dialog may have changed the
    // settings.
    ShowNotesStatus();
}

// ---- The sheet's popup menu ----

void frmTypesetingNew::ShowMenu(const SheetMenuState& State) {
    Menu_Rotation->setEnabled(State.Rotation);
    Menu_Del->setEnabled(State.Del);
    Menu_Info->setEnabled(State.Info);
    Menu_Show->setEnabled(State.Show);
    Menu_NewLayout->setEnabled(State.NewLayout);
    Menu_ClearLayout->setEnabled(State.ClearLayout);
    Menu_SaveAll->setEnabled(State.SaveAll);
    // The sheet editor decides which entries apply. The menu opens at the mouse pointer.
    Menu->popup(QCursor::pos());
}

void frmTypesetingNew::Menu_Rotation_Click() { m_Editor->PbPaper_PicAskRotation(); }

void frmTypesetingNew::Menu_Del_Click() { m_Editor->PbPaper_PicAskDel(); }

void frmTypesetingNew::Menu_Info_Click() {
    // Without a layout there is no device resolution to pass, so nothing happens.
    if (m_Layout) m_Editor->SetSelectedPicNotes(m_Layout->DeviceDpi);
}

void frmTypesetingNew::Menu_Show_Click() {
    // Only the first selected picture in the sheet's order is shown, and the entry at index 0 is
    // skipped. The loop returns after one dialog.
    for (const auto& [index, pic] : PbPaper_->Pics()) {
        if (index == 0 || !pic->Selected()) continue;
        frmPicShow dialog(this);
        dialog.setPicPathFileName(pic->PathFileName());
        dialog.exec();
        return;
    }
}

void frmTypesetingNew::Menu_NewLayout_Click() {
    // A new layout on the same device is refused while the sheet holds unsaved pictures.
    if (UnsavedSheet()) {
        mdlMain::ShowErr(gLanguage().F_Typeseting_ChangeDeviceAfterSave());
        return;
    }
    bool ok = false;
    ChangeDevice(m_CurDeviceIdx, ok);
}

void frmTypesetingNew::Menu_ClearLayout_Click() { ClearPaper(true); }

void frmTypesetingNew::Menu_SaveAll_Click() { SaveLayout(false); }

// ---- Keys and the copies box ----

bool frmTypesetingNew::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtCopyNum) {
        // The focus events of the copies box select its text when it gets focus and read its
        // number when it loses focus. The event still goes on to the box.
        if (event->type() == QEvent::FocusIn)
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, txtCopyNum, [this] { mdlMain::SelectAllText(txtCopyNum); });
        else if (event->type() == QEvent::FocusOut)
            txtCopyNum_LostFocus();
    }
    // Only widgets of this window update m_MouseCtrl. A press inside a dialog this window opened
    // leaves it as it was.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this)
            m_MouseCtrl = static_cast<QMouseEvent*>(event)->modifiers() & Qt::ControlModifier;
    }
    // The history list may use up presses and moves; when it does, the event goes no further.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove) &&
        lvLsJl_MouseEvent(watched, event))
        return true;
    // The history list and the browser see keys before the window's shortcuts do. An event either
    // of them uses up stops here.
    if (lvLsJl_KeyEvent(watched, event) || PicList_KeyEvent(watched, event)) return true;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // Keys of this window's controls, not of the dialogs it opens. A key that runs no
        // command passes on to the control (and, through its parents, here again: harmless).
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (event->type() == QEvent::KeyRelease) {
                // Releases are only noted, to clear a Ctrl let go, and are always passed on.
                Form_KeyUp(key);
                return false;
            }
            // A key press is used up only when it runs a shortcut.
            return Form_KeyDown(key);
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool frmTypesetingNew::Form_KeyDown(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Control) {
        // Auto-repeats of a held Ctrl do not arm it again. After Ctrl+S has run, keeping Ctrl down
        // and pressing S a second time runs nothing until Ctrl is pressed anew.
        if (!event->isAutoRepeat()) m_CtrlDown = true;
        return false;
    }
    // Only N, C and S are shortcuts. They run New layout, Clear layout and Save all.
    if (key != Qt::Key_N && key != Qt::Key_C && key != Qt::Key_S) return false;
    // Both the key held now and a fresh press of it: a Ctrl let go in a dialog, or one shortcut
    // run already, does not turn the next letter into a command.
    const bool run = m_CtrlDown && (event->modifiers() & Qt::ControlModifier);
    m_CtrlDown = false;
    if (!run) return false;
    Guarded([this, key] {
        if (key == Qt::Key_N) Menu_NewLayout_Click();
        else if (key == Qt::Key_C) Menu_ClearLayout_Click();
        else Menu_SaveAll_Click();
    });
    return true;
}

void frmTypesetingNew::Form_KeyUp(QKeyEvent* event) {
    if (event->key() == Qt::Key_Control) m_CtrlDown = false;
}

void frmTypesetingNew::txtCopyNum_LostFocus() {
    // The typed text is turned into a count by CopyNumFromText, and the count is written back.
    // Once the focus leaves, the box shows the count kept in m_CopyNum.
    m_CopyNum = WorkbenchTexts::CopyNumFromText(txtCopyNum->text().toStdString());
    txtCopyNum->setText(QString::number(m_CopyNum));
}

// ---- Closing ----

bool frmTypesetingNew::CanExit() {
    // With unsaved pictures, an AskYesNo answer of 0 keeps the window open.
    if (UnsavedSheet() && mdlMain::AskYesNo(gLanguage().F_Typeseting_NoSavedToExit()) == 0) return false;
    // An empty history has no folders to search for unplaced pictures, so the window may close at
    // once.
    if (lvLsJl->topLevelItemCount() == 0) return true;
    // The search covers every folder of the history list, and closing goes on only if the operator
    // agrees to leave the pictures it found.
    return AgreeToLeaveUnplaced(ListAllUnTypesetPics(), gLanguage().F_Typeseting_HaveUnTypesetingPicToExit());
}
