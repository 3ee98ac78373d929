#pragma once
#include <string>

#include "workbench/PicNamesDialog.h"

// Lists pictures of the workbench's folders that were never placed, under a question the
// caller sets: OK answers 1, Cancel 0.
class frmCheck : public PicNamesDialog {
    Q_OBJECT

public:
    explicit frmCheck(QWidget* parent = nullptr);
    void SetCaption(const std::string& text);
    QLabel* lblCaption() const { return Prompt(); }
};
