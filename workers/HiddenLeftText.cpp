/*
 * Builds the sentences a job shows for files left under a layout's hidden names. HiddenLeftText
 * sorts each entry of left.Others by where it now stands: back at the output path, kept under
 * another name, still hidden, or still hidden with an error. HiddenNamedText splits left.Held by
 * whether the agreed callback claims its path, then adds the Unknown and InUse files. Each
 * non-empty group becomes one part with singular or plural wording. Listed shortens long lists,
 * and Joined links the parts with "; " and capitalizes the first letter.
 */
#include "workers/HiddenLeftText.h"

#include <cstring>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/files/HiddenNames.h"

namespace {

constexpr std::size_t kListed = 3;  // names a text lists before "and N more"

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Counts in words for the head of a sentence: 1 gives "a file" and 4 gives "4 files". Joined later
// raises a leading "a" to "A".
std::string Files(std::size_t n) { return n == 1 ? "a file" : std::to_string(n) + " files"; }

// "x, y, z and N more <rest>" of the first kListed items.
std::string Listed(const std::vector<std::string>& items, const std::string& rest) {
    std::string text;
    for (std::size_t i = 0; i < items.size() && i < kListed; ++i) text += (i ? ", " : "") + items[i];
    // With five items the text is "i1, i2, i3 and 2 more " followed by rest. With three or fewer
    // items no tail is added, so rest is dropped.
    if (items.size() > kListed) text += " and " + std::to_string(items.size() - kListed) + " more " + rest;
    return text;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
    // Only the first character is raised, so a part starting with "a file" begins a sentence
    // properly. A part starting with a digit or a capital stays as it is.
    if (!text.empty() && text.front() == 'a') text.front() = 'A';
    return text;
}

std::string Sized(const files::HiddenLeft::Standing& s) {
    // Gives "'p' (1 byte)" for size 1 and "'p' (2048 bytes)" for size 2048.
    return Quoted(s.Path) + " (" + std::to_string(s.Size) + (s.Size == 1 ? " byte)" : " bytes)");
}

// Files under the layout's hidden names that another process holds locked, or whose lock the file
// system refused: left as they are, and named.
void InUseParts(const std::string& outFile, const std::vector<files::HiddenLeft::Standing>& inUse,
                const std::string& rest, std::vector<std::string>& parts) {
    std::vector<std::string> held, refused;
    for (const files::HiddenLeft::Standing& s : inUse) {
        std::string sized = Sized(s);
        // The reason goes inside the closing parenthesis: "'p' (10 bytes, its lock refused:
        // <strerror text>)". A nonzero Error sends the entry to refused instead of held.
        if (s.Error) sized.insert(sized.size() - 1, ", its lock refused: " + std::string(std::strerror(s.Error)));
        (s.Error ? refused : held).push_back(sized);
    }
    // Both the held and the refused sentence share this phrase, so each names the output file.
    const std::string under = " under this layout's hidden names beside the output file " + Quoted(outFile);
    if (!held.empty()) {
        const bool one = held.size() == 1;
        parts.push_back(Files(held.size()) + under + (one ? " is" : " are") +
                        " locked by another process, a job of this layout still running or a worker that was "
                        "stopped and never ended, and " + (one ? "is" : "are") + " left as " + (one ? "it is: " : "they are: ") +
                        Listed(held, rest) + "; where no job of this layout runs, end that process");
    }
    if (!refused.empty()) {
        const bool one = refused.size() == 1;
        parts.push_back(Files(refused.size()) + under + (one ? " is" : " are") +
                        " left as " + (one ? "it is" : "they are") +
                        ", as the file system refuses to lock " + (one ? "it" : "them") +
                        " and no job can tell whether another works on " + (one ? "it: " : "them: ") +
                        Listed(refused, rest) + "; where no job of this layout runs, look at " +
                        (one ? "it and remove it" : "each and remove it"));
    }
}

}  // namespace

