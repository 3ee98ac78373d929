#pragma once
#include <algorithm>
#include <cctype>
#include <string>

// The order in which folder listings are shown: by name with letter case ignored, names that
// differ only in case in a fixed order after that (Linux lists a folder in no order at all).
inline bool LessByName(const std::string& a, const std::string& b) {
    const auto fold = [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); };
    const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), fold);
    const bool greater = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), fold);
    if (less || greater) return less;
    return a < b;
}
