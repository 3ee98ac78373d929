#include "workbench/UnTypesetPics.h"

#include <algorithm>
#include <set>

#include "core/NameOrder.h"
#include "core/TextTrim.h"
#include "core/clsLanguage.h"
#include "core/clsSearchPath.h"
#include "core/mdlMain.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitThreads.h"
#include "workbench/CheckedPictures.h"
#include "workbench/FolderCache.h"
#include "workbench/FolderNotices.h"
#include "workbench/PicFolderVisit.h"
#include "workbench/PicThumbs.h"
#include "workbench/clsDeviceMainInPaths.h"
#include "workbench/clsPrivateCfg.h"

namespace UnTypesetPics {
namespace {

bool Placed(const clsPrivateCfg& info, const std::string& name) {
    const auto copies = FolderCache::CopyNumOf(info, name);
    return copies && *copies != 0;
}

template <typename T>
void MoveAfter(std::vector<T>& to, std::vector<T>& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// Non-empty parts, each ending in a line end, with an empty line between them.
std::string Paragraphs(std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string& part : parts)
        if (!part.empty()) text += (text.empty() ? "" : "\n") + part;
    return text;
}

// A decode is always worth spreading over the kit's threads.
constexpr long long kDecodeCost = 1'000'000;

// The decodes of this run, used by the user-interface thread alone.
CheckedPictures& Checked() {
    static CheckedPictures checked;
    return checked;
}

// What one folder (not its subfolders) holds: its unplaced pictures, the unplaced files left out
// as the browser leaves them out, and the folder itself when it could not be read. A folder
// named like a picture is a file left out unless it is among the folders searched.
Found ReadFolder(const std::string& folder, const Decode& decode, const std::set<std::string>& searched = {}) {
    Found found;
    if (mdlMain::IsInfoPath(folder)) return found;
    int error = 0;
    std::vector<std::string> refused, notFiles;
    std::vector<std::string> names = FolderCache::ListFiles(folder, &refused, &notFiles, &error);
    if (error != 0) found.FoldersUnread.push_back({folder, error});
    std::vector<LeftOutPic> listed = LeftOutOfListing(folder, refused, notFiles, searched);
    std::erase_if(names, [](const std::string& name) { return mdlMain::IsSkippedFile(name); });
    std::erase_if(listed, [](const LeftOutPic& pic) { return mdlMain::IsSkippedFile(pic.PathFileName); });
    if (names.empty() && listed.empty()) return found;
    // A reader of its own: the program's instance keeps the folder it is serving.
    clsPrivateCfg info;
    const std::string ini = mdlMain::GetPicInfoIniOfFolder(folder);
    const bool iniExists = FolderCache::CacheFolderUsable(folder) && mdlMain::FileExists(ini);
    if (iniExists) info.Config(ini);
    for (LeftOutPic& pic : listed)
        if (!Placed(info, mdlMain::GetFileName(pic.PathFileName))) found.PicsUnread.push_back(std::move(pic));
    // Each file's kit result: 0 placed; an unplaced file with a valid cache entry is listed as it
    // stands (KIT_SUCCESS), any other as its decode tells (one whose decode never ran stays
    // listed). A file decoded by an earlier search and unchanged since is not decoded again.
    std::vector<int> results(names.size(), 0);
    std::vector<std::size_t> unknown;
    std::vector<struct stat> states(names.size());
    std::vector<char> stated(names.size(), 0);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (Placed(info, names[i])) continue;
        results[i] = kit::KIT_SUCCESS;
        if (FolderCache::Test(info, iniExists, folder, names[i]).Valid) continue;
        stated[i] = CheckedPictures::StateOf(folder + names[i], states[i]);
        const int known = stated[i] ? Checked().Known(folder + names[i], states[i]) : 0;
        if (known != 0) results[i] = known;
        else unknown.push_back(i);
    }
    std::vector<int> decoded(unknown.size(), 0);  // 0: not decoded
    kit::ParallelFor(int(unknown.size()), [&](int begin, int end) {
        for (int k = begin; k < end; ++k) decoded[std::size_t(k)] = decode(folder + names[unknown[std::size_t(k)]]);
    }, kDecodeCost);
    for (std::size_t k = 0; k < unknown.size(); ++k) {
        const std::size_t i = unknown[k];
        if (decoded[k] == 0) continue;
        results[i] = decoded[k];
        if (stated[i]) Checked().Remember(folder + names[i], states[i], decoded[k]);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (results[i] == kit::KIT_SUCCESS) {
            found.Pics.push_back(folder + names[i]);
        } else if (results[i] != 0) {
            const std::string path = folder + names[i];
            if (auto pic = LeftOutPicOf(path, names[i], results[i])) found.PicsUnread.push_back(std::move(*pic));
        }
    }
    std::sort(found.PicsUnread.begin(), found.PicsUnread.end(),
              [](const LeftOutPic& a, const LeftOutPic& b) { return LessByName(a.PathFileName, b.PathFileName); });
    return found;
}

}  // namespace

std::vector<std::string> InFolder(const std::string& folder) { return InFolder(folder, PicThumbs::CheckPicture); }

std::vector<std::string> InFolder(const std::string& folder, const Decode& decode) {
    return ReadFolder(folder, decode).Pics;
}

void ForgetDecodes() { Checked().Forget(); }

void Found::Append(Found more) {
    MoveAfter(Pics, more.Pics);
    MoveAfter(PicsUnread, more.PicsUnread);
    MoveAfter(FoldersUnread, more.FoldersUnread);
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
    const std::set<std::string> searched(folders.begin(), folders.end());
    for (std::size_t i = 0; i < folders.size(); ++i) {
        found.Append(ReadFolder(folders[i], PicThumbs::CheckPicture, searched));
        if (progress) progress(int(i), int(folders.size()));
    }
    return found;
}

std::string UnreadText(const Found& found) {
    std::string pics, folders;
    for (const LeftOutPic& pic : found.PicsUnread)
        pics += FolderCache::ShownName(pic.PathFileName) + ": " + LeftOutReasonText(pic) + "\n";
    for (const UnreadFolder& folder : found.FoldersUnread)
        folders += FolderCache::ShownName(folder.Folder) + ": " + UnreadFolderReason(folder.Error) + "\n";
    const clsLanguage& t = gLanguage();
    return Paragraphs({pics.empty() ? "" : t.F_UnTypeSetting_PicsUnread() + "\n" + pics,
                       folders.empty() ? "" : t.F_UnTypeSetting_FoldersUnread() + "\n" + folders});
}

std::string SearchMessage(const Found& found) {
    const clsLanguage& t = gLanguage();
    if (found.Empty()) return t.F_UnTypeSetting_TypesetingOK();
    const std::string unread = UnreadText(found);
    if (unread.empty()) return t.F_UnTypeSetting_HavePic();
    return Paragraphs({found.Pics.empty() ? "" : t.F_UnTypeSetting_HavePic() + "\n", unread});
}

std::string CheckText(const Found& found) { return Paragraphs({Lines(found.Pics), UnreadText(found)}); }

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