std::string HiddenLeftText(const std::string& outFile, const files::HiddenLeft& left, const std::string& mark) {
    std::string atPath;
    std::vector<std::string> beside, hidden, unmoved;
    for (const files::HiddenLeft::File& f : left.Others) {
        // The order of the tests matters: a file now at the output path is taken before every
        // other case. If several such files exist, only the last one's hidden name stays in
        // atPath. A file still at its hidden name is then split by whether bringing it back failed
        // with an error.
        if (f.Now == outFile)
            atPath = f.Hidden;
        else if (f.Now == f.Hidden && f.Error)
            unmoved.push_back(Quoted(f.Hidden) + " (" + std::strerror(f.Error) + ")");
        else if (f.Now == f.Hidden)
            hidden.push_back(Quoted(f.Hidden));
        else
            beside.push_back(Quoted(f.Hidden) + " is kept as " + Quoted(f.Now));
    }
    const std::string leftHidden = " an interrupted job of this layout left hidden";
    const std::string besideOut = leftHidden + " beside the output file " + Quoted(outFile);
    // The rest clause points at the folder and the ".qv" + mark prefix, where the names cut from a
    // long list can be found.
    const std::string rest = "in the folder " + Quoted(files::FolderOf(outFile)) + " whose names begin with " +
                             Quoted(".qv" + mark);
    std::vector<std::string> parts;
    // At most one sentence names a file back at the output path.
    if (!atPath.empty())
        parts.push_back("A file" + leftHidden + " as " + Quoted(atPath) +
                        " is not known to be this layout's sheet: it is back at the output file's path " +
                        Quoted(outFile) + "; move it away, or edit the layout and save it, answering Yes to replace it");
    if (!beside.empty()) {
        // Kept copies point to the kept-name pattern rather than the hidden-name folder, since
        // they no longer stand under hidden names.
        const std::string pattern = files::KeptNamePattern(outFile);
        parts.push_back(Files(beside.size()) + besideOut + (beside.size() == 1 ? " is" : " are") +
                        " not known to be this layout's sheet: " +
                        Listed(beside, "are kept beside it as " + Quoted(pattern)));
    }
    if (!hidden.empty())
        parts.push_back(Files(hidden.size()) + besideOut + (hidden.size() == 1 ? " has" : " have") +
                        " no name left to come back to and " + (hidden.size() == 1 ? "stays" : "stay") +
                        " hidden: " + Listed(hidden, rest));
    if (!unmoved.empty())
        parts.push_back(Files(unmoved.size()) + besideOut + " cannot be brought back to sight and " + (unmoved.size() == 1 ? "stays" : "stay") +
                        " hidden: " + Listed(unmoved, rest));
    // Gives "" when no group had entries.
    return Joined(parts);
}

std::string LayoutsFileText(bool agreed, bool several) {
    if (agreed)
        return several ? "The files this layout may replace (the operator agreed to replace them)"
                       : "The file this layout may replace (the operator agreed to replace it)";
    return several ? "This layout's own sheets" : "This layout's own sheet";
}

std::string HiddenNamedText(const std::string& outFile, const files::HiddenLeft& left,
                            const std::function<bool(const std::string& path)>& agreed) {
    std::vector<std::string> parts;
    const std::string folder = files::FolderOf(outFile);
    // Unlike HiddenLeftText, this rest clause names only the ".qv" prefix, without a mark.
    const std::string rest = "in the folder " + Quoted(folder) + " whose names begin with '.qv'";
    // Two passes: false lists the layout's own sheets first, then true lists the files the
    // callback agrees to, so each Held entry lands in exactly one part. Without a callback every
    // entry counts as not agreed.
    for (const bool kind : {false, true}) {
        std::vector<std::string> held;
        for (const files::HiddenLeft::Standing& s : left.Held)
            if ((agreed && agreed(s.Path)) == kind) held.push_back(Sized(s));
        if (held.empty()) continue;
        const bool one = held.size() == 1;
        // When left.TargetFreeButUnsafe is set, the path is free but its file system cannot safely
        // claim it. When it is clear, another file occupies the path.
        const std::string why = left.TargetFreeButUnsafe
                                    ? " as its folder's file system can neither refuse a taken name nor link, so " +
                                          std::string(one ? "it" : "they") + " cannot come back to the output file's path " +
                                          Quoted(outFile) + " without risking a file that comes there"
                                    : " while another file stands at the output file's path " + Quoted(outFile);
        parts.push_back(LayoutsFileText(kind, !one) + (one ? " is" : " are") + " held hidden as " + Listed(held, rest) +
                        why + ": the next job of this layout that writes its sheet there removes " + (one ? "it" : "them"));
    }
    if (!left.Unknown.empty()) {
        std::vector<std::string> unknown;
        for (const files::HiddenLeft::Standing& s : left.Unknown) unknown.push_back(Sized(s));
        const bool one = left.Unknown.size() == 1;
        parts.push_back(Files(left.Unknown.size()) + " of unknown origin " + (one ? "stands" : "stand") +
                        " hidden beside the output file " + Quoted(outFile) + " under this layout's hidden names: " +
                        Listed(unknown, rest) + (one ? "; look at it and move it away, or remove it"
                                                     : "; look at each and move it away, or remove it"));
    }
    // Locked and lock-refused files come last, after the files of unknown origin.
    InUseParts(outFile, left.InUse, rest, parts);
    return Joined(parts);
}
