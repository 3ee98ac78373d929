#include "workbench/UnTypesetPics.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "core/TextTrim.h"
#include "core/clsSearchPath.h"
#include "core/mdlMain.h"
#include "workbench/FolderCache.h"
#include "workbench/clsPrivateCfg.h"

namespace {

// The folder's picture candidates, as the browser lists them, without files that are never pictures.
std::vector<std::string> FilesOf(const std::string& folder) {
    std::vector<std::string> names = FolderCache::ListFiles(folder);
    std::erase_if(names, [](const std::string& name) { return mdlMain::IsSkippedFile(name); });
    return names;
}

int32_t CopyCount(const std::string& text) {
    const std::string t = TrimBlanks(text);
    int32_t n = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    return ec == std::errc() && end == t.data() + t.size() ? n : 0;
}

}  // namespace

std::string ListUnTypesetPics(const std::string& folder, int16_t depth) {
    if (!mdlMain::FolderExists(folder)) return {};
    std::vector<std::string> folders;
    clsSearchPath search;
    search.Config(depth);
    search.search(folder, folders);
    std::string list;
    for (const std::string& f : folders) {
        if (mdlMain::IsInfoPath(f)) continue;
        const std::vector<std::string> files = FilesOf(f);
        if (files.empty()) continue;
        // A reader of its own: the program's picture information file stays where it is.
        clsPrivateCfg info;
        const std::string ini = mdlMain::GetPicInfoIniOfFolder(f);
        if (mdlMain::FileExists(ini)) info.Config(ini);
        for (const std::string& name : files)
            if (CopyCount(info.ReadPicsInfo(name, "CopyNum")) <= 0) list += f + name + "\n";
    }
    return list;
}
