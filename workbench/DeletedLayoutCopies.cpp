/*
 * Turns a deleted layout's placed copies into negative copy-count changes. GivesBack decides from
 * the layout's state whether its copies come back at all, and CopiesOf reads one ".PC1" key per
 * placed copy from the layout's stored details. Note tallies those keys per picture in the order
 * first noted, and Changes emits one change per picture. ChangesOf runs these steps in that order,
 * so it has to be called while the layout's details can still be read.
 */
#include "workbench/DeletedLayoutCopies.h"

#include "core/clsLanguage.h"
#include "core/clsState.h"
#include "core/mdlMain.h"
#include "model/clsLayout.h"
#include "model/clsLayoutDetails.h"
#include "workbench/FolderCache.h"

// A layout keeps its copies counted when output may exist or when its state is any of the four
// states compared here; only otherwise are they given back.
bool DeletedLayoutCopies::GivesBack(const clsLayout& Layout) {
    const std::string& s = Layout.State;
    return !Layout.OutputMayExist && s != gState().PicOver() && s != gState().Interrupt() && s != gState().Wait() &&
           s != gState().Working();
}

std::vector<std::string> DeletedLayoutCopies::CopiesOf(const clsLayout& Layout) {
    std::vector<std::string> keys;
    if (!GivesBack(Layout)) return keys;
    clsLayoutDetails details;
    if (!details.Config(Layout.LayoutId) || !details.LoadAllData()) return keys;
    // Repeats are kept: a picture placed three times gives three keys, which Note folds into one
    // change with Delta -3.
    for (int16_t i = 0; i < details.LayoutDetailNum(); ++i) keys.push_back(details.GetLayoutDetailByIdx(i)->PicPathFileName);
    return keys;
}

std::vector<CopyCountChange> DeletedLayoutCopies::ChangesOf(const clsLayout& Layout) {
    DeletedLayoutCopies copies;
    copies.Note(CopiesOf(Layout));
    return copies.Changes();
}

void DeletedLayoutCopies::Note(const std::vector<std::string>& Keys) {
    for (const std::string& key : Keys) {
        // An empty key names no picture, so it is passed over rather than counted.
        if (key.empty()) continue;
        if (int* count = copies_.Find(key))
            ++*count;
        else
            copies_.Add(key, 1);
    }
}

std::vector<CopyCountChange> DeletedLayoutCopies::Changes() const {
    std::vector<CopyCountChange> changes;
    changes.reserve(copies_.Count());
    for (std::size_t i = 0; i < copies_.Count(); ++i) {
        CopyCountChange c;
        c.PicKey = copies_.KeyAt(i);
        // Only the key and a negative Delta are set here; Before and After stay as the
        // default-made change holds them.
        c.Delta = -copies_.At(i);
        changes.push_back(std::move(c));
    }
    return changes;
}

std::string DeletedLayoutCopies::NotGivenBackText(const std::vector<std::string>& Folders) {
    std::string text = gLanguage().F_Main_CopiesNotGivenBack() + "\n";
    for (const std::string& folder : Folders) text += FolderCache::ShownName(folder) + "\n";
    return text;
}
