#pragma once
#include <array>

#include "core/MsgDialog.h"

// The yes/no dialog: the message, the question mark, a yes button (index 0) and a no button
// (index 1). The no button comes first in the tab order and holds the focus when it opens.
class frmYesNo : public MsgDialog {
    Q_OBJECT

public:
    frmYesNo();
    QPushButton* cmdArray(int index) const { return cmdArray_.at(static_cast<std::size_t>(index)); }

private:
    void SetCaptions();
    // Yes sets the shared answer to 1, no to 0; then the dialog closes.
    void cmdArray_Click(int index);

    std::array<QPushButton*, 2> cmdArray_{};
};
