#include "core/mdlMainMsg.h"

#include "core/frmErr.h"
#include "core/frmInfo.h"
#include "core/frmYesNo.h"

namespace mdlMain {

int16_t gDialogAnswer = 0;

void ShowInfo(const std::string& text) {
    frmInfo dialog;
    dialog.ShowInfo(text);
    dialog.exec();
}

void ShowErr(const std::string& text) {
    frmErr dialog;
    dialog.ShowInfo(text);
    dialog.exec();
}

int16_t AskYesNo(const std::string& text) {
    // Every question starts as no, so a dialog closed without an answer never reads as an
    // earlier yes.
    gDialogAnswer = 0;
    frmYesNo dialog;
    dialog.ShowInfo(text);
    dialog.exec();
    return gDialogAnswer;
}

}  // namespace mdlMain
