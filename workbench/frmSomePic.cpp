/*
 * Builds the picture-name dialog and sets its prompt label to the fixed question text.
 */
#include "workbench/frmSomePic.h"

#include <QLabel>

#include "core/clsLanguage.h"

frmSomePic::frmSomePic(QWidget* parent) : PicNamesDialog(parent, "lblTitle") {
    setObjectName("frmSomePic");
    SetCaptions();
    lblTitle()->setText(QString::fromStdString(gLanguage().F_SomePic_Title()));
}
