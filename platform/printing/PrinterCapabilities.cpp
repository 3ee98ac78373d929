/*
 * Holds the option-list helpers over a plain vector of name and value pairs, plus conversions
 * between resolution text and numbers and between media names and sizes through the libcups PWG
 * media tables.
 */
#include "platform/printing/PrinterCapabilities.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <algorithm>
#include <cmath>
#include <charconv>
#include <string_view>

namespace printing {

// Linear search returning the first match; the pointer stays valid only until the vector changes.
const std::string* FindOption(const CupsOptions& options, const std::string& name) {
    for (const auto& [key, value] : options)
        if (key == name) return &value;
    return nullptr;
}

// An existing option keeps its place in the list; only a new one goes to the end.
void SetOption(CupsOptions& options, const std::string& name, const std::string& value) {
    for (auto& [key, current] : options)
        if (key == name) {
            current = value;
            return;
        }
    options.emplace_back(name, value);
}

void RemoveOption(CupsOptions& options, const std::string& name) {
    std::erase_if(options, [&](const auto& option) { return option.first == name; });
}

namespace {

// Reads a positive whole number at the front of text and moves past it.
bool TakeNumber(std::string_view& text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || value <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

// One inch is 2.54 cm, rounded to the nearest dot: 118 dpcm gives 299.72, stored as 300 dpi.
int DpcmToDpi(int dpcm) { return static_cast<int>(std::nearbyint(dpcm * 2.54)); }

}  // namespace

bool ParseResolution(const std::string& value, Resolution& out) {
    std::string_view text = value;
    int x = 0, y = 0;
    if (!TakeNumber(text, x)) return false;
    // A single number means the same density both ways; "600x1200dpi" leaves x 600, y 1200 and
    // "dpi" to match, while "300dpi" gives 300 by 300.
    y = x;
    if (text.starts_with("x")) {
        text.remove_prefix(1);
        if (!TakeNumber(text, y)) return false;
    }
    if (text == "dpcm") out = {DpcmToDpi(x), DpcmToDpi(y)};
    else if (text == "dpi") out = {x, y};
    else return false;
    return true;
}

std::string FormatResolution(const Resolution& r) {
    return r.x == r.y ? std::to_string(r.x) + "dpi" : std::to_string(r.x) + "x" + std::to_string(r.y) + "dpi";
}

bool MediaSizeOf(const std::string& name, int& width, int& length) {
    if (name.empty()) return false;
    // Tries the PWG name, then the legacy name, then the PPD name; a size with zero width or
    // length counts as unknown.
    pwg_media_t* media = pwgMediaForPWG(name.c_str());
    if (!media) media = pwgMediaForLegacy(name.c_str());
    if (!media) media = pwgMediaForPPD(name.c_str());
    if (!media || media->width <= 0 || media->length <= 0) return false;
    width = media->width;
    length = media->length;
    return true;
}

std::string CustomMediaName(int width, int length) {
    char keyword[128] = {};
    if (!pwgFormatSizeName(keyword, sizeof keyword, "custom", nullptr, width, length, nullptr)) return {};
    return keyword;
}

}  // namespace printing
