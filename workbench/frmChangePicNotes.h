#pragma once
#include "workbench/PicNotesDialog.h"

class clsPicNotes;

// The note strip of the pictures placed next: edits the workbench's current note settings
// in place on OK; nothing else (the configuration, the placed pictures) changes.
class frmChangePicNotes : public PicNotesDialog {
    Q_OBJECT

public:
    frmChangePicNotes(clsPicNotes& CurPicNotes, QWidget* parent = nullptr);

    QComboBox* cboLocation() const { return LocationList(); }
    QComboBox* cboWidth() const { return WidthList(); }

private:
    void cmdArray_Click(int index) override;

    clsPicNotes& m_CurPicNotes;
};
