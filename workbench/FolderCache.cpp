/*
 * Rules for a picture folder's cache: which entries of a folder are picture candidates, whether
 * the cache folder and information file may be used, and how one picture's record is read into an
 * Entry. ListFiles lists a folder through readdir and fstatat and sorts every list it fills by
 * LessByName. EnsureInfoFolder, CacheFolderUsable and CacheWritable check the cache with lstat, so
 * a link never passes for a folder. Test reads a record through the given clsPrivateCfg, using
 * ParseWhole for whole numbers and LeadingNumber for the DPI. The private helpers add or strip the
 * trailing slash, so callers may pass folders either way.
 */
#include "workbench/FolderCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

#include "core/NameOrder.h"
#include "core/PathText.h"
#include "core/Rounding.h"
#include "core/TextTrim.h"
#include "core/mdlMain.h"
#include "workbench/PicInfoFile.h"
#include "workbench/clsPrivateCfg.h"

namespace FolderCache {
namespace {

std::string WithSlash(std::string path) {
    // An empty path becomes "/", so WithSlash("") yields the root.
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string WithoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool IsRealFolder(const std::string& path) {
    struct stat st {};
    // The slash is stripped first, because lstat on a path ending in "/" resolves a link to a
    // folder and would report the target as a real folder.
    return ::lstat(WithoutSlash(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool UsableName(const std::string& name) {
    if (name.empty() || !picinfo::WritableName(name)) return false;
    // Bytes that are not UTF-8 decode to replacement characters, which are not control characters,
    // so such names pass; only real control characters refuse a name.
    const QString text = QString::fromUtf8(name.data(), qsizetype(name.size()));
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

std::string ShownName(const std::string& name) { return PathText::Shown(name).toStdString(); }

bool PictureName(const std::string& name) {
    // A fixed list: asking the image readers would load every plugin, and a photo format the
    // kit cannot read (HEIC from a phone) is still one the operator expects to see.
    static const std::set<std::string> extensions{"jpg", "jpeg", "jpe", "jfif", "png", "bmp", "gif",
                                                  "tif", "tiff", "webp", "heic", "heif"};
    const std::size_t point = name.rfind('.');
    // A name without a dot, or ending in one, has no extension: "photo." gives false.
    if (point == std::string::npos || point + 1 >= name.size()) return false;
    std::string ext = name.substr(point + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return extensions.count(ext) != 0;
}

std::vector<std::string> ListFiles(const std::string& folder, std::vector<std::string>* refused,
                                   std::vector<std::string>* notFiles, int* error, std::vector<UnseenEntry>* unseen) {
    std::vector<std::string> names;
    if (refused) refused->clear();
    if (notFiles) notFiles->clear();
    if (unseen) unseen->clear();
    if (error) *error = 0;
    DIR* dir = ::opendir(WithSlash(folder).c_str());
    if (!dir) {
        if (error) *error = errno;
        return names;
    }
    const int fd = ::dirfd(dir);
    int unseenError = 0;  // the errno of the first entry that could not be looked at itself
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            // A read error wins at the end. Without an unseen list, the first entry that could not
            // be looked at is reported instead, so the caller learns the folder is listable but
            // not searchable.
            if (error) *error = errno != 0 ? errno : unseen ? 0 : unseenError;
            break;
        }
        const std::string name = entry->d_name;
        // Skips hidden entries, which include "." and "..".
        if (name.empty() || name.front() == '.') continue;
        const bool usable = UsableName(name);
        // An unusable name matters only for the refused and notFiles lists, so without them it is
        // dropped before any stat.
        if (!usable && !refused && !notFiles) continue;
        struct stat st {};
        // Flag 0 follows links, so a link to a regular file counts as a file and a link to nothing
        // fails with ENOENT.
        const bool seen = ::fstatat(fd, name.c_str(), &st, 0) == 0;
        if (!seen || !S_ISREG(st.st_mode)) {
            // A link to nothing is no file; an entry that cannot be looked at even as a link is
            // in a folder that can be listed but not searched (mode r--): it may be a file.
            if (!seen && errno != ENOENT && ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
                errno != ENOENT) {
                if (unseenError == 0) unseenError = errno;
                // errno here is still that of the failed no-follow stat; the assignment above does
                // not change it.
                if (unseen && usable && PictureName(name)) unseen->push_back({name, errno});
            } else if (notFiles && usable && PictureName(name)) {
                notFiles->push_back(name);
            }
            continue;
        }
        // Only regular files get here: usable names become candidates, refused ones go to the
        // refused list.
        if (usable) names.push_back(name);
        else if (refused) refused->push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), LessByName);
    if (refused) std::sort(refused->begin(), refused->end(), LessByName);
    if (notFiles) std::sort(notFiles->begin(), notFiles->end(), LessByName);
    if (unseen)
        std::sort(unseen->begin(), unseen->end(),
                  [](const UnseenEntry& a, const UnseenEntry& b) { return LessByName(a.Name, b.Name); });
    return names;
}

bool EnsureInfoFolder(const std::string& folder, const std::string& name) {
    const std::string cache = WithSlash(folder) + WithSlash(name);
    if (mdlMain::FolderExists(folder)) {
        struct stat st {};
        // Only a missing entry is created. An existing file or link is left alone and then refused
        // by IsRealFolder, which also judges the result when mkdir fails.
        if (::lstat(WithoutSlash(cache).c_str(), &st) != 0 && errno == ENOENT)
            ::mkdir(WithoutSlash(cache).c_str(), 0777);
    }
    return IsRealFolder(cache);
}

bool CacheFolderUsable(const std::string& folder) { return IsRealFolder(WithSlash(folder) + kFolderName); }

bool CacheWritable(const std::string& folder) {
    if (!CacheFolderUsable(folder)) return false;
    const std::string cache = WithSlash(folder) + kFolderName;
    const std::string ini = mdlMain::GetPicInfoIniOfFolder(WithSlash(folder));
    // A linked information file is never read nor written (clsPrivateCfg), even when its target is.
    struct stat st {};
    if (::lstat(ini.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return false;
    // access() answers for a read-only mount also to root, whom no permission bars.
    return ::access(cache.c_str(), W_OK) == 0 && (::access(ini.c_str(), F_OK) != 0 || ::access(ini.c_str(), W_OK) == 0);
}

bool ParseWhole(const std::string& text, int64_t& out) {
    const std::string t = TrimBlanks(text);
    std::size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    // At most 18 digits after the sign keep strtoll inside int64 (999999999999999999 fits). An
    // empty text or a lone sign is refused.
    if (i >= t.size() || t.size() - i > 18) return false;
    for (std::size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return false;
    // The characters were all checked, so strtoll consumes the whole text: " +12 " gives 12.
    out = std::strtoll(t.c_str(), nullptr, 10);
    return true;
}

std::optional<int64_t> CopyNumOf(const clsPrivateCfg& cfg, const std::string& name) {
    int64_t copies = 0;
    // Any text ParseWhole refuses, an empty one included, gives none rather than 0.
    if (!ParseWhole(cfg.ReadPicsInfo(name, "CopyNum"), copies)) return std::nullopt;
    return copies;
}

double LeadingNumber(const std::string& text) {
    const std::string t = TrimBlanks(text);
    std::size_t end = 0;
    if (end < t.size() && (t[end] == '-' || t[end] == '+')) ++end;
    while (end < t.size() && ((t[end] >= '0' && t[end] <= '9') || t[end] == '.')) ++end;
    char* stop = nullptr;
    const std::string number = t.substr(0, end);
    const double value = std::strtod(number.c_str(), &stop);
    // No number at all, as in "dpi" or "-", or an infinite value from a very long digit string,
    // gives 0.
    return stop == number.c_str() || !std::isfinite(value) ? 0 : value;
}

Entry Test(const clsPrivateCfg& cfg, bool iniExists, const std::string& folder, const std::string& name) {
    Entry entry;
    // Without an information file the entry keeps its defaults: no record, count 0, not valid.
    if (!iniExists) return entry;
    entry.HasRecord = cfg.HaveTheShortFileName(name);
    if (const auto copies = CopyNumOf(cfg, name))
        entry.CopyNum = int32_t(std::clamp<int64_t>(*copies, 0, std::numeric_limits<int32_t>::max()));
    const std::string width = cfg.ReadPicsInfo(name, "RealWidth");
    if (width.empty()) return entry;
    const std::string picPath = WithSlash(folder) + name;
    // A picture file whose change stamp differs from the recorded VerInfo is no longer described
    // by the cached size and thumbnail.
    if (cfg.ReadPicsInfo(name, "VerInfo") != mdlMain::GetFileStamp(picPath)) return entry;
    if (!mdlMain::FileExists(mdlMain::GetPc1FileName(picPath))) return entry;
    int64_t w = 0, h = 0;
    // The bounds keep the int32 casts below exact.
    if (!ParseWhole(width, w) || !ParseWhole(cfg.ReadPicsInfo(name, "RealHeight"), h) || w <= 0 || h <= 0 ||
        w > std::numeric_limits<int32_t>::max() || h > std::numeric_limits<int32_t>::max())
        return entry;
    entry.RealWidth = int32_t(w);
    entry.RealHeight = int32_t(h);
    const double dpi = RoundHalfEven(LeadingNumber(cfg.ReadPicsInfo(name, "DPI")));
    // Held to 0..32767 before the cast, so a negative or huge DPI cannot wrap the int16.
    entry.Dpi = int16_t(std::clamp(dpi, 0.0, 32767.0));
    entry.Valid = true;
    return entry;
}

}  // namespace FolderCache
