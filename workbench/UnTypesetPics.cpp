#include "workbench/UnTypesetPics.h"

#include "core/TextTrim.h"
#include "core/clsSearchPath.h"
#include "core/mdlMain.h"
#include "platform/kit/KitCodes.h"
#include "workbench/FolderCache.h"
#include "workbench/PicProbe.h"
#include "workbench/clsDeviceMainInPaths.h"
#include "workbench/clsPrivateCfg.h"

namespace UnTypesetPics {
namespace {

bool Placed(const clsPrivateCfg& info, const std::string& name) {
    int64_t copies = 0;
    return FolderCache::ParseWhole(info.ReadPicsInfo(name, "CopyNum"), copies) && copies != 0;
}

// What the browser would show: a valid cache entry stands for a picture it has shown before;
// any other file counts when its header is one the imaging kit loads.
bool IsPicture(const clsPrivateCfg& info, bool iniExists, const std::string& folder, const std::string& name) {
    if (FolderCache::Test(info, iniExists, folder, name).Valid) return true;
    PicProbe::Header header;
    return PicProbe::ProbeHeader(folder + name, header) == kit::KIT_SUCCESS;
}

}  // namespace

std::vector<std::string> InFolder(const std::string& folder) {
    std::vector<std::string> found;
    if (mdlMain::IsInfoPath(folder)) return found;
    std::vector<std::string> names = FolderCache::ListFiles(folder);
    std::erase_if(names, [](const std::string& name) { return mdlMain::IsSkippedFile(name); });
    if (names.empty()) return found;
    // A reader of its own: the program's instance keeps the folder it is serving.
    clsPrivateCfg info;
    const std::string ini = mdlMain::GetPicInfoIniOfFolder(folder);
    const bool iniExists = FolderCache::CacheFolderUsable(folder) && mdlMain::FileExists(ini);
    if (iniExists) info.Config(ini);
    for (const std::string& name : names)
        if (!Placed(info, name) && IsPicture(info, iniExists, folder, name)) found.push_back(folder + name);
    return found;
}

std::vector<std::string> Search(const std::string& root, int16_t depth, const Progress& progress) {
    std::vector<std::string> found;
    if (!mdlMain::FolderExists(root)) return found;
    // Counts written by this run and not flushed yet are on disk before the files are read.
    if (gPrivateCfg) gPrivateCfg->Flush();
    std::vector<std::string> folders;
    clsSearchPath search;
    search.Config(depth);
    search.search(root, folders);
    for (std::size_t i = 0; i < folders.size(); ++i) {
        std::vector<std::string> pics = InFolder(folders[i]);
        found.insert(found.end(), std::make_move_iterator(pics.begin()), std::make_move_iterator(pics.end()));
        if (progress) progress(int(i), int(folders.size()));
    }
    return found;
}

int16_t HistoryDepth(const clsDeviceMainInPaths* inPaths, const std::string& folder, int16_t configured) {
    return inPaths && !inPaths->ThePathIsInMainInPath(folder).empty() ? configured : int16_t(1);
}

std::string Lines(const std::vector<std::string>& paths) {
    std::string text;
    for (const auto& path : paths) text += path + "\n";
    return text;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = TrimBlanks(line);
        if (!line.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::string HistoryFolderOf(const clsDeviceMainInPaths& inPaths, const std::string& picPath) {
    const std::string folder = mdlMain::GetFolderPart(picPath);
    if (inPaths.ThePathIsMainInPath(folder)) return folder;
    const std::string root = inPaths.ThePathIsInMainInPath(folder);
    if (root.empty()) return folder;
    const std::size_t slash = folder.find('/', root.size());
    return slash == std::string::npos ? folder : folder.substr(0, slash + 1);
}

}  // namespace UnTypesetPics

std::string ListUnTypesetPics(const std::string& folder, int16_t depth) {
    return UnTypesetPics::Lines(UnTypesetPics::Search(folder, depth));
}
