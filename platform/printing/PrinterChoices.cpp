/*
 * Reconciles option values with what a printer reports: paper names are mapped onto the printer's
 * own list or a custom size, the other edited options are checked against the capability lists,
 * and a user's defaults are merged with the printer's into new settings.
 */
#include "platform/printing/PrinterChoices.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace printing {
namespace {

constexpr const char* kEditedOptions[] = {kOptMedia, kOptResolution, kOptColorMode, kOptQuality, kOptSource, kOptCopies};

// Paper sizes of one name may differ by rounding between inch and millimetre tables.
bool SameSize(int a, int b) { return std::abs(a - b) <= 100; }

// Accepts only when the whole string is consumed, so "2 " or "2x" fail rather than read as 2.
bool ParseInt(const std::string& text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

template <typename T>
bool Contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// An empty result means the printer names no default, and SettingsFromDefaults then leaves the
// option unset; copies fall back to one.
std::string DefaultValue(const PrinterCapabilities& caps, const std::string& name) {
    if (name == kOptMedia) return PrinterMedia(caps, caps.defaultMedia);
    if (name == kOptResolution) return caps.defaultResolution.x > 0 ? FormatResolution(caps.defaultResolution) : "";
    if (name == kOptColorMode) return caps.defaultColorMode;
    if (name == kOptQuality) return caps.defaultQuality > 0 ? std::to_string(caps.defaultQuality) : "";
    if (name == kOptSource) return caps.defaultSource;
    return "1";  // copies
}

}  // namespace

std::string PrinterMedia(const PrinterCapabilities& caps, const std::string& media) {
    for (const auto& m : caps.media)
        if (m.name == media) return media;
    int width = 0, length = 0;
    if (!MediaSizeOf(media, width, length)) return {};
    // Within 1 mm each way (100 hundredths): a listed paper of 21000 by 29700 matches a name
    // measuring 21000 by 29690.
    for (const auto& m : caps.media)
        if (SameSize(m.width, width) && SameSize(m.length, length)) return m.name;
    // A size no listed paper matches is accepted only as custom, inside the printer's limits.
    const bool fits = caps.customSize && width >= caps.customMinWidth && width <= caps.customMaxWidth &&
                      length >= caps.customMinLength && length <= caps.customMaxLength;
    return fits ? CustomMediaName(width, length) : std::string();
}

bool IsSupportedChoice(const PrinterCapabilities& caps, const std::string& name, const std::string& value) {
    if (name == kOptMedia) return !PrinterMedia(caps, value).empty();
    if (name == kOptResolution) {
        Resolution r;
        return ParseResolution(value, r) && Contains(caps.resolutions, r);
    }
    if (name == kOptColorMode) return Contains(caps.colorModes, value);
    if (name == kOptSource) return Contains(caps.sources, value);
    int n = 0;
    if (name == kOptQuality) return ParseInt(value, n) && Contains(caps.qualities, n);
    if (name == kOptCopies) return ParseInt(value, n) && n >= 1 && n <= caps.maxCopies;
    return true;
}

void KeepSupportedChoices(const PrinterCapabilities& caps, CupsOptions& options) {
    std::erase_if(options, [&](const auto& o) { return !IsSupportedChoice(caps, o.first, o.second); });
    // Erasing first means any media still present is supported, so PrinterMedia returns a
    // non-empty name to store.
    if (const std::string* media = FindOption(options, kOptMedia)) SetOption(options, kOptMedia, PrinterMedia(caps, *media));
}

PrinterSettings SettingsFromDefaults(const std::string& printer, const PrinterCapabilities& caps,
                                     const CupsOptions& defaults) {
    PrinterSettings settings;
    settings.printerName = printer;
    for (const char* name : kEditedOptions) {
        const std::string* value = FindOption(defaults, name);
        std::string chosen = value && IsSupportedChoice(caps, name, *value) ? *value : DefaultValue(caps, name);
        // Either source may hold an alias from another table, so media is mapped to the printer's
        // own name before it is stored.
        if (name == std::string(kOptMedia)) chosen = PrinterMedia(caps, chosen);
        if (!chosen.empty()) SetOption(settings.options, name, chosen);
    }
    // The header is derived from the options, so it is rebuilt only once all options are set.
    UpdateHeaderFromOptions(settings);
    return settings;
}

}  // namespace printing
