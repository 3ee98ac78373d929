#include "workbench/DeletedLayoutCopies.h"

#include <algorithm>
#include <limits>

#include "core/clsLanguage.h"
#include "core/clsState.h"
#include "core/mdlMain.h"
#include "model/clsLayout.h"
#include "model/clsLayoutDetails.h"
#include "workbench/FolderCache.h"
#include "workbench/clsPrivateCfg.h"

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

std::vector<std::string> DeletedLayoutCopies::Subtract(clsPrivateCfg& Cfg) {
    std::vector<std::string> folders;  // cache folders
    for (std::size_t i = 0; i < copies_.Count(); ++i) {
        const std::string folder = mdlMain::GetFolderPart(copies_.KeyAt(i));
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    std::vector<std::string> unchanged;
    for (const std::string& folder : folders) {
        const std::string pictures = mdlMain::GetFolderPart(folder.substr(0, folder.size() - 1));
        if (!mdlMain::FolderExists(pictures)) {
            unchanged.push_back(pictures);
            continue;
        }
        Cfg.Config(folder + "PicInfo.ini");
        if (!Cfg.Usable()) {
            unchanged.push_back(pictures);
            continue;
        }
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
        if (!Cfg.Flush()) unchanged.push_back(pictures);
    }
    copies_.Clear();
    return unchanged;
}

std::string DeletedLayoutCopies::NotGivenBackText(const std::vector<std::string>& Folders) {
    std::string text = gLanguage().F_Main_CopiesNotGivenBack() + "\n";
    for (const std::string& folder : Folders) text += FolderCache::ShownName(folder) + "\n";
    return text;
}
