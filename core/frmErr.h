#pragma once
#include "core/MsgDialog.h"

// The error dialog: the message, the warning sign and one OK button.
class frmErr : public MsgDialog {
    Q_OBJECT

public:
    frmErr();
    QPushButton* cmdYes() const { return cmdYes_; }

private:
    void SetCaptions();
    QPushButton* cmdYes_ = nullptr;
};
