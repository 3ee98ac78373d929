#pragma once
#include <cstdint>
#include <optional>
#include <string>

class clsPrivateCfg;

// The copy counts of one picture folder, as its picture information file holds them: the file
// is read once when the object is made (the given clsPrivateCfg, the program's one instance,
// takes it then and must keep it while the object is used), counts are changed in memory and
// the file is written once by Flush. Saving a layout, deleting one, reopening one and the start's
// pass over recorded changes all read and change counts through it.
class FolderCopyCounts {
public:
    enum class Standing {
        Here,    // the counts can be read and changed
        Gone,    // the picture folder is not there (a card or share not connected): nothing is read
        Barred,  // its cache folder or information file is a link, or the file cannot be read
    };
    // The highest count a record holds: the file's readers take 16 bits.
    static constexpr int64_t kMaxCount = 32767;

    // cacheFolder: the folder part of the pictures' ".PC1" keys, ".../@P$%#/".
    FolderCopyCounts(clsPrivateCfg& cfg, const std::string& cacheFolder);

    Standing State() const { return standing_; }
    // The picture folder, ending in "/".
    const std::string& PictureFolder() const { return pictures_; }

    bool HasRecord(const std::string& name) const;
    // The count the picture's record holds (FolderCache::CopyNumOf); none without a record, for
    // a count that is no whole number, or when the folder is not Here.
    std::optional<int64_t> Count(const std::string& name) const;
    // Sets the picture's count, held between 0 and kMaxCount; false without a record or when the
    // folder is not Here.
    bool Set(const std::string& name, int64_t count);
    // Writes what Set changed; true when nothing was changed. False when the file could not be
    // written (a read-only card or share).
    bool Flush();

    // A count held between 0 and kMaxCount: below 0 would hide the picture from the search for
    // unplaced pictures.
    static int32_t Held(int64_t count);

private:
    clsPrivateCfg& cfg_;
    std::string pictures_;
    Standing standing_ = Standing::Gone;
};
