/*
 * Finds placed pictures whose file is gone and writes them as message lines: OfSheet gathers the
 * sheet's paths without the template and passes them to Of with the real file lookup.
 */
#include "workbench/MissingPicFiles.h"

#include <unordered_set>

#include "core/mdlMain.h"
#include "workbench/SheetPics.h"

namespace MissingPicFiles {

std::vector<std::string> Of(const std::vector<std::string>& paths, const FileLookup& exists) {
    std::vector<std::string> gone;
    std::unordered_set<std::string> looked;
    for (const std::string& path : paths)
        if (looked.insert(path).second && !exists(path)) gone.push_back(path);
    return gone;
}

std::vector<std::string> OfSheet(const SheetPics& sheet) {
    std::vector<std::string> paths;
    paths.reserve(sheet.Pics().size());
    for (const auto& [index, pic] : sheet.Pics())
        if (index != 0) paths.push_back(pic->PathFileName());
    return Of(paths, mdlMain::FileExists);
}

std::string Lines(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) text += path + "\n";
    return text;
}

}  // namespace MissingPicFiles
