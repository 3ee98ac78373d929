#pragma once
#include "platform/Utf8Text.h"
#include <cstddef>
#include <string>
#include <string_view>

// The line rules shared by the INI reader and writer and by the readers that keep an INI
// text in memory.
namespace ini {

enum class LineKind { Other, Section, Key };

// One line of a text: where its bytes lie and what it holds.
struct Line {
    std::size_t begin = 0;     // first byte of the line
    std::size_t end = 0;       // one past the last byte before the line break
    std::size_t next = 0;      // first byte of the following line
    LineKind kind = LineKind::Other;
    bool blank = false;        // nothing but blanks
    std::string_view name;     // section name or key, trimmed
    std::string_view value;    // value, trimmed
};

std::string_view Trim(std::string_view s);
// Equal without regard to ASCII case.
bool SameName(std::string_view a, std::string_view b);

// Parses the line text[begin, end); `next` is where the following line starts. A byte-order
// mark at the start of the text and a CR before the line break are not part of the content.
Line ParseLine(std::string_view text, std::size_t begin, std::size_t end, std::size_t next);

// Calls visit(line) for each line in order until it answers false. Lines are parsed one at a
// time: a text of many short lines costs no memory beyond its own bytes.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto nl = text.find('\n', pos);
        std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        std::size_t next = nl == std::string_view::npos ? text.size() : nl + 1;
        if (!visit(ParseLine(text, pos, end, next))) return;
        pos = next;
    }
}

}  // namespace ini
