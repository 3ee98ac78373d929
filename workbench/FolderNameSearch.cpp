/*
 * Searches input folders one at a time. Listing asks clsSearchPath for a folder's entries, and
 * Matching filters them by substring. Find tries the given folder first, then walks the device's
 * input paths until one of them yields a match.
 */
#include "workbench/FolderNameSearch.h"

#include "core/clsSearchPath.h"
#include "core/mdlMain.h"
#include "workbench/clsDeviceMainInPaths.h"

namespace FolderNameSearch {
namespace {

// The folder and its direct subfolders.
std::vector<std::string> Listing(const std::string& root) {
    std::vector<std::string> paths;
    clsSearchPath search;
    search.Config(2);
    search.search(root, paths);
    return paths;
}

}  // namespace

std::vector<std::string> Matching(const std::vector<std::string>& listing, const std::string& key) {
    std::vector<std::string> found;
    // Starting at 1 skips the listed folder itself, which would otherwise match any key contained
    // in the root's own path.
    for (std::size_t i = 1; i < listing.size(); ++i)
        if (listing[i].find(key) != std::string::npos) found.push_back(listing[i]);
    return found;
}

std::vector<std::string> Find(const std::string& key, const std::string& first, clsDeviceMainInPaths* inPaths) {
    // An empty key would match every subfolder, so it finds nothing instead.
    if (key.empty()) return {};
    if (mdlMain::FolderExists(first)) {
        std::vector<std::string> found = Matching(Listing(first), key);
        if (!found.empty()) return found;
    }
    if (!inPaths) return {};
    inPaths->InitIdx();
    for (std::string root = inPaths->GetNextMainInPath(); !root.empty(); root = inPaths->GetNextMainInPath()) {
        // The first folder was searched already, and roots that do not exist are passed over
        // without listing.
        if (root == first || !mdlMain::FolderExists(root)) continue;
        std::vector<std::string> found = Matching(Listing(root), key);
        if (!found.empty()) return found;
    }
    return {};
}

}  // namespace FolderNameSearch
