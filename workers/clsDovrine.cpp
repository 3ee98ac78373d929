/*
 * Connects the print worker to the composition library's P_ exports and turns layout pixels into
 * printer pixels. BindExports resolves the exports once per process and gives null if any is
 * missing; each method then tests x_ and returns false instead of calling through null.
 * CreatePaper has to run before the Pic methods, because it sets the paper size, reads the
 * printer's resolution and sets the x and y scales that PicResize, PicCombineTo and PicAddNote
 * apply.
 */
#include "workers/clsDovrine.h"

#include <cstdio>

#include "core/Rounding.h"
#include "workers/ComposerLibrary.h"
#include "workers/DayLog.h"
#include "workers/PrinterResolution.h"
#include "workers/RunTimeError.h"
#include "workers/WorkerData.h"
#include "workers/mdlScale.h"

using mdlScale::ScalePos;
using mdlScale::ScaleSpan;
using ComposerLibrary::kFalse;
using ComposerLibrary::kTrue;
using ComposerLibrary::Ok;

struct clsDovrine::Exports : ComposerLibrary::CommonExports {
    int32_t (*CreateBitmap)(int32_t, int32_t);
    void (*SetPrinter)(const char*);
    int32_t (*BeginPrint)();
    int32_t (*EndPrint)();
};

namespace {

// Paper sizes travel in the settings' 16-bit fields.
constexpr int32_t kMaxPaper = 32767;

// The static lambda runs only on the first call, so a failed bind stays null for the life of the
// process and is never retried.
const clsDovrine::Exports* BindExports() {
    static const clsDovrine::Exports* bound = []() -> const clsDovrine::Exports* {
        static clsDovrine::Exports x{};
        void* lib = ComposerLibrary::Open(clsDovrine::kLibraryFile);
        using ComposerLibrary::Bind;
        const bool all = ComposerLibrary::BindCommon(lib, "P_", x) && Bind(lib, "P_CreateBitmap", x.CreateBitmap) &&
                         Bind(lib, "P_SetPrinter", x.SetPrinter) && Bind(lib, "P_BeginPrint", x.BeginPrint) &&
                         Bind(lib, "P_EndPrint", x.EndPrint);
        return all ? &x : nullptr;
    }();
    return bound;
}

// A single-precision value as the log shows it: up to seven significant digits.
std::string Single(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

}  // namespace

clsDovrine::clsDovrine(const WorkerData& data, const DayLog& log)
    : ComposerWrapper(BindExports()), data_(data), log_(log), x_(BindExports()) {
    Start();
}

clsDovrine::~clsDovrine() {
    if (!disposed_) Dispose();
}

void clsDovrine::Dispose() {
    // The flag is set first, so the destructor does not shut the service down a second time.
    disposed_ = true;
    if (x_) x_->ShutDownGdip();
}

void clsDovrine::Config(const std::string& strNoteFont, const std::string& strIcc, const std::string& strPicDefaultIcc,
                        int16_t intLayoutDpi, const std::string& strWorkDisk) {
    ConfigCommon(strNoteFont, strIcc, strPicDefaultIcc, strWorkDisk);
    layoutDpi_ = intLayoutDpi;
    // An empty work folder leaves the library's temporary directory unchanged.
    if (x_ && !workDisk_.empty()) x_->SetTempDirectory(workDisk_.c_str());
}

bool clsDovrine::CreatePaper(int32_t width, int32_t height) {
    log_.WriteLog("       LayoutPixel : " + std::to_string(width) + "-" + std::to_string(height));
    // layoutDpi_ divides both the paper length and the scales; when it is 0, a run-time error is
    // thrown before any division.
    if (layoutDpi_ == 0) throw RunTimeError(RunTimeError::kDivisionByZero, "Division by zero");
    const DeviceSettings& device = data_.Device;
    paperWidth_ = CheckedInt32(RoundHalfEven(device.PrinteWidthRevise * 10.0 + data_.DevPaperWidth));
    // Layout pixels become tenths of a millimetre (÷ dpi × 254), rounded half to even, plus ten
    // times the height correction: 3000 px at 300 dpi gives 2540, and a 0.5 correction makes it
    // 2545.
    paperLength_ = CheckedInt32(RoundHalfEven(static_cast<double>(height) / layoutDpi_ * 254.0) +
                                device.PrinteHeightRevise * 10.0);
    log_.WriteLog("       Pager : " + std::to_string(paperWidth_) + "-" + std::to_string(paperLength_));
    // Both sizes must lie in 1..32767. Outside that range no bitmap is made and the scales keep
    // their earlier values.
    if (paperWidth_ < 1 || paperWidth_ > kMaxPaper || paperLength_ < 1 || paperLength_ > kMaxPaper) return false;
    const bool made = x_ && Ok(x_->CreateBitmap(paperWidth_, paperLength_));
    // The resolution is read even when the bitmap could not be made; the result is still the
    // bitmap's success.
    GetPpiUseWH(data_.DevModeBytes, paperWidth_, paperLength_, xDpi_, yDpi_, log_);
    // The scale is printer dpi over layout dpi: 600 / 300 gives 2.0 printer pixels per layout
    // pixel.
    xScale_ = static_cast<float>(xDpi_) / layoutDpi_;
    yScale_ = static_cast<float>(yDpi_) / layoutDpi_;
    log_.WriteLog("       LayoutDpi,xBl ,yBl : " + std::to_string(layoutDpi_) + "," + Single(xScale_) + "," +
                  Single(yScale_));
    return made;
}

bool clsDovrine::PicResize(int32_t lngLeft, int32_t lngTop, int32_t newWidth, int32_t newHeight, int16_t) {
    log_.WriteLog("           Old:" + std::to_string(newWidth) + "-" + std::to_string(newHeight));
    // The start goes in with the length, so that a scaled edge falls where the neighbour's scaled
    // start does.
    const int32_t width = ScaleSpan(lngLeft, newWidth, xScale_);
    const int32_t height = ScaleSpan(lngTop, newHeight, yScale_);
    const bool done = x_ && Ok(x_->BitmapResize(width, height));
    log_.WriteLog("           New:" + std::to_string(width) + "-" + std::to_string(height));
    return done;
}

bool clsDovrine::PicCombineTo(int32_t xDst, int32_t yDst) {
    return x_ && Ok(x_->CombineBitmap(ScalePos(xDst, xScale_), ScalePos(yDst, yScale_), kTrue, 0));
}

bool clsDovrine::PicAddNote(int32_t rectHeight, int32_t fontSize, const std::string& strNote, bool isVertical) {
    // The strip's thickness runs across the picture's side.
    const float scale = isVertical ? xScale_ : yScale_;
    // The strip height and the font size are both scaled as spans that start at 1.
    return x_ && Ok(x_->AddCommentText(ScaleSpan(1, rectHeight, scale), ScaleSpan(1, fontSize, scale), noteFont_.c_str(),
                                       strNote.c_str(), isVertical ? kTrue : kFalse, 0));
}

bool clsDovrine::PicSetPrinter(const std::string& strThePrinterName) {
    // Without the library the name is dropped, yet the call still reports success.
    if (x_) x_->SetPrinter(strThePrinterName.c_str());
    return true;
}

bool clsDovrine::PicBeginPrint() { return x_ && Ok(x_->BeginPrint()); }

bool clsDovrine::PicEndPrint() { return x_ && Ok(x_->EndPrint()); }
