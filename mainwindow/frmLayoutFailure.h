#pragma once
#include "core/MsgDialog.h"

// The message that shows a failed layout's text whole, with the warning sign, a Copy button that
// puts the whole message on the clipboard and OK, which holds the focus.
class frmLayoutFailure : public MsgDialog {
    Q_OBJECT

public:
    explicit frmLayoutFailure(const std::string& text);
    QPushButton* cmdCopy() const { return cmdCopy_; }
    QPushButton* cmdYes() const { return cmdYes_; }

private:
    void cmdCopy_Click();

    QPushButton* cmdCopy_ = nullptr;
    QPushButton* cmdYes_ = nullptr;
};
