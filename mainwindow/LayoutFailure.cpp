/*
 * Builds the texts the main window shows for a layout's last job. These are the failure text when
 * the state is no known code, a note when output is unconfirmed, and the job's notice once the
 * state is PicOver; Message joins them with blank lines.
 */
#include "mainwindow/LayoutFailure.h"

#include "core/TextTrim.h"
#include "core/clsLanguage.h"
#include "core/clsState.h"
#include "mainwindow/MainMenuEnabling.h"
#include "model/clsLayout.h"

namespace LayoutFailure {

namespace {

// Empty parts are skipped, so no empty paragraphs appear between the joined texts.
std::string Joined(const std::string& first, const std::string& second) {
    if (first.empty()) return second;
    return second.empty() ? first : first + "\n\n" + second;
}

}  // namespace

std::string FailureText(const std::string& state) {
    std::string text = TrimBlanks(state);
    const clsState& s = gState();
    // A state equal to any of the six codes is no failure, and a blank state trims to "", so it is
    // none either.
    for (const std::string& code : {s.LayoutOver(), s.PicOver(), s.Working(), s.Wait(), s.Stoped(), s.Interrupt()})
        if (text == code) return {};
    return text;
}

bool HasFailed(const std::string& state) { return !FailureText(state).empty(); }

std::string UnconfirmedText(const clsLayout& l, bool printer) {
    if (!l.OutputIsUnconfirmed()) return {};
    const clsLanguage& t = gLanguage();
    if (!printer) return t.F_Main_MayBeWritten0(l.Name);
    // For printer layouts the menus decide the wording: output offered, else edit offered, else
    // sent again.
    const MainMenuEnabling::LayoutMenus offered = MainMenuEnabling::Layouts(true, &l);
    if (offered.Work) return t.F_Main_MayBePrinted0(l.Name);
    return offered.Edit ? t.F_Main_MayBePrintedEdit0(l.Name) : t.F_Main_MayBePrintedSent0(l.Name);
}

std::string NoticeText(const clsLayout& l) {
    if (l.JobNotice.empty() || TrimBlanks(l.State) != gState().PicOver()) return {};
    return gLanguage().F_Main_JobNotice0(l.Name) + "\n" + l.JobNotice;
}

std::string Message(const clsLayout& l, bool printer) {
    const std::string text = FailureText(l.State);
    // Output layout takes only stopped layouts: a failed one goes again from the workbench.
    const std::string failed =
        text.empty() ? std::string()
                     : gLanguage().F_Main_JobFailed0(l.Name) + "\n" + text + "\n\n" + gLanguage().F_Main_JobFailedSendAgain();
    return Joined(Joined(failed, UnconfirmedText(l, printer)), NoticeText(l));
}

}  // namespace LayoutFailure
