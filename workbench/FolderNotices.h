#pragma once
#include <set>
#include <string>
#include <vector>

#include "workbench/PicFolderVisit.h"

// What the operator is told about the folders the browser loads: once in a workbench session,
// the picture files left out, each with its reason, and the folders whose copy counts cannot be
// kept; at every load, the folders that could not be read. Also the files left out at their
// folder's last load: they were never shown, so they are never listed as unplaced.
class FolderNotices {
public:
    // The messages a load gives, "" for none.
    struct Texts {
        std::string LeftOut;
        std::string Unwritable;
        std::string Unread;
    };

    // After a load of folders (each ending in "/"): what of the load's left-out files and
    // unwritable folders has not been told yet in this session, and the folders it could not read.
    Texts Loaded(const std::vector<std::string>& folders, const std::vector<LeftOutPic>& leftOut,
                 const std::vector<std::string>& unwritable, const std::vector<UnreadFolder>& unread);

    // True when the browser left the file out at its folder's last load.
    bool NeverShown(const std::string& PathFileName) const { return m_LeftOutNow.count(PathFileName) != 0; }

private:
    std::set<std::string> m_ToldPics;
    std::set<std::string> m_ToldFolders;
    std::set<std::string> m_LeftOutNow;
};

// The reason shown for a left-out picture file, from the language file, with the system's text
// for its errno when there is one.
std::string LeftOutReasonText(const LeftOutPic& pic);

// Why a folder could not be read, from the language file (for other errors than a gone folder or
// no folder, with the system's text for it).
std::string UnreadFolderReason(int error);
