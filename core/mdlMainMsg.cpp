/*
 * Shows the info, error and yes/no dialogs, or hands them to a test hook when one is set. The hook
 * lives in a function-local static, so it exists on first use from any caller.
 */
#include "core/mdlMainMsg.h"

#include "core/frmErr.h"
#include "core/frmInfo.h"
#include "core/frmYesNo.h"

#include <utility>

namespace mdlMain {

int16_t gDialogAnswer = 0;

namespace {
MsgHook& Hook() {
    static MsgHook hook;
    return hook;
}
}  // namespace

MsgHook SetMsgHook(MsgHook hook) {
    // Swapping hands the previous hook back through the parameter.
    std::swap(Hook(), hook);
    return hook;
}

std::string WithReason(const std::string& message, const std::string& reason) {
    return reason.empty() ? message : message + "\n" + reason;
}

void ShowInfo(const std::string& text) {
    if (Hook()) {
        Hook()(MsgKind::Info, text);
        return;
    }
    frmInfo dialog;
    dialog.ShowInfo(text);
    dialog.exec();
}

void ShowErr(const std::string& text) {
    if (Hook()) {
        Hook()(MsgKind::Err, text);
        return;
    }
    frmErr dialog;
    dialog.ShowInfo(text);
    dialog.exec();
}

int16_t AskYesNo(const std::string& text) {
    // Every question starts as no, so a dialog closed without an answer never reads as an
    // earlier yes.
    gDialogAnswer = 0;
    if (Hook()) return gDialogAnswer = Hook()(MsgKind::YesNo, text);
    frmYesNo dialog;
    dialog.ShowInfo(text);
    dialog.exec();
    // The answer is read from gDialogAnswer after the dialog closes. This code only resets it
    // beforehand.
    return gDialogAnswer;
}

}  // namespace mdlMain
