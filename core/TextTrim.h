#pragma once
#include <string>
#include <string_view>

// The text without leading and trailing blanks and tabs.
inline std::string TrimBlanks(std::string_view s) {
    constexpr std::string_view blanks = " \t";
    auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    auto last = s.find_last_not_of(blanks);
    return std::string(s.substr(first, last - first + 1));
}
