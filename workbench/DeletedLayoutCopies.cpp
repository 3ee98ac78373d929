#include "workbench/DeletedLayoutCopies.h"

#include <algorithm>
#include <limits>

#include "core/clsState.h"
#include "core/mdlMain.h"
#include "model/clsLayoutDetails.h"
#include "workbench/FolderCache.h"
#include "workbench/clsPrivateCfg.h"

bool DeletedLayoutCopies::GivesBack(const std::string& State) { return State != gState().PicOver(); }

std::vector<std::string> DeletedLayoutCopies::CopiesOf(int32_t LayoutId, const std::string& State) {
    std::vector<std::string> keys;
    if (!GivesBack(State)) return keys;
    clsLayoutDetails details;
    if (!details.Config(LayoutId) || !details.LoadAllData()) return keys;
    for (int16_t i = 0; i < details.LayoutDetailNum(); ++i) keys.push_back(details.GetLayoutDetailByIdx(i)->PicPathFileName);
    return keys;
}

void DeletedLayoutCopies::Note(const std::vector<std::string>& Keys) {
    for (const std::string& key : Keys) {
        if (key.empty()) continue;
        if (int* count = copies_.Find(key))
            ++*count;
        else
            copies_.Add(key, 1);
    }
}

void DeletedLayoutCopies::Subtract(clsPrivateCfg& Cfg) {
    std::vector<std::string> folders;
    for (std::size_t i = 0; i < copies_.Count(); ++i) {
        const std::string folder = mdlMain::GetFolderPart(copies_.KeyAt(i));
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    for (const std::string& folder : folders) {
        Cfg.Config(folder + "PicInfo.ini");
        for (std::size_t i = 0; i < copies_.Count(); ++i) {
            const std::string& key = copies_.KeyAt(i);
            if (mdlMain::GetFolderPart(key) != folder) continue;
            const std::string name = mdlMain::GetPicNameOfPc1(key);
            int64_t stored = 0;
            // A count that is no whole number is left as it is, as the browser leaves it.
            if (!FolderCache::ParseWhole(Cfg.ReadPicsInfo(name, "CopyNum"), stored)) continue;
            const int64_t left =
                std::clamp<int64_t>(stored - copies_.At(i), 0, std::numeric_limits<int16_t>::max());
            if (left != stored) Cfg.WritePicsInfo(name, "CopyNum", std::to_string(left));
        }
        Cfg.Flush();
    }
    copies_.Clear();
}
