#pragma once
#include "workbench/PicNotesDialog.h"

class clsPicNotes;

// The note strip for the pictures selected on the sheet. The caller seeds it with the
// proposal (width in millimetres), runs it and reads the same record back: NotesLocation -1
// means cancelled; no strip comes back as location 0 and width 0.
class frmPicSetNotes : public PicNotesDialog {
    Q_OBJECT

public:
    explicit frmPicSetNotes(QWidget* parent = nullptr);
    ~frmPicSetNotes() override;

    void SetPicNotes(clsPicNotes& PicNotes);
    QComboBox* cboNotesLocation() const { return LocationList(); }
    QComboBox* cboNotesWidth() const { return WidthList(); }

    // Escape and the window's close box cancel, as the Cancel button does: closing must not
    // apply the proposal to the selection.
    void reject() override;

private:
    void cmdArray_Click(int index) override;

    clsPicNotes* m_PicNotes = nullptr;
};
