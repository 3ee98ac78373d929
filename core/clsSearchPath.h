#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Lists a folder and its subfolders in pre-order down to a depth limit: element 0 is the
// start folder, each later element an accepted subfolder followed directly by its own. Every
// path ends in "/". Skipped, with everything below them: the picture-folder cache "@P$%#",
// hidden folders (name starting with "."), symbolic links and anything that is no folder.
// Subfolders are taken in a stable order of their names (letter case ignored first).
//
// One object serves one search: the counters are not reset, so a second search on the same
// object appends to the first result once that one found a subfolder.
class clsSearchPath {
public:
    // Depth 1 lists the start folder alone, 2 adds its direct subfolders, and so on.
    void Config(int16_t depth) { maxDepth_ = depth; }

    // Fills paths (see above). False when the start folder cannot be listed; paths then holds
    // the start folder alone. A subfolder that cannot be listed stays in the result without
    // anything below it, and the search goes on with its siblings.
    bool search(const std::string& path, std::vector<std::string>& paths);

private:
    int16_t maxDepth_ = 5;
    int32_t foundCount_ = 0;
    int16_t curDepth_ = 0;
};
