#pragma once
#include "workbench/PicNamesDialog.h"

// Lists pictures of the selection that already stand on layouts and asks whether to place them
// again: OK answers 1 (go on), Cancel 0 (give up).
class frmSomePic : public PicNamesDialog {
    Q_OBJECT

public:
    explicit frmSomePic(QWidget* parent = nullptr);
    QLabel* lblTitle() const { return Prompt(); }
};
