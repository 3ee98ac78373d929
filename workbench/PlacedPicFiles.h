#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/imaging/PictureHeader.h"

class SheetPics;
class clsLayoutDetail;

// Placed pictures whose own file cannot be output as they were placed. The sheet can still show
// them from their thumbnails, but output reads the files themselves: a file that is gone fails
// the job, and one replaced by a picture of other proportions would be stretched into its place,
// which the workers refuse. Either would fail only once the layout is sent.
namespace PlacedPicFiles {

using HeaderLookup = std::function<imaging::PictureHeader(const std::string& path)>;

struct Found {
    std::vector<std::string> Gone;     // no file there
    std::vector<std::string> Changed;  // a file whose proportions differ from its place
    bool Empty() const { return Gone.empty() && Changed.empty(); }
};

// Checks placed pictures one by one: each file's header is read once, each picture is named
// once, in the order met.
class Checker {
public:
    enum class Verdict { Fine, Gone, Changed };

    explicit Checker(HeaderLookup lookup) : lookup_(std::move(lookup)) {}
    Verdict Check(const clsLayoutDetail& d);
    const Found& Result() const { return found_; }

private:
    const imaging::PictureHeader& Header(const std::string& path);
    void Name(std::vector<std::string>& list, const std::string& path);

    HeaderLookup lookup_;
    std::unordered_map<std::string, imaging::PictureHeader> headers_;
    std::unordered_set<std::string> named_;
    Found found_;
};

// The placed pictures of the sheet (the template left out) whose file is gone or changed.
Found OfSheet(const SheetPics& sheet, const HeaderLookup& lookup = imaging::ReadPictureHeader);

// The paths one a line, as the messages list pictures.
std::string Lines(const std::vector<std::string>& paths);

// One message for both kinds: each list that is not empty under its heading, the gone first;
// "" when both are empty.
std::string Message(const std::string& goneHeading, const std::string& goneLines, const std::string& changedHeading,
                    const std::string& changedLines);

}  // namespace PlacedPicFiles
