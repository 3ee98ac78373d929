#include "mainwindow/LayoutProgress.h"

#include "core/TextTrim.h"
#include "core/clsState.h"
#include "model/LayoutFile.h"
#include "model/SheetFile.h"
#include "model/clsLayout.h"
#include "model/clsLayouts.h"

namespace LayoutProgress {

bool Apply(clsLayout& layout, const std::string& state) {
    const std::string s = TrimBlanks(state);
    layout.State = s;
    if (s == gState().Interrupt()) layout.OutputUnconfirmed();
    if (s != gState().PicOver()) {
        layout.FinallyPicPathFileName.clear();
        return s != gState().Working();
    }
    layout.OutputMayExist = true;
    if (!layout.OutPath.empty())
        layout.FinallyPicPathFileName = LayoutFile::OutputFile(layout.OutPath, layout.Name).value_or("");
    else  // a printed page is known now: no earlier job's page needs asking about again
        layout.SheetFileId = SheetFile::Confirmed(layout.SheetFileId);
    return true;
}

void ApplyOutput(clsLayout& layout, const std::string& identity) {
    // A job that published nothing tells what it read of the file it may replace.
    if (SheetFile::IsSeen(identity)) {
        layout.SheetFileId = identity;
        return;
    }
    layout.OutputMayExist = true;
    if (!identity.empty()) layout.SheetFileId = identity;
}

bool StoreWait(clsLayouts& layouts, const clsLayout& layout) {
    clsLayout queued(layout);
    Apply(queued, gState().Wait());
    return layouts.EditLayout(queued, true);
}

}  // namespace LayoutProgress
