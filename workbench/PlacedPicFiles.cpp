/*
 * Finds placed pictures whose files are gone or no longer keep the proportions they were placed
 * with, and builds the warning text that lists them. OfSheet copies each placed picture's size,
 * turn and notes strip into one reused clsLayoutDetail and hands it to a Checker. The Checker
 * caches one header per path and names each path in at most one list, under the first verdict that
 * path gets. Lines and Message then turn the two lists into text.
 */
#include "workbench/PlacedPicFiles.h"

#include "core/PicProportions.h"
#include "model/clsLayoutDetail.h"
#include "workbench/SheetPics.h"

namespace PlacedPicFiles {

const imaging::PictureHeader& Checker::Header(const std::string& path) {
    auto found = headers_.find(path);
    // The lookup runs only on the first request for a path, and later checks of that path reuse
    // the cached header, even one for a missing file.
    if (found == headers_.end()) found = headers_.emplace(path, lookup_(path)).first;
    return found->second;
}

void Checker::Name(std::vector<std::string>& list, const std::string& path) {
    // insert fails for a path already named, so a path lands in Gone or Changed only once, under
    // whichever verdict came first.
    if (named_.insert(path).second) list.push_back(path);
}

Checker::Verdict Checker::Check(const clsLayoutDetail& d) {
    const imaging::PictureHeader& file = Header(d.OPicPathFileName);
    if (!file.Exists) {
        Name(found_.Gone, d.OPicPathFileName);
        return Verdict::Gone;
    }
    int32_t width = 0, height = 0;
    // The width and height compared against the file come from the placed pixel size together with
    // the notes location and width.
    PicProportions::PicArea(d.PicPixelWidth, d.PicPixelHeight, d.NotesLocation, d.NotesWidth, width, height);
    if (PicProportions::Keeps(file.Width, file.Height, d.Rotation, width, height)) return Verdict::Fine;
    Name(found_.Changed, d.OPicPathFileName);
    return Verdict::Changed;
}

Found OfSheet(const SheetPics& sheet, const HeaderLookup& lookup) {
    Checker checker(lookup);
    clsLayoutDetail d;
    for (const auto& [index, pic] : sheet.Pics()) {
        // Index 0 is the hidden template, not a placed picture.
        if (index == 0) continue;
        d.OPicPathFileName = pic->PathFileName();
        d.PicPixelWidth = pic->zbxWidth();
        d.PicPixelHeight = pic->zbxHeight();
        d.Rotation = pic->HaveRotation();
        d.NotesLocation = pic->NotesLocation();
        d.NotesWidth = pic->NotesWidth();
        checker.Check(d);
    }
    return checker.Result();
}

std::string Lines(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) text += path + "\n";
    return text;
}

std::string Message(const std::string& goneHeading, const std::string& goneLines, const std::string& changedHeading,
                    const std::string& changedLines) {
    std::string text;
    if (!goneLines.empty()) text += goneHeading + "\n" + goneLines;
    // The blank line between the sections appears only when the gone section came first.
    if (!changedLines.empty()) text += (text.empty() ? "" : "\n") + changedHeading + "\n" + changedLines;
    return text;
}

}  // namespace PlacedPicFiles
