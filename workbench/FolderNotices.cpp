/*
 * Builds the notices shown after folders are loaded. Loaded keeps three sets across calls:
 * m_LeftOutNow holds the pictures currently left out and is renewed for each loaded folder.
 * m_ToldPics and m_ToldFolders make each left-out picture and each unwritable folder be told only
 * once. Unread folders are told on every load, and a part with nothing to tell stays empty.
 */
#include "workbench/FolderNotices.h"

#include <cerrno>
#include <cstring>

#include "core/clsLanguage.h"
#include "core/mdlMain.h"
#include "workbench/FolderCache.h"

namespace {

std::string WithSystemText(const std::string& text, int error) {
    // Error 0 carries no system reason, so the text stands alone.
    return error == 0 ? text : text + " (" + std::strerror(error) + ")";
}

std::string ReasonText(LeftOutReason reason) {
    const clsLanguage& t = gLanguage();
    switch (reason) {
        case LeftOutReason::Name: return t.F_Typeseting_LeftOutName();
        case LeftOutReason::NotAFile: return t.F_Typeseting_LeftOutNotAFile();
        case LeftOutReason::Empty: return t.F_Typeseting_LeftOutEmpty();
        case LeftOutReason::NoPicture: return t.F_Typeseting_LeftOutNoPicture();
        case LeftOutReason::Damaged: return t.F_Typeseting_LeftOutDamaged();
        case LeftOutReason::Truncated: return t.F_Typeseting_LeftOutTruncated();
        case LeftOutReason::TooLarge: return t.F_Typeseting_LeftOutTooLarge();
        // Unreadable, and any value outside the listed ones, falls through to the unreadable text.
        case LeftOutReason::Unreadable: break;
    }
    return t.F_Typeseting_LeftOutUnreadable();
}

}  // namespace

std::string LeftOutReasonText(const LeftOutPic& pic) { return WithSystemText(ReasonText(pic.Reason), pic.Error); }

std::string UnreadFolderReason(int error) {
    const clsLanguage& t = gLanguage();
    // A missing folder and a path that is no folder get texts of their own, without the system
    // message.
    if (error == ENOENT) return t.F_UnTypeSetting_FolderGone();
    if (error == ENOTDIR) return t.F_UnTypeSetting_FolderNotAFolder();
    return WithSystemText(t.F_UnTypeSetting_FolderUnreadable(), error);
}

FolderNotices::Texts FolderNotices::Loaded(const std::vector<std::string>& folders,
                                           const std::vector<LeftOutPic>& leftOut,
                                           const std::vector<std::string>& unwritable,
                                           const std::vector<UnreadFolder>& unread) {
    // What the load found replaces what earlier loads found in its folders: a file put right
    // since is a picture again.
    const std::set<std::string> loaded(folders.begin(), folders.end());
    // Entries of the loaded folders are dropped before this load's findings are inserted; entries
    // of other folders stay.
    std::erase_if(m_LeftOutNow, [&](const std::string& path) { return loaded.count(mdlMain::GetFolderPart(path)) != 0; });
    Texts texts;
    std::string names;
    for (const LeftOutPic& pic : leftOut) {
        m_LeftOutNow.insert(pic.PathFileName);
        // insert returns false for a picture told on an earlier load, so it rejoins m_LeftOutNow
        // but is not named again.
        if (m_ToldPics.insert(pic.PathFileName).second)
            names += FolderCache::ShownName(pic.PathFileName) + ": " + LeftOutReasonText(pic) + "\n";
    }
    if (!names.empty()) texts.LeftOut = gLanguage().F_Typeseting_PicsLeftOut() + "\n" + names;
    std::string paths;
    for (const std::string& folder : unwritable)
        if (m_ToldFolders.insert(folder).second) paths += FolderCache::ShownName(folder) + "\n";
    if (!paths.empty()) texts.Unwritable = gLanguage().F_Typeseting_CountsNotKept() + "\n" + paths;
    std::string unreadNames;
    for (const UnreadFolder& folder : unread)
        unreadNames += FolderCache::ShownName(folder.Folder) + ": " + UnreadFolderReason(folder.Error) + "\n";
    // The unread folders are named on every load, since no set remembers them.
    if (!unreadNames.empty()) texts.Unread = gLanguage().F_Typeseting_FoldersUnread() + "\n" + unreadNames;
    return texts;
}
