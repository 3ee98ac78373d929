#include "model/SheetFile.h"

#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

namespace SheetFile {
namespace {

constexpr char kUnconfirmed = '?';
// The current form starts with this mark; the earlier form starts with the device number.
constexpr char kCurrent = 'i';

std::string Time(const struct timespec& t) { return std::to_string(t.tv_sec) + "." + std::to_string(t.tv_nsec); }

std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        fields.push_back(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) return fields;
        start = colon + 1;
    }
}

bool Number(std::string_view text, uint64_t& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

std::string IdentityOf(const struct stat& st) {
    return kCurrent + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" + Time(st.st_mtim) + ":" +
           Time(st.st_ctim);
}

std::string IdentityOf(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return {};
    return IdentityOf(st);
}

bool IsKept(const std::string& kept, const struct stat& st) {
    const std::string identity = Confirmed(kept);
    if (identity.empty()) return false;
    if (identity.front() == kCurrent) return identity == IdentityOf(st);
    // The earlier form: device:inode:size:modification time. The device number is left out, as it
    // can change when the disk or share is mounted again.
    const std::vector<std::string_view> f = Fields(identity);
    uint64_t inode = 0, size = 0;
    return f.size() == 4 && Number(f[1], inode) && Number(f[2], size) && inode == uint64_t(st.st_ino) &&
           size == uint64_t(st.st_size) && f[3] == Time(st.st_mtim);
}

std::string Unconfirmed(const std::string& kept) { return IsUnconfirmed(kept) ? kept : kUnconfirmed + kept; }

bool IsUnconfirmed(const std::string& kept) { return !kept.empty() && kept.front() == kUnconfirmed; }

std::string Confirmed(const std::string& kept) { return IsUnconfirmed(kept) ? kept.substr(1) : kept; }

Standing Check(const std::string& path, const std::string& kept) {
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return Standing::Nothing;
    if (S_ISDIR(st.st_mode)) return Standing::Folder;
    return IsKept(kept, st) ? Standing::Own : Standing::Other;
}

}  // namespace SheetFile
