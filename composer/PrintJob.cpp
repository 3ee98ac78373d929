/*
 * Converts paper sides given in tenths of a millimetre into a custom paper name, a page size in
 * printer pixels and the options for a sheet's job. OpenPrinter checks the paper and name, asks
 * the printer for its defaults and resolution, and only then fills the PrintJob.
 */
#include "composer/PrintJob.h"

#include "platform/Rounding.h"

namespace composer {
namespace {

// "152" for 1520, "203.2" for 2032.
std::string Millimetres(int32_t tenths) {
    std::string text = std::to_string(tenths / 10);
    // For example, 2032 gives "203" and then ".2".
    if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
    return text;
}

// Options that choose another paper or scale the page; the sheet has its own paper and is
// printed at its size.
constexpr const char* kReplacedOptions[] = {"PageSize", "PageRegion", "media-size", "media-col", "fit-to-page",
                                            "fitplot",  "fill",       "crop-to-fit", "scaling",  "natural-scaling"};

}  // namespace

bool ValidPaper(int32_t tenths) { return tenths > 0 && tenths <= kMaxPaperTenths; }

std::string CustomPaperName(int32_t widthTenths, int32_t lengthTenths) {
    return "Custom." + Millimetres(widthTenths) + "x" + Millimetres(lengthTenths) + "mm";
}

int PagePixels(int32_t tenths, int dpi) {
    // 2032 tenths is 8 inches, so at 300 dpi the page side is 2400 pixels.
    return static_cast<int>(RoundToInt64(tenths / 254.0 * dpi));
}

void SetSheetOptions(printing::CupsOptions& options, int32_t paperWidth, int32_t paperLength) {
    // Any other paper or scaling choice is removed first, so the custom media set next is the only
    // paper request.
    for (const char* name : kReplacedOptions) printing::RemoveOption(options, name);
    printing::SetOption(options, printing::kOptMedia, CustomPaperName(paperWidth, paperLength));
    printing::SetOption(options, "print-scaling", "none");
}

bool OpenPrinter(const std::string& name, int32_t paperWidth, int32_t paperLength, PrintJob& job) {
    if (name.empty() || !ValidPaper(paperWidth) || !ValidPaper(paperLength)) return false;
    printing::CupsOptions options;
    if (!printing::AskPageResolution(name, job.Dpi, &options)) return false;
    // The job's name, paper and options are set only after the printer has answered.
    job.PrinterName = name;
    job.PaperWidth = paperWidth;
    job.PaperLength = paperLength;
    SetSheetOptions(options, paperWidth, paperLength);
    job.Options = std::move(options);
    return true;
}

}  // namespace composer
