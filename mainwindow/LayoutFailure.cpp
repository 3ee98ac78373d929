#include "mainwindow/LayoutFailure.h"

#include "core/TextTrim.h"
#include "core/clsLanguage.h"
#include "core/clsState.h"
#include "model/clsLayout.h"

namespace LayoutFailure {

std::string FailureText(const std::string& state) {
    std::string text = TrimBlanks(state);
    const clsState& s = gState();
    for (const std::string& code : {s.LayoutOver(), s.PicOver(), s.Working(), s.Wait(), s.Stoped(), s.Interrupt()})
        if (text == code) return {};
    return text;
}

bool HasFailed(const std::string& state) { return !FailureText(state).empty(); }

std::string Message(const clsLayout& l) {
    const std::string text = FailureText(l.State);
    return text.empty() ? std::string() : gLanguage().F_Main_JobFailed0(l.Name) + "\n" + text;
}

}  // namespace LayoutFailure
