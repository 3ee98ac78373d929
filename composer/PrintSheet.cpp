// Dovrine: printing a sheet as one page of one print document. The pictures are placed on a
// white page in printer pixels; P_EndPrint sends the page as one JPEG document of the custom
// paper size. The job is made only then, so a sheet that fails half-way leaves no job behind.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "composer/Exports.h"
#include "composer/LibraryState.h"
#include "composer/PrintDocument.h"
#include "composer/PrintJob.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitGeometry.h"
#include "platform/kit/KitJpeg.h"
#include "platform/printing/PrinterService.h"
#include "platform/printing/PrinterState.h"

using namespace composer;

namespace composer {
namespace {

// libjpeg quality of the page: near-lossless, so the print shows the pictures as corrected.
constexpr int kPageQuality = 98;

// The open page, or nullptr when no page is open.
kit::KitBitmap* OpenPage(LibraryState& state) {
    return state.Printer && state.Printer->Page.Allocated() ? &state.Printer->Page : nullptr;
}

// Drops the printer and its page; nothing was sent, so nothing is left in the printer's queue.
void ReleasePrinter(LibraryState& state) { state.Printer.reset(); }

// Why the printer cannot take a document now: 0 when it can (a paused printer still queues
// it); KIT_ERR_PRINTER_MISSING when the printing system has no printer of that name;
// KIT_ERR_PRINTER_REFUSES when it does not accept jobs; KIT_ERR_FAILURE when it cannot be asked.
int32_t PrinterRefusal(const std::string& name) {
    printing::PrinterService& service = printing::CurrentPrinterService();
    const std::int32_t code = service.QueryStatus(name).state;
    if (code >= 0) return (code & printing::kStatusNotAvailable) == 0 ? 0 : kit::KIT_ERR_PRINTER_REFUSES;
    std::vector<std::string> names;
    if (service.ListPrinters(names) && std::find(names.begin(), names.end(), name) == names.end())
        return kit::KIT_ERR_PRINTER_MISSING;
    return kit::KIT_ERR_FAILURE;
}

// A printer step that failed records its cause: the printer gone or refusing jobs, else the
// kit's general failure (the printing system does not answer, or fails the job for a reason
// of its own), never an earlier, unrelated kit result.
void NoteCause(LibraryState& state, int32_t cause) { state.LastErr = cause != 0 ? cause : kit::KIT_ERR_FAILURE; }

// Why no printer could be opened: no name given (the general failure), a paper the settings
// cannot hold, or the printer's own cause.
int32_t NoPrinterCause(const std::string& name, int32_t paperWidth, int32_t paperLength) {
    if (name.empty()) return kit::KIT_ERR_FAILURE;
    if (!ValidPaper(paperWidth) || !ValidPaper(paperLength)) return kit::KIT_ERR_INV_PARAMETER;
    return PrinterRefusal(name);
}

// The white page in printer pixels: a file of the work folder when one was set, else memory.
// Only a failure is recorded as the last error, so that a sheet's printer steps keep it.
bool MakePage(LibraryState& state, PrintJob& job) {
    const int width = PagePixels(job.PaperWidth, job.Dpi.x);
    const int length = PagePixels(job.PaperLength, job.Dpi.y);
    const auto memory = state.WorkOnDisk ? kit::KitMemory::TempFile : kit::KitMemory::Heap;
    int rc = kit::CreatePage(job.Page, width, length, memory);
    if (rc == kit::KIT_SUCCESS) {
        job.Page.XResolution = job.Dpi.x;
        job.Page.YResolution = job.Dpi.y;
        rc = kit::FillBitmap(job.Page, 0xFFFFFF);
    }
    if (rc != kit::KIT_SUCCESS) state.LastErr = rc;
    return rc == kit::KIT_SUCCESS;
}

// Scales the picture to its print size, frames it and places it at (x, y) on the page.
bool PrintPicture(LibraryState& state, kit::KitBitmap& page, int32_t x, int32_t y, bool border, int32_t colour) {
    kit::KitBitmap& picture = state.CurrentPicture;
    if (!Kit(state, kit::SizeBitmap(picture, state.PrintWidth, state.PrintHeight))) return false;
    // Framed at its printed size, so the frame is one printer pixel however much it was scaled.
    if (border && !AddBorder(picture, colour)) return false;
    return Kit(state, kit::CombineBitmap(page, x, y, picture.Width, picture.Height, picture, 0, 0));
}

// KIT_SUCCESS, the kit's code of a page that could not be encoded, or the cause of a page the
// printer did not take.
int32_t SendPage(const PrintJob& job) {
    std::vector<std::uint8_t> jpeg;
    if (const int rc = kit::EncodeJpeg(job.Page, kPageQuality, nullptr, jpeg); rc != kit::KIT_SUCCESS) return rc;
    if (SendDocument(job.PrinterName, kPrintTitle, job.Options, "image/jpeg", BytesWriter(jpeg)).ok)
        return kit::KIT_SUCCESS;
    const int32_t cause = PrinterRefusal(job.PrinterName);
    return cause != 0 ? cause : kit::KIT_ERR_FAILURE;
}

}  // namespace

// The picture prints at its loaded size until P_BitmapResize sets another.
void OnPictureLoaded(LibraryState& state) {
    state.PrintWidth = state.CurrentPicture.Width;
    state.PrintHeight = state.CurrentPicture.Height;
}

// A strip that cannot be placed ends the sheet: its page is dropped.
bool PlaceNoteStrip(LibraryState& state, kit::KitBitmap& strip, int x, int y) {
    kit::KitBitmap* page = OpenPage(state);
    if (Kit(state, page ? kit::CombineBitmap(*page, x, y, strip.Width, strip.Height, strip, 0, 0)
                        : kit::KIT_ERR_NO_BITMAP))
        return true;
    ReleasePrinter(state);
    return false;
}

}  // namespace composer

