/*
 * Splits "/"-separated paths and derives names in the "@P$%#" cache folder that sits beside each
 * picture. GetPc1FileName and GetPicPathOfPc1 undo each other. The first puts the cache folder and
 * ".PC1" around the picture's name. The second goes one folder up and drops the last four
 * characters, without checking either one.
 */
#include "core/mdlMain.h"

#include "core/TextTrim.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace mdlMain {
namespace {

constexpr std::string_view kCacheFolder = "@P$%#";
constexpr std::string_view kPc1Suffix = ".PC1";

// The text without its last four characters (".PC1"); "" when it is shorter.
std::string DropLastFour(const std::string& s) { return s.size() >= 4 ? s.substr(0, s.size() - 4) : std::string(); }

}  // namespace

std::string GetFolderPart(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string GetFileName(const std::string& path) {
    auto slash = path.rfind('/');
    // Text without any "/" gives "", not the text itself.
    return slash == std::string::npos ? std::string() : path.substr(slash + 1);
}

std::string GetFolderName(const std::string& folder) {
    // The last character (the folder's own "/") is not looked at.
    if (folder.empty()) return {};
    // Example: "/pics/2010/" finds the "/" at 5 and returns the 4 characters from 6, "2010". A
    // lone "/" gives "".
    auto slash = folder.size() >= 2 ? folder.rfind('/', folder.size() - 2) : std::string::npos;
    std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    return folder.substr(start, folder.size() - 1 - start);
}

std::string GetPc1FileName(const std::string& picPath) {
    return GetFolderPart(picPath) + std::string(kCacheFolder) + "/" + GetFileName(picPath) + std::string(kPc1Suffix);
}

std::string GetPicInfoIniOfPic(const std::string& picPath) {
    return GetFolderPart(picPath) + std::string(kCacheFolder) + "/PicInfo.ini";
}

std::string GetPicInfoIniOfFolder(const std::string& folder) { return folder + std::string(kCacheFolder) + "/PicInfo.ini"; }

std::string GetPicPathOfPc1(const std::string& pc1Path) {
    const std::string cacheFolder = GetFolderPart(pc1Path);
    const std::string name = DropLastFour(pc1Path.substr(cacheFolder.size()));
    // Example: "/pics/@P$%#/a.jpg.PC1" gives the name "a.jpg". Without its "/" the cache folder is
    // "/pics/@P$%#", and its folder part "/pics/" is put in front.
    const std::string withoutSlash = cacheFolder.empty() ? cacheFolder : cacheFolder.substr(0, cacheFolder.size() - 1);
    return GetFolderPart(withoutSlash) + name;
}

std::string GetPicNameOfPc1(const std::string& pc1Path) { return DropLastFour(GetFileName(pc1Path)); }

bool IsInfoPath(const std::string& path) { return path.find(kCacheFolder) != std::string::npos; }

bool IsSkippedFile(const std::string& name) {
    const std::string trimmed = TrimBlanks(name);
    if (trimmed.empty()) return false;
    // Only the last path part is looked at, so a point in a folder name does not count. The
    // extension is trimmed and upper-cased, so "Notes.Txt " matches TXT.
    const std::string last = trimmed.substr(trimmed.rfind('/') == std::string::npos ? 0 : trimmed.rfind('/') + 1);
    auto point = last.rfind('.');
    if (point == std::string::npos) return false;
    std::string ext = TrimBlanks(last.substr(point + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    constexpr std::array<std::string_view, 5> skipped{"DOC", "TXT", "XLM", "XML", "YC_THUMB"};
    return std::find(skipped.begin(), skipped.end(), ext) != skipped.end();
}

}  // namespace mdlMain
