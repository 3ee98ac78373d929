#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The text cut to at most max bytes, never inside a UTF-8 character.
inline std::string CutUtf8(std::string_view s, std::size_t max) {
    if (s.size() <= max) return std::string(s);
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return std::string(s.substr(0, end));
}
