#include "workbench/UnTypesetPics.h"

#include <cerrno>
#include <cstring>

#include "core/TextTrim.h"
#include "core/clsLanguage.h"
#include "core/clsSearchPath.h"
#include "core/mdlMain.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitThreads.h"
#include "workbench/CheckedPictures.h"
#include "workbench/FolderCache.h"
#include "workbench/PicThumbs.h"
#include "workbench/clsDeviceMainInPaths.h"
#include "workbench/clsPrivateCfg.h"

namespace UnTypesetPics {
namespace {

bool Placed(const clsPrivateCfg& info, const std::string& name) {
    const auto copies = FolderCache::CopyNumOf(info, name);
    return copies && *copies != 0;
}

// A decode is always worth spreading over the kit's threads.
constexpr long long kDecodeCost = 1'000'000;

// The decodes of this run, used by the user-interface thread alone.
CheckedPictures& Checked() {
    static CheckedPictures checked;
    return checked;
}

// The unplaced pictures of one folder; error gets the errno of listing it, 0 when it was read.
std::vector<std::string> ReadFolder(const std::string& folder, const Decode& decode, int& error) {
    error = 0;
    std::vector<std::string> found;
    if (mdlMain::IsInfoPath(folder)) return found;
    std::vector<std::string> names = FolderCache::ListFiles(folder, nullptr, nullptr, &error);
    std::erase_if(names, [](const std::string& name) { return mdlMain::IsSkippedFile(name); });
    if (names.empty()) return found;
    // A reader of its own: the program's instance keeps the folder it is serving.
    clsPrivateCfg info;
    const std::string ini = mdlMain::GetPicInfoIniOfFolder(folder);
    const bool iniExists = FolderCache::CacheFolderUsable(folder) && mdlMain::FileExists(ini);
    if (iniExists) info.Config(ini);
    // An unplaced file with a valid cache entry is listed as it stands, any other only when it
    // decodes (one whose decode never ran stays listed).
    // A file decoded by an earlier search and unchanged since is not decoded again.
    std::vector<char> listed(names.size(), 0);
    std::vector<std::size_t> unknown;
    std::vector<struct stat> states(names.size());
    std::vector<char> stated(names.size(), 0);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (Placed(info, names[i])) continue;
        listed[i] = 1;
        if (FolderCache::Test(info, iniExists, folder, names[i]).Valid) continue;
        stated[i] = CheckedPictures::StateOf(folder + names[i], states[i]);
        if (!stated[i]) {
            unknown.push_back(i);
            continue;
        }
        const int known = Checked().Known(folder + names[i], states[i]);
        if (known < 0) unknown.push_back(i);
        else listed[i] = char(known);
    }
    std::vector<int> results(names.size(), 0);  // 0: not decoded
    kit::ParallelFor(int(unknown.size()), [&](int begin, int end) {
        for (int k = begin; k < end; ++k) {
            const std::size_t i = unknown[std::size_t(k)];
            results[i] = decode(folder + names[i]);
            listed[i] = results[i] == kit::KIT_SUCCESS;
        }
    }, kDecodeCost);
    for (const std::size_t i : unknown)
        if (results[i] != 0 && stated[i]) Checked().Remember(folder + names[i], states[i], results[i]);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (listed[i]) found.push_back(folder + names[i]);
    return found;
}

}  // namespace

std::vector<std::string> InFolder(const std::string& folder) { return InFolder(folder, PicThumbs::CheckPicture); }

std::vector<std::string> InFolder(const std::string& folder, const Decode& decode) {
    int error = 0;
    return ReadFolder(folder, decode, error);
}

void ForgetDecodes() { Checked().Forget(); }

void Found::Append(Found more) {
    Pics.insert(Pics.end(), std::make_move_iterator(more.Pics.begin()), std::make_move_iterator(more.Pics.end()));
    Unread.insert(Unread.end(), std::make_move_iterator(more.Unread.begin()),
                  std::make_move_iterator(more.Unread.end()));
}

// A root that cannot be listed is searched alone (clsSearchPath keeps it as its only folder),
// and so is a subfolder that cannot: reading it names the cause.
Found Search(const std::string& root, int16_t depth, const Progress& progress) {
    Found found;
    if (root.empty()) return found;
    // Counts written by this run and not flushed yet are on disk before the files are read.
    if (gPrivateCfg) gPrivateCfg->Flush();
    std::vector<std::string> folders;
    clsSearchPath search;
    search.Config(depth);
    search.search(root, folders);
    for (std::size_t i = 0; i < folders.size(); ++i) {
        int error = 0;
        std::vector<std::string> pics = ReadFolder(folders[i], PicThumbs::CheckPicture, error);
        found.Pics.insert(found.Pics.end(), std::make_move_iterator(pics.begin()), std::make_move_iterator(pics.end()));
        if (error != 0) found.Unread.push_back({folders[i], error});
        if (progress) progress(int(i), int(folders.size()));
    }
    return found;
}

std::string UnreadReason(int error) {
    const clsLanguage& t = gLanguage();
    if (error == ENOENT) return t.F_UnTypeSetting_FolderGone();
    if (error == ENOTDIR) return t.F_UnTypeSetting_FolderNotAFolder();
    return t.F_UnTypeSetting_FolderUnreadable() + " (" + std::strerror(error) + ")";
}

std::string UnreadText(const std::vector<UnreadFolder>& folders) {
    if (folders.empty()) return {};
    std::string text = gLanguage().F_UnTypeSetting_FoldersUnread() + "\n";
    for (const UnreadFolder& folder : folders)
        text += FolderCache::ShownName(folder.Folder) + ": " + UnreadReason(folder.Error) + "\n";
    return text;
}

std::string SearchMessage(const Found& found) {
    const clsLanguage& t = gLanguage();
    if (found.Empty()) return t.F_UnTypeSetting_TypesetingOK();
    if (found.Unread.empty()) return t.F_UnTypeSetting_HavePic();
    return (found.Pics.empty() ? "" : t.F_UnTypeSetting_HavePic() + "\n\n") + UnreadText(found.Unread);
}

std::string CheckText(const Found& found) {
    const std::string pics = Lines(found.Pics);
    const std::string unread = UnreadText(found.Unread);
    return pics.empty() || unread.empty() ? pics + unread : pics + "\n" + unread;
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
    return UnTypesetPics::CheckText(UnTypesetPics::Search(folder, depth));
}
