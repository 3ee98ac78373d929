/*
 * Reads a CUPS destination's supported and default print options into a PrinterCapabilities. This
 * covers paper sizes with localized labels, a custom-size range, resolutions, colour modes,
 * qualities, input sources and the copy limit. ReadCapabilities builds one Query holding the
 * connection, destination and destination info, and passes it to a reader for each group of
 * options. An option the printer does not list gives an empty list or an empty default string; the
 * numeric defaults and the custom range are left as PrinterCapabilities sets them, and the copy
 * limit becomes 1.
 */
#include "platform/printing/CupsCapabilities.h"

#include <algorithm>

namespace printing {
namespace {

struct Query {
    http_t* http;
    cups_dest_t* dest;
    cups_dinfo_t* info;

    ipp_attribute_t* Supported(const char* option) const { return cupsFindDestSupported(http, dest, info, option); }
    ipp_attribute_t* Default(const char* option) const { return cupsFindDestDefault(http, dest, info, option); }
};

// Keeps only the values ippGetString returns as strings; a null attribute gives an empty list.
std::vector<std::string> Keywords(ipp_attribute_t* attr) {
    std::vector<std::string> values;
    for (int i = 0; attr && i < ippGetCount(attr); ++i)
        if (const char* value = ippGetString(attr, i, nullptr)) values.emplace_back(value);
    return values;
}

std::string FirstKeyword(ipp_attribute_t* attr) {
    const char* value = attr ? ippGetString(attr, 0, nullptr) : nullptr;
    return value ? value : "";
}

// Resolutions given in dots per centimetre are rebuilt as text, for example "118x118dpcm", and
// passed through ParseResolution. Per-inch values are taken as they are.
Resolution ResolutionAt(ipp_attribute_t* attr, int i) {
    ipp_res_t units = IPP_RES_PER_INCH;
    int y = 0;
    const int x = ippGetResolution(attr, i, &y, &units);
    Resolution r{x, y};
    if (units == IPP_RES_PER_CM) ParseResolution(std::to_string(x) + "x" + std::to_string(y) + "dpcm", r);
    return r;
}

// The paper names are those of media-supported: they are the values a job's "media" takes.
void ReadMedia(const Query& q, PrinterCapabilities& caps) {
    for (const std::string& name : Keywords(q.Supported("media"))) {
        int width = 0, length = 0;
        // Skips the custom_min_ and custom_max_ entries, names MediaSizeOf cannot size, and names
        // already listed.
        if (name.starts_with("custom_min_") || name.starts_with("custom_max_") || !MediaSizeOf(name, width, length) ||
            std::any_of(caps.media.begin(), caps.media.end(), [&](auto& m) { return m.name == name; }))
            continue;
        cups_size_t size{};  // with the printer's margins when it lists them, for the label
        // When CUPS has no entry for the name, the size from MediaSizeOf with 1-unit margins is
        // used instead, so a label can still be asked for.
        if (!cupsGetDestMediaByName(q.http, q.dest, q.info, name.c_str(), CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
            size = {};
            size.width = width;
            size.length = length;
            size.bottom = size.left = size.right = size.top = 1;
        }
        // The label lookup reads the name from size.media, so the name is copied there zero-filled
        // and cut to leave room for the terminating zero.
        std::fill(std::begin(size.media), std::end(size.media), '\0');
        name.copy(size.media, sizeof size.media - 1);
        const char* label = cupsLocalizeDestMedia(q.http, q.dest, q.info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
        // Falls back to the name itself when CUPS gives no label.
        caps.media.push_back({name, label ? label : name, width, length});
    }
    caps.defaultMedia = FirstKeyword(q.Default("media"));
}

// A range of x-dimension and y-dimension among the supported sizes marks custom paper.
void ReadCustomRange(const Query& q, PrinterCapabilities& caps) {
    ipp_attribute_t* sizes = q.Supported("media-size");
    // Only the first collection whose two dimensions are both ranges is taken; collections without
    // range dimensions are passed over.
    for (int i = 0; sizes && i < ippGetCount(sizes); ++i) {
        ipp_t* size = ippGetCollection(sizes, i);
        ipp_attribute_t* x = ippFindAttribute(size, "x-dimension", IPP_TAG_RANGE);
        ipp_attribute_t* y = ippFindAttribute(size, "y-dimension", IPP_TAG_RANGE);
        if (!x || !y) continue;
        caps.customSize = true;
        // ippGetRange returns the lower bound and writes the upper bound through its pointer.
        caps.customMinWidth = ippGetRange(x, 0, &caps.customMaxWidth);
        caps.customMinLength = ippGetRange(y, 0, &caps.customMaxLength);
        return;
    }
}

void ReadResolutions(const Query& q, PrinterCapabilities& caps) {
    ipp_attribute_t* supported = q.Supported("printer-resolution");
    for (int i = 0; supported && i < ippGetCount(supported); ++i) caps.resolutions.push_back(ResolutionAt(supported, i));
    if (ipp_attribute_t* def = q.Default("printer-resolution")) caps.defaultResolution = ResolutionAt(def, 0);
}

void ReadQualities(const Query& q, PrinterCapabilities& caps) {
    ipp_attribute_t* supported = q.Supported("print-quality");
    for (int i = 0; supported && i < ippGetCount(supported); ++i) caps.qualities.push_back(ippGetInteger(supported, i));
    if (ipp_attribute_t* def = q.Default("print-quality")) caps.defaultQuality = ippGetInteger(def, 0);
}

void ReadCopies(const Query& q, PrinterCapabilities& caps) {
    ipp_attribute_t* copies = q.Supported("copies");
    int upper = 1;
    // A copies value that is not a range keeps the limit at 1; a range's upper bound is used, but
    // never below 1.
    if (copies && ippGetValueTag(copies) == IPP_TAG_RANGE) ippGetRange(copies, 0, &upper);
    caps.maxCopies = std::max(upper, 1);
}

}  // namespace

PrinterCapabilities ReadCapabilities(http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
    const Query q{http, dest, info};
    PrinterCapabilities caps;
    ReadMedia(q, caps);
    ReadCustomRange(q, caps);
    ReadResolutions(q, caps);
    caps.colorModes = Keywords(q.Supported("print-color-mode"));
    caps.defaultColorMode = FirstKeyword(q.Default("print-color-mode"));
    ReadQualities(q, caps);
    caps.sources = Keywords(q.Supported("media-source"));
    caps.defaultSource = FirstKeyword(q.Default("media-source"));
    ReadCopies(q, caps);
    return caps;
}

}  // namespace printing
