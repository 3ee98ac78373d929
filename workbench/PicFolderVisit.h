#pragma once
#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

// One picture of a visited folder, as the browser shows it.
struct PicFacts {
    std::string PathFileName;
    int32_t RealWidth = 0;
    int32_t RealHeight = 0;
    int16_t Dpi = 0;
    int32_t CopyNum = 0;  // copies on saved layouts, from the picture information file
    QSize Thumb;          // size of the 1000-pixel thumbnail; empty when none loaded
    QImage Shown;         // the thumbnail at the size it is drawn
};

// What a visit did, for the curious (tests, benchmarks).
struct VisitStats {
    int Files = 0;          // candidates listed
    int CacheLoads = 0;     // thumbnails read from valid cache entries
    int SourceDecodes = 0;  // picture files decoded
    int Refused = 0;        // files refused by their header without a decode
    int Skipped = 0;        // files that are no pictures (refused or failed to decode)
};

// Why a picture file of a visited folder is not shown.
enum class LeftOutReason {
    Name,        // its name holds control characters
    NotAFile,    // named like a picture but a folder, a pipe, a device or a link to nothing
    Empty,       // no bytes at all
    NoPicture,   // named like a picture but not one the imaging kit reads
    Damaged,     // picture data that does not decode
    Truncated,   // the file ends before the picture does
    TooLarge,    // above the imaging kit's size limits
    Unreadable,  // the file cannot be read
};

struct LeftOutPic {
    std::string PathFileName;
    LeftOutReason Reason = LeftOutReason::Unreadable;
    int Error = 0;  // the errno that kept it from being read, when known
    bool operator==(const LeftOutPic&) const = default;
};

// A folder that could not be read: gone, no folder, or barred. Its pictures are not known.
struct UnreadFolder {
    std::string Folder;  // ends in "/"
    int Error = 0;       // the errno of listing it or of looking at its entries: ENOENT gone,
                         // ENOTDIR no folder, any other unreadable
    bool operator==(const UnreadFolder&) const = default;
};

// Why the picture file path (named name in its folder) is left out after reading it as a picture
// gave the kit result `result` (a failure); none for a file that is no picture and is not named
// like one, or that has gone since its folder was listed.
std::optional<LeftOutReason> LeftOutReasonOf(const std::string& path, const std::string& name, int result);
// The same as the left-out file, with the system's reason (the errno of opening or reading it now)
// when it is left out as a file that cannot be read.
std::optional<LeftOutPic> LeftOutPicOf(const std::string& path, const std::string& name, int result);

// The picture files of the folder path that its listing left out (see FolderCache::ListFiles), in
// name order: the files refused for their names that are named like pictures (PictureName) or
// start like one, and the entries named like pictures that are no files, less those that are
// folders read on their own (visited).
std::vector<LeftOutPic> LeftOutOfListing(const std::string& path, const std::vector<std::string>& refused,
                                         const std::vector<std::string>& notFiles, const std::set<std::string>& visited);

// Visits picture folders: lists each folder, tests every file's cache entry, reads valid
// thumbnails and rebuilds the others on all cores, and writes the rebuilt records. The caller's
// thread keeps the model: it alone touches the picture information file and receives every
// event; it also keeps repainting (other events than user input are processed while it waits),
// so progress bars move and timers fire during a long visit.
class PicFolderVisit {
public:
    // Pictures come in file order, a few at a time, between FolderStarted and FolderDone.
    struct Events {
        std::function<void(int folder, int files)> FolderStarted;
        std::function<void(int folder, int filesDone)> FileDone;
        std::function<void(int folder, std::vector<PicFacts>& pics)> PicsReady;
        std::function<void(int folder)> FolderDone;
    };

    // frameSide: the side of the square frame a thumbnail is drawn in.
    explicit PicFolderVisit(int frameSide) : frameSide_(frameSide) {}

    // Visits the folders (each ending in "/") in order; events come in folder order.
    void Run(const std::vector<std::string>& folders, const Events& events);

    const VisitStats& Stats() const { return stats_; }
    // The picture files left out, in folder and name order, each with its reason: those of the
    // listing (LeftOutOfListing), those that could not be looked at (Unreadable, with the errno)
    // and those that do not read as pictures. A file that is no picture counts when it is named
    // like one (FolderCache::PictureName) or starts like one; the others (notes, videos) are left
    // out unnamed. Found by the visit's own listing and decodes, nothing read again.
    const std::vector<LeftOutPic>& LeftOut() const { return leftOut_; }
    // The folders (in visit order) that show pictures but whose cache cannot be kept (see
    // FolderCache::CacheWritable): their copy counts are not stored.
    const std::vector<std::string>& Unwritable() const { return unwritable_; }
    // The folders (in visit order) that could not be listed. The entries of a folder that lists
    // but cannot be searched are in LeftOut instead, each with its errno.
    const std::vector<UnreadFolder>& Unread() const { return unread_; }

private:
    int frameSide_;
    VisitStats stats_;
    std::vector<LeftOutPic> leftOut_;
    std::vector<std::string> unwritable_;
    std::vector<UnreadFolder> unread_;
};
