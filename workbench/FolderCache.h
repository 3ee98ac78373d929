#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class clsPrivateCfg;

// The cache of a picture folder: its subfolder "@P$%#" with one ".PC1" thumbnail per picture and
// the picture information file. These rules run on the user-interface thread; the decode work
// of a rebuild is in PicThumbs.
namespace FolderCache {

constexpr const char* kFolderName = "@P$%#";

// An entry of a folder that could not be looked at, with the errno of looking.
struct UnseenEntry {
    std::string Name;
    int Error = 0;
};

// The picture candidates of a folder, by name (letter case ignored first): regular files (also
// through a link), not hidden, with usable names. The names are the file system's bytes, UTF-8
// or not. When refused is given, it gets the names of the regular files refused for their names;
// when notFiles is given, the names of the entries named like pictures (PictureName) that are no
// regular files: folders, pipes, devices, links to nothing. When error is given, it gets the
// errno of opening or reading the folder (the names read until then are kept), or of looking at
// its entries when the folder can be listed but not searched (mode r--); 0 when it was read whole.
// When unseen is given, it gets the entries named like pictures that could not be looked at, and
// error then tells only of opening or reading the folder. Each list is in name order.
std::vector<std::string> ListFiles(const std::string& folder, std::vector<std::string>* refused = nullptr,
                                   std::vector<std::string>* notFiles = nullptr, int* error = nullptr,
                                   std::vector<UnseenEntry>* unseen = nullptr);

// True for a name whose extension (letter case ignored) is that of a photo or picture format
// (JPEG, PNG, BMP, GIF, TIFF, WebP, HEIF): the files an operator expects the browser to show.
bool PictureName(const std::string& name);

// True for a file name the browser shows and records: one without control characters (which
// could forge the lines of the records and lists that hold it). Bytes that are not UTF-8 are
// taken as they are: a folder copied from an old share names its pictures in another code page.
bool UsableName(const std::string& name);

// A name or path as text to show: bytes that are not UTF-8 and control characters become the
// replacement character U+FFFD.
std::string ShownName(const std::string& name);

// Creates folder/name when folder exists and folder/name does not (a "/" is added to either
// when missing). True when folder/name is afterwards a real folder, not a symbolic link:
// the cache may then be read and written.
bool EnsureInfoFolder(const std::string& folder, const std::string& name);

// True when folder's cache folder is a real folder (not a link, not a file).
bool CacheFolderUsable(const std::string& folder);

// True when the cache of folder can be kept: its cache folder is usable and writable, and so is
// its picture information file when there is one, which is no link. A read-only card or share is
// not.
bool CacheWritable(const std::string& folder);

// What the cache holds for one picture.
struct Entry {
    bool Valid = false;    // the cached thumbnail and record may stand for the picture file
    bool HasRecord = false;
    int32_t RealWidth = 0;
    int32_t RealHeight = 0;
    int16_t Dpi = 0;
    int32_t CopyNum = 0;   // copies on saved layouts; a damaged or negative count is 0
};

// The validity test for folder + name, in this order: the picture information file exists
// (iniExists), the record's RealWidth is not empty, its VerInfo equals the file's change stamp,
// the .PC1 exists; besides, width and height must be whole numbers above 0. cfg must hold the
// folder's information file. The copy count is read also when the entry is not valid.
Entry Test(const clsPrivateCfg& cfg, bool iniExists, const std::string& folder, const std::string& name);

// Whole numbers of a record: an optional sign and digits, blanks around; false otherwise.
bool ParseWhole(const std::string& text, int64_t& out);
// The copy count the picture's record holds, as every reader takes it (the browser, the search
// for unplaced pictures, the copy-count changes, reopening a layout): a whole number
// (ParseWhole); none without a record or for a count that is no whole number, which counts as
// no copies and is never changed by taking copies off.
std::optional<int64_t> CopyNumOf(const clsPrivateCfg& cfg, const std::string& name);
// The leading number of a text, as a loose reader takes it ("72.5dpi" gives 72.5), else 0.
double LeadingNumber(const std::string& text);

}  // namespace FolderCache
