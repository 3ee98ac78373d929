/*
 * Walks a folder tree depth-first with std::filesystem, using the error_code overloads so an
 * unreadable folder ends only its own branch instead of throwing. Accepted filters entries,
 * AcceptedNames lists one folder's accepted names in LessByName order, and search recurses with
 * its counters kept in the object.
 */
#include "core/clsSearchPath.h"

#include "core/NameOrder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kCacheFolder = "@P$%#";

bool Accepted(const fs::directory_entry& entry, const std::string& name) {
    if (name == kCacheFolder || name.empty() || name.front() == '.') return false;
    std::error_code ec;
    // The link test comes first because is_directory follows links; any status error also refuses
    // the entry.
    if (entry.is_symlink(ec) || ec) return false;
    return entry.is_directory(ec) && !ec;
}

// The accepted subfolder names of an open folder, sorted. A failure while reading keeps the
// names read until then.
std::vector<std::string> AcceptedNames(fs::directory_iterator it) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (Accepted(*it, name)) names.push_back(name);
        if (ec) break;
    }
    std::sort(names.begin(), names.end(), LessByName);
    return names;
}

}  // namespace

bool clsSearchPath::search(const std::string& path, std::vector<std::string>& paths) {
    std::string folder = path;
    if (folder.empty() || folder.back() != '/') folder += '/';
    // Only a call on an object that has found nothing yet resets paths; recursive calls run after
    // foundCount_ has risen, so they append.
    if (foundCount_ == 0) {
        paths.assign(1, folder);
        curDepth_ = 1;
    }
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), fs::directory_options::none, ec);
    if (ec) return false;
    // With depth 2, the start folder at depth 1 lists its children; their calls, at depth 2,
    // return here after the open has checked they are readable.
    if (curDepth_ >= maxDepth_) return true;
    for (const auto& name : AcceptedNames(std::move(it))) {
        const std::string sub = folder + name + "/";
        ++foundCount_;
        paths.push_back(sub);
        ++curDepth_;
        search(sub, paths);  // an unreadable subfolder stays listed alone
        --curDepth_;
    }
    return true;
}
