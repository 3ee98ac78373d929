#include "mainwindow/LayoutProgress.h"

#include "core/TextTrim.h"
#include "core/clsState.h"
#include "model/JobOutcome.h"
#include "model/LayoutFile.h"
#include "model/SheetFile.h"
#include "model/clsLayout.h"

namespace LayoutProgress {

bool Apply(clsLayout& layout, const std::string& state) {
    const std::string s = TrimBlanks(state);
    // Finished, interrupted (a page may have reached the printer before the worker died) or
    // failed after it may have written or sent: only a job taken back before it began, or ended
    // by a step before its output, surely output nothing.
    if (s != gState().Wait() && s != gState().Working() && s != gState().Stoped() && !JobOutcome::EndedBeforeOutput(s))
        layout.OutputMayExist = true;
    if (s != gState().PicOver()) {
        layout.State = s;
        layout.FinallyPicPathFileName.clear();
        return s != gState().Working();
    }
    layout.State = s;
    if (!layout.OutPath.empty()) {
        layout.FinallyPicPathFileName =
            LayoutFile::OutputFile(layout.OutPath, layout.Name).value_or(LayoutFile::Join(layout.OutPath, layout.Name));
        // The sheet the worker has just written: the one thing its next job may replace.
        layout.SheetFileId = SheetFile::IdentityOf(layout.FinallyPicPathFileName);
    }
    return true;
}

}  // namespace LayoutProgress
