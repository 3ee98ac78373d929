#pragma once
#include "core/MsgDialog.h"

// The information dialog: the message, the information sign and one OK button.
class frmInfo : public MsgDialog {
    Q_OBJECT

public:
    frmInfo();
    QPushButton* cmdYes() const { return cmdYes_; }

private:
    void SetCaptions();
    QPushButton* cmdYes_ = nullptr;
};
