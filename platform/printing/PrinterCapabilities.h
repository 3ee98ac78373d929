#pragma once
#include <string>
#include <utility>
#include <vector>

namespace printing {

// The printer's job options as CUPS names them, in order; a name appears at most once.
using CupsOptions = std::vector<std::pair<std::string, std::string>>;

// Value of an option, or nullptr when it is not set.
const std::string* FindOption(const CupsOptions& options, const std::string& name);
// Replaces the option's value, or appends the option when it is not set.
void SetOption(CupsOptions& options, const std::string& name, const std::string& value);
void RemoveOption(CupsOptions& options, const std::string& name);

// The options the settings dialog edits.
inline constexpr const char* kOptMedia = "media";
inline constexpr const char* kOptResolution = "printer-resolution";
inline constexpr const char* kOptColorMode = "print-color-mode";
inline constexpr const char* kOptQuality = "print-quality";
inline constexpr const char* kOptSource = "media-source";
inline constexpr const char* kOptCopies = "copies";

// A paper size the printer offers; sizes in hundredths of a millimetre.
struct MediaSize {
    std::string name;   // PWG media name, the value of the "media" option
    std::string label;  // the name shown to the operator
    int width = 0;
    int length = 0;
};

struct Resolution {
    int x = 0;  // dots per inch
    int y = 0;
    bool operator==(const Resolution&) const = default;
};

// What a printer supports, with its defaults; an empty list means the printer does not offer
// that choice.
struct PrinterCapabilities {
    std::vector<MediaSize> media;
    std::string defaultMedia;
    bool customSize = false;  // custom paper within the limits below (hundredths of a millimetre)
    int customMinWidth = 0, customMaxWidth = 0, customMinLength = 0, customMaxLength = 0;
    std::vector<Resolution> resolutions;
    Resolution defaultResolution;
    std::vector<std::string> colorModes;
    std::string defaultColorMode;
    std::vector<int> qualities;  // IPP print-quality: 3 draft, 4 normal, 5 high
    int defaultQuality = 0;
    std::vector<std::string> sources;
    std::string defaultSource;
    int maxCopies = 1;
};

// "600dpi", "600x1200dpi", "236dpcm"; false for anything else.
bool ParseResolution(const std::string& text, Resolution& out);
std::string FormatResolution(const Resolution& resolution);

// Size of a media name (PWG, legacy or PPD name, or a custom "custom_..." name) in hundredths
// of a millimetre; false when the name is unknown.
bool MediaSizeOf(const std::string& name, int& width, int& length);
// The self-describing name of a custom paper size (hundredths of a millimetre).
std::string CustomMediaName(int width, int length);

}  // namespace printing