COMPOSER_API int32_t P_CreateBitmap(int32_t paperWidth, int32_t paperLength) {
    LibraryState& state = State();
    state.PaperWidth = paperWidth;
    state.PaperLength = paperLength;
    return kDone;
}

// Without a usable printer no printer is kept, and P_BeginPrint fails; the cause stays as the
// last error.
COMPOSER_API void P_SetPrinter(const char* name) {
    GuardedVoid([&] {
        LibraryState& state = State();
        ReleasePrinter(state);
        const std::string printer = name ? name : "";
        auto job = std::make_shared<PrintJob>();
        if (OpenPrinter(printer, state.PaperWidth, state.PaperLength, *job)) state.Printer = std::move(job);
        else NoteCause(state, NoPrinterCause(printer, state.PaperWidth, state.PaperLength));
    });
}

COMPOSER_API int32_t P_BeginPrint() {
    LibraryState& state = State();
    const int32_t result = Guarded([&] {
        if (!state.Printer) return kFailed;
        if (const int32_t refusal = PrinterRefusal(state.Printer->PrinterName); refusal != 0) {
            NoteCause(state, refusal);
            return kFailed;
        }
        return MakePage(state, *state.Printer) ? kDone : kFailed;
    });
    if (result == kFailed) ReleasePrinter(state);
    return result;
}

// Prints the picture one printer pixel right of and below (x, y). A failure ends the sheet;
// success or failure, the picture is freed.
COMPOSER_API int32_t P_CombineBitmap(int32_t x, int32_t y, int32_t addBorder, int32_t colour) {
    LibraryState& state = State();
    const int32_t result = Guarded([&] {
        ClearLastRect(state);
        kit::KitBitmap* page = OpenPage(state);
        if (!page) {
            state.LastErr = kit::KIT_ERR_NO_BITMAP;
            return kFailed;
        }
        if (!PrintPicture(state, *page, x + 1, y + 1, Flag(addBorder), colour)) return kFailed;
        state.LastX = x + 1, state.LastY = y + 1, state.LastW = state.PrintWidth, state.LastH = state.PrintHeight;
        return kDone;
    });
    kit::FreeBitmap(state.CurrentPicture);
    if (result == kFailed) ReleasePrinter(state);
    return result;
}

// Sends the page; the printer is released whatever happens. A page that was not sent leaves
// its cause as the last error.
COMPOSER_API int32_t P_EndPrint() {
    LibraryState& state = State();
    const int32_t result = Guarded([&] {
        const kit::KitBitmap* page = OpenPage(state);
        if (!page) return kFailed;
        const int32_t rc = SendPage(*state.Printer);
        if (rc == kit::KIT_SUCCESS) return kDone;
        state.LastErr = rc;
        return kFailed;
    });
    ReleasePrinter(state);
    return result;
}
