#include "workers/HiddenLeftText.h"

#include <vector>

#include "platform/files/FileSystem.h"

namespace {

constexpr std::size_t kListed = 3;  // names a text lists before "and N more"

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string Files(std::size_t n) { return n == 1 ? "a file" : std::to_string(n) + " files"; }

// "x, y, z and N more <rest>" of the first kListed items.
std::string Listed(const std::vector<std::string>& items, const std::string& rest) {
    std::string text;
    for (std::size_t i = 0; i < items.size() && i < kListed; ++i) text += (i ? ", " : "") + items[i];
    if (items.size() > kListed) text += " and " + std::to_string(items.size() - kListed) + " more " + rest;
    return text;
}

}  // namespace

std::string HiddenLeftText(const std::string& outFile, const files::HiddenLeft& left, const std::string& mark) {
    std::string atPath;
    std::vector<std::string> beside, hidden;
    for (const files::HiddenLeft::File& f : left.Others) {
        if (f.Now == outFile)
            atPath = f.Hidden;
        else if (f.Now == f.Hidden)
            hidden.push_back(Quoted(f.Hidden));
        else
            beside.push_back(Quoted(f.Hidden) + " is kept as " + Quoted(f.Now));
    }
    const std::string leftHidden = " an interrupted job of this layout left hidden";
    std::vector<std::string> parts;
    if (!atPath.empty())
        parts.push_back("A file" + leftHidden + " as " + Quoted(atPath) +
                        " is not known to be this layout's sheet: it is back at the output file's path " +
                        Quoted(outFile) + "; move it away, or edit the layout and save it, answering Yes to replace it");
    if (!beside.empty()) {
        const std::string pattern = files::KeptNamePattern(outFile);
        parts.push_back(Files(beside.size()) + leftHidden + " beside the output file " + Quoted(outFile) +
                        (beside.size() == 1 ? " is" : " are") + " not known to be this layout's sheet: " +
                        Listed(beside, "are kept beside it as " + Quoted(pattern)));
    }
    if (!hidden.empty())
        parts.push_back(Files(hidden.size()) + leftHidden + " beside the output file " + Quoted(outFile) +
                        (hidden.size() == 1 ? " has" : " have") + " no name left to come back to and " +
                        (hidden.size() == 1 ? "stays" : "stay") + " hidden: " +
                        Listed(hidden, "in the folder " + Quoted(files::FolderOf(outFile)) +
                                           " whose names begin with " + Quoted(".qv" + mark)));
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
    if (!text.empty() && text.front() == 'a') text.front() = 'A';
    return text;
}
