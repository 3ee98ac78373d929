/*
 * Edits the workbench's current note record through the shared note dialog. The constructor
 * selects the list rows that match the record. OK (button 0) writes the chosen rows back, then
 * accepts; any other button rejects and leaves the record untouched.
 */
#include "workbench/frmChangePicNotes.h"

#include <QComboBox>
#include <QLabel>

#include "core/clsLanguage.h"
#include "workbench/clsPicNotes.h"

frmChangePicNotes::frmChangePicNotes(clsPicNotes& CurPicNotes, QWidget* parent)
    : PicNotesDialog(parent, "cboLocation", "cboWidth", true), m_CurPicNotes(CurPicNotes) {
    setObjectName("frmChangePicNotes");
    const clsLanguage& t = gLanguage();
    SetCaptions(t.F_ChangePicNotes_Caption(), t.F_ChangePicNotes_Location(), t.F_ChangePicNotes_Size());
    lblTitle()->setText(QString::fromStdString(t.F_ChangePicNotes_Title()));
    const int location = CurPicNotes.NotesLocation();
    const int width = CurPicNotes.NotesWidth();
    // Locations 0 to 2 map straight to rows, and anything else leaves no row chosen. Widths 1 to
    // 10 sit one row lower, so width 4 selects row 3.
    cboLocation()->setCurrentIndex(location >= 0 && location <= 2 ? location : -1);
    cboWidth()->setCurrentIndex(width >= 1 && width <= 10 ? width - 1 : -1);
}

void frmChangePicNotes::cmdArray_Click(int index) {
    if (index == 0) {
        // A list left without a choice keeps its setting.
        if (cboLocation()->currentIndex() >= 0)
            m_CurPicNotes.setNotesLocation(static_cast<int16_t>(cboLocation()->currentIndex()));
        if (cboWidth()->currentIndex() >= 0)
            m_CurPicNotes.setNotesWidth(static_cast<int16_t>(cboWidth()->currentIndex() + 1));
        accept();
    } else {
        reject();
    }
}
