#pragma once
// What the jobs of deleted image-file layouts left under their hidden names beside their sheets.
// A job's start clears what earlier, interrupted jobs of its layout left (files::ClearHiddenLeft) and
// keeps for the layout's next job what it cannot settle; once the layout is deleted no such job
// comes. So the deletion runs the same clean-up, then settles the rest for good: the layout's own
// file, held hidden while another file stands at the sheet's path, comes to sight beside the path,
// and the layout's records of files at the path go. What came back and what stays are told in one
// message, in the catalogue's words.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/StationMarks.h"
#include "platform/db/Connection.h"

class clsLayout;

// What the clean-up needs of a layout, taken before its row is deleted.
struct DeletedSheet {
    int32_t LayoutId = 0;
    std::string Name;
    std::string Path;  // the sheet's
    std::string Kept;  // the identity of what the layout may replace there (SheetFileId)

    // Of an image-file layout whose sheet has a path; nullopt for a printer layout.
    static std::optional<DeletedSheet> Of(const clsLayout& layout, bool printer);
};

class DeletedLayoutFiles {
public:
    // Clears each layout's hidden files under the marks of this station for the database open at
    // connection. Where the marks cannot be read (another program holds the database), each
    // layout is named with the folder and the names to look for.
    void ClearAll(db::Connection& connection, const std::vector<DeletedSheet>& sheets,
                  const Station& station = Station::ThisMachine());
    // Clears one layout's hidden files under the station's marks.
    void Clear(const DeletedSheet& sheet, const StationMarks& marks);
    // The layout's hidden files could not be looked at, for the reason given.
    void Unread(const DeletedSheet& sheet, const std::string& why);

    // The message for every layout cleared: "" when nothing was found.
    std::string Message() const;

private:
    std::vector<std::string> paragraphs_;
};
