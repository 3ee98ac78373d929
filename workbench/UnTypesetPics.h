#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "workbench/PicFolderVisit.h"

class clsDeviceMainInPaths;

// The pictures of picture folders that stand on no saved layout yet. A folder's pictures are
// the files the picture browser would show (regular, not hidden, with a valid cache entry or
// decoding as the browser decodes them: a file it leaves out as cut off or damaged is none, but
// the search names it), less those that are never pictures by their extension (.doc, .txt, .xlm,
// .xml, .yc_thumb).
// A picture is placed when its record in the folder's picture information file holds a copy
// count other than 0; no file, no record, a count of 0 or a count that is no whole number
// leave it unplaced. Records are read as the browser reads them: by section, the
// first record of a name deciding.
namespace UnTypesetPics {

// Called after each folder of a search with its position (from 0) and the number of folders.
using Progress = std::function<void(int folder, int folders)>;

// The unplaced pictures of one folder (not of its subfolders), in name order, as full paths.
// What a file's decode told of its content is kept for the program's run while the file stays
// unchanged; a decode that failed for another cause (memory, reading) is tried again next time.
std::vector<std::string> InFolder(const std::string& folder);
// The same with the decode given: a file's kit result code, as PicThumbs::CheckPicture gives it.
// Called on several threads at once.
using Decode = std::function<int(const std::string& path)>;
std::vector<std::string> InFolder(const std::string& folder, const Decode& decode);
// Forgets the decodes kept (a benchmark's first search).
void ForgetDecodes();

// What a search found: the unplaced pictures of the folders it read; the folders it could not
// read (their pictures are not known, so such a folder never counts as one whose pictures were
// all placed); and the unplaced files the picture browser would name as left out, each with the
// browser's reason: refused for their names, no files (LeftOutOfListing), or not readable as
// pictures (barred, damaged, cut off, no picture: LeftOutReasonOf). Each in search order, the
// files of a folder in name order. Placed files are not read.
struct Found {
    std::vector<std::string> Pics;
    std::vector<UnreadFolder> FoldersUnread;
    std::vector<LeftOutPic> PicsUnread;
    // Nothing unplaced and nothing unread: every picture has been placed.
    bool Empty() const { return Pics.empty() && FoldersUnread.empty() && PicsUnread.empty(); }
    // Adds a later search's findings after these.
    void Append(Found more);
};

// The unplaced pictures of root and of its subfolders down to depth (1: root alone), folders in
// pre-order, the cache folders left out; root, or any subfolder, that cannot be read or whose
// entries cannot be looked at (listed but not searchable) is named in FoldersUnread, the others
// are searched.
Found Search(const std::string& root, int16_t depth, const Progress& progress = {});

// The files, then the folders, that could not be read, each kind under the line that says so and
// each as "path: reason" on a line of its own, an empty line between the kinds; "" for none.
std::string UnreadText(const Found& found);
// What the search window tells after a search: that pictures were found, the files and folders
// it could not read with their reasons, and only when it read every folder and every unplaced
// file and found nothing, that every picture has been placed.
std::string SearchMessage(const Found& found);
// The list the workbench shows before it lets its folders go: the pictures, one a line, then the
// files and folders that could not be read (UnreadText); "" when there is nothing.
std::string CheckText(const Found& found);

// The depth at which a history folder is searched: the configured one for a folder strictly
// inside an input folder, 1 for any other.
int16_t HistoryDepth(const clsDeviceMainInPaths* inPaths, const std::string& folder, int16_t configured);

// One path a line, each line ended by "\n".
std::string Lines(const std::vector<std::string>& paths);
// The lines of a text, trimmed, empty ones left out ("\r\n" and "\n" both end a line).
std::vector<std::string> SplitLines(const std::string& text);

// The folder that brings a found picture within one click: the picture's folder when that is an
// input folder itself, else the folder one level below the input folder it lies in. A picture
// outside every input folder gives its own folder.
std::string HistoryFolderOf(const clsDeviceMainInPaths& inPaths, const std::string& picPath);

}  // namespace UnTypesetPics

// The unplaced pictures of a folder tree down to depth as lines (see UnTypesetPics::Lines), then
// the files and folders that could not be read (see UnTypesetPics::CheckText); "" when there is
// nothing.
std::string ListUnTypesetPics(const std::string& folder, int16_t depth);
