/*
 * Works out where an image-file layout writes its sheet, and whether another stored layout already
 * writes there. OutputFile trims the name, checks it with CheckFileName and joins it to the
 * folder. OutputFileOwner compares that file with each other image-file layout's file: by trimmed
 * name within the same resolved folder, and by file identity when the file exists.
 * FreeNewLayoutName moves a device's name counter on for as long as OutputFileOwner finds an
 * owner.
 */
#include "model/LayoutFile.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "core/TextTrim.h"
#include "model/clsDevices.h"
#include "model/clsLayouts.h"

namespace LayoutFile {
namespace {

namespace fs = std::filesystem;

// A device id that devices does not know counts as not an image device, so its layouts are never
// owners.
bool IsImageDevice(const clsDevices& devices, int32_t deviceId) {
    const auto device = devices.GetDeviceById(deviceId);
    return device && !clsDevices::IsPrinterDevice(*device);
}

// The folder as the file system finds it, ending with "/": the part that exists with its
// symbolic links resolved, the rest made normal.
std::string FolderKey(const std::string& outPath) {
    std::error_code ec;
    fs::path folder = fs::weakly_canonical(fs::path(outPath), ec);
    // When weakly_canonical fails, the path is made absolute without resolving links. If that
    // fails too, the path as given is only normalised lexically.
    if (ec) {
        folder = fs::absolute(fs::path(outPath), ec);
        folder = (ec ? fs::path(outPath) : folder).lexically_normal();
    }
    std::string key = folder.string();
    // With the trailing slash, "/a/b" and "/a/b/" give the same key, so folders compare as plain
    // strings.
    if (key.empty() || key.back() != '/') key += '/';
    return key;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // Any error, such as either path not existing, counts as not the same file.
    return fs::equivalent(a, b, ec) && !ec;
}

}  // namespace

bool HasControlCharacter(const std::string& name) {
    for (const unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

std::size_t FileNameBytes(const std::string& name) { return name.size() + std::strlen(kExtension); }

NameFault CheckFileName(const std::string& name) {
    if (HasControlCharacter(name)) return NameFault::ControlCharacter;
    if (name.find('/') != std::string::npos) return NameFault::Slash;
    if (name.find('\\') != std::string::npos) return NameFault::Backslash;
    if (name == "." || name == "..") return NameFault::Dots;
    // This check comes last, so a long name that also holds a slash is reported as Slash.
    if (FileNameBytes(name) > kMaxFileNameBytes) return NameFault::TooLong;
    return NameFault::None;
}

std::string Join(const std::string& outPath, const std::string& name) {
    return outPath + (!outPath.empty() && outPath.back() == '/' ? "" : "/") + name + kExtension;
}

std::optional<std::string> OutputFile(const std::string& outPath, const std::string& name) {
    const std::string shown = TrimBlanks(name);
    if (outPath.empty() || shown.empty() || CheckFileName(shown) != NameFault::None) return std::nullopt;
    return Join(outPath, shown);
}

std::shared_ptr<clsLayout> OutputFileOwner(const clsLayouts& layouts, const clsDevices& devices,
                                           const std::string& outPath, const std::string& name, int32_t self) {
    const auto file = OutputFile(outPath, name);
    if (!file) return nullptr;
    const std::string folder = FolderKey(outPath);
    const std::string trimmed = TrimBlanks(name);
    std::error_code ec;
    // Another name for an existing file (a folder that ignores case, a link) shows only there.
    const bool fileExists = fs::exists(*file, ec);
    // Keyed by the folder as stored, so FolderKey, which touches the file system, runs once for
    // each distinct folder.
    std::unordered_map<std::string, std::string> folders;  // most layouts share a few folders
    const auto& all = layouts.AllLayouts();
    for (std::size_t i = 0; i < all.Count(); ++i) {
        const std::shared_ptr<clsLayout>& other = all.At(i);
        // Skips null entries, the layout with id self, and layouts of printer devices.
        if (!other || other->LayoutId == self || !IsImageDevice(devices, other->DeviceId)) continue;
        const auto otherFile = OutputFile(other->OutPath, other->Name);
        if (!otherFile) continue;
        if (TrimBlanks(other->Name) == trimmed) {
            auto [at, added] = folders.try_emplace(other->OutPath);
            if (added) at->second = FolderKey(other->OutPath);
            if (at->second == folder) return other;
        }
        // Catches a second spelling of the same existing file, which the name and folder
        // comparison above misses.
        if (fileExists && SameFile(*file, *otherFile)) return other;
    }
    return nullptr;
}

std::string FreeNewLayoutName(clsDevices& devices, const clsLayouts& layouts, int16_t deviceIdx,
                              const std::string& outPath) {
    std::string name = devices.GetNewLayoutNameByDeviceIdx(deviceIdx);
    // A device with no proposed name, or a printer device, gets the name back with the counter
    // left as it is.
    if (name.empty() || !IsImageDevice(devices, devices.AllDevices().At(static_cast<std::size_t>(deviceIdx))->DeviceId))
        return name;
    // Each step takes the next counter; there are no more taken names than stored layouts.
    for (int32_t tries = layouts.LayoutNum(); tries > 0 && OutputFileOwner(layouts, devices, outPath, name, 0); --tries) {
        devices.UpdateNewLayoutNameByDeviceIdx(deviceIdx, false);
        name = devices.AllDevices().At(static_cast<std::size_t>(deviceIdx))->NewLayoutName;
    }
    return name;
}

}  // namespace LayoutFile
