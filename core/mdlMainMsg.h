#pragma once
#include <cstdint>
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

}  // namespace mdlMain
