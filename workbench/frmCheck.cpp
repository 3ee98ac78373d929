/*
 * Builds the picture-name dialog and lets the caller write its question into the prompt label.
 */
#include "workbench/frmCheck.h"

#include <QLabel>

frmCheck::frmCheck(QWidget* parent) : PicNamesDialog(parent, "lblCaption") {
    setObjectName("frmCheck");
    SetCaptions();
}

void frmCheck::SetCaption(const std::string& text) { lblCaption()->setText(QString::fromStdString(text)); }
