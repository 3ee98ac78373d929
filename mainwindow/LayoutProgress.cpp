#include "mainwindow/LayoutProgress.h"

#include "core/TextTrim.h"
#include "core/clsState.h"
#include "model/LayoutFile.h"
#include "model/SheetFile.h"
#include "model/clsLayout.h"
#include "model/clsLayouts.h"

namespace LayoutProgress {

namespace {

// Any state but Finished, trimmed.
bool ApplyUnfinished(clsLayout& layout, const std::string& state) {
    layout.State = state;
    if (state == gState().Interrupt()) layout.OutputUnconfirmed();
    layout.FinallyPicPathFileName.clear();
    // A job of the layout starts, or it goes back to the queue: the last job's notice is old.
    if (state == gState().Working() || state == gState().Wait()) layout.JobNotice.clear();
    return state != gState().Working();
}

}  // namespace

bool Apply(clsLayout& layout, const std::string& state, bool printer) {
    const std::string s = TrimBlanks(state);
    if (s != gState().PicOver()) return ApplyUnfinished(layout, s);
    layout.State = s;
    layout.OutputMayExist = true;
    if (!printer)
        layout.FinallyPicPathFileName = LayoutFile::OutputFile(layout.OutPath, layout.Name).value_or("");
    else  // a printed page is known now: no earlier job's page needs asking about again
        layout.SheetFileId = SheetFile::Confirmed(layout.SheetFileId);
    return true;
}

void ApplyOutput(clsLayout& layout, const std::string& identity) {
    if (identity == SheetFile::kNothingKept) {
        layout.SheetFileId.clear();
        return;
    }
    // A job that published nothing tells what it read of the file it may replace.
    if (SheetFile::IsSeen(identity)) {
        layout.SheetFileId = identity;
        return;
    }
    layout.OutputMayExist = true;
    if (!identity.empty()) layout.SheetFileId = identity;
}

void ApplyNotice(clsLayout& layout, const std::string& text) { layout.JobNotice = text; }

bool StoreWait(clsLayouts& layouts, const clsLayout& layout) {
    clsLayout queued(layout);
    ApplyUnfinished(queued, gState().Wait());
    return layouts.EditLayout(queued, true);
}

}  // namespace LayoutProgress
