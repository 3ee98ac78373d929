#pragma once
#include <cstdint>
#include <functional>
#include <string>

// The modal message dialogs of the main program. Each call opens a new dialog without an
// owner window, blocks until the operator closes it and shows the text as plain text.
namespace mdlMain {

// The answer of the last question: 1 yes, 0 no. Also written by the workbench's lists of
// pictures, which read it back after they close.
extern int16_t gDialogAnswer;

void ShowInfo(const std::string& text);
void ShowErr(const std::string& text);
// 1 when the operator pressed yes; 0 for no and for a dialog closed through its frame.
int16_t AskYesNo(const std::string& text);

// A message and the reason it happened, the reason on a line of its own (the message alone
// when there is no reason).
std::string WithReason(const std::string& message, const std::string& reason);

// Command tests answer the dialogs without showing them: while a hook is set, each of the
// three calls hands it the kind and the text instead of opening a dialog. For a question the
// hook's result becomes gDialogAnswer; for the other two it is ignored.
enum class MsgKind { Info, Err, YesNo };
using MsgHook = std::function<int16_t(MsgKind kind, const std::string& text)>;
// Sets the hook (an empty function removes it) and returns the one it replaces.
MsgHook SetMsgHook(MsgHook hook);

}  // namespace mdlMain
