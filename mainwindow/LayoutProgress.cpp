#include "mainwindow/LayoutProgress.h"

#include "core/TextTrim.h"
#include "core/clsState.h"
#include "model/LayoutFile.h"
#include "model/clsLayout.h"

namespace LayoutProgress {

bool Apply(clsLayout& layout, const std::string& state) {
    const std::string s = TrimBlanks(state);
    // Finished, interrupted (a page may have reached the printer before the worker died) or
    // failed (whether before or after output is not told): only a job taken back before it
    // began surely output nothing.
    if (s != gState().Wait() && s != gState().Working() && s != gState().Stoped()) layout.OutputMayExist = true;
    if (s != gState().PicOver()) {
        layout.State = s;
        layout.FinallyPicPathFileName.clear();
        return s != gState().Working();
    }
    layout.State = s;
    if (!layout.OutPath.empty()) layout.FinallyPicPathFileName = LayoutFile::Join(layout.OutPath, layout.Name);
    return true;
}

}  // namespace LayoutProgress
