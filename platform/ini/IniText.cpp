/*
 * Classifies single INI lines for ForEachLine. ParseLine drops a byte-order mark on the text's
 * first line and a CR before the line break, trims blanks and tabs, then sorts what is left into a
 * section header, a key=value pair or Other. Trim and SameName are the blank and case rules that
 * ParseLine and the callers share.
 */
#include "platform/ini/IniText.h"

namespace ini {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

}  // namespace

std::string_view Trim(std::string_view s) {
    auto first = s.find_first_not_of(kBlanks);
    // All blanks, or an empty view: the result is empty.
    if (first == std::string_view::npos) return {};
    auto last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A-Z are folded, so the bytes of UTF-8 characters must match exactly.
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

Line ParseLine(std::string_view text, std::size_t begin, std::size_t end, std::size_t next) {
    Line line;
    line.begin = begin;
    line.end = end;
    line.next = next;
    std::string_view content = text.substr(begin, end - begin);
    if (begin == 0 && content.substr(0, kBom.size()) == kBom) content.remove_prefix(kBom.size());
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    content = Trim(content);
    line.blank = content.empty();
    if (line.blank || content.front() == ';') return line;
    if (content.front() == '[') {
        auto close = content.find(']');
        // A '[' with no ']' stays Other, even when the line holds '='.
        if (close == std::string_view::npos) return line;
        line.kind = LineKind::Section;
        // Anything after the first ']' is ignored: "[ Main ] x" names "Main".
        line.name = Trim(content.substr(1, close - 1));
        return line;
    }
    auto eq = content.find('=');
    if (eq == std::string_view::npos) return line;
    line.name = Trim(content.substr(0, eq));
    // A line such as "=value" has no key and stays Other.
    if (line.name.empty()) return line;
    line.kind = LineKind::Key;
    line.value = Trim(content.substr(eq + 1));
    return line;
}

}  // namespace ini
