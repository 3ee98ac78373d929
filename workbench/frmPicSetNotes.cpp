/*
 * Runs the shared note dialog on a record the caller supplies through SetPicNotes. The lists are
 * seeded from that record, OK writes the choice back into it, and every cancel path marks it with
 * location -1.
 */
#include "workbench/frmPicSetNotes.h"

#include <QComboBox>

#include <algorithm>

#include "core/clsLanguage.h"
#include "workbench/clsPicNotes.h"

frmPicSetNotes::frmPicSetNotes(QWidget* parent) : PicNotesDialog(parent, "cboNotesLocation", "cboNotesWidth", false) {
    setObjectName("frmPicSetNotes");
    const clsLanguage& t = gLanguage();
    SetCaptions(t.F_PicSetNotes_Caption(), t.F_PicSetNotes_Loacation(), t.F_PicSetNotes_Width());
}

frmPicSetNotes::~frmPicSetNotes() = default;

void frmPicSetNotes::SetPicNotes(clsPicNotes& PicNotes) {
    m_PicNotes = &PicNotes;
    const int location = PicNotes.NotesLocation();
    cboNotesLocation()->setCurrentIndex(location >= 0 && location <= 2 ? location : -1);
    // Widths outside 1 to 10 are clamped, so a width of 0 selects the first row and 14 the last.
    cboNotesWidth()->setCurrentIndex(std::clamp<int>(PicNotes.NotesWidth(), 1, 10) - 1);
}

void frmPicSetNotes::cmdArray_Click(int index) {
    if (index != 0) {
        reject();
        return;
    }
    if (m_PicNotes) {
        // No location chosen gives -1, which the caller takes as cancelled.
        const int location = cboNotesLocation()->currentIndex();
        // Location 0 means no strip, written with width 0 whatever the width list shows.
        if (location == 0)
            m_PicNotes->Seting(0, 0, "");
        else
            m_PicNotes->Seting(static_cast<int16_t>(location), static_cast<int16_t>(cboNotesWidth()->currentIndex() + 1), "");
    }
    accept();
}

void frmPicSetNotes::reject() {
    if (m_PicNotes) m_PicNotes->setNotesLocation(-1);
    PicNotesDialog::reject();
}
