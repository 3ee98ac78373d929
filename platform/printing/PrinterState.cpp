/*
 * Turns a printer's IPP state, its job-acceptance flag and its state reasons into a set of status
 * bits, where 0 means ready. Each reason is reduced to its keyword by dropping one severity suffix
 * and is looked up in a fixed table. A reason the table does not hold counts only when it ends in
 * "-error". All the bits are OR-ed together, so repeated or overlapping reasons set a bit once.
 */
#include "platform/printing/PrinterState.h"

#include <array>
#include <string_view>

namespace printing {
namespace {

struct ReasonBit {
    std::string_view reason;
    std::int32_t bit;
};

// Several keywords may share one bit; a lookup matches whole keywords only and takes the first
// equal entry.
constexpr std::array kReasonBits{
    ReasonBit{"paused", kStatusPaused},
    ReasonBit{"moving-to-paused", kStatusPaused},
    ReasonBit{"media-empty", kStatusPaperOut},
    ReasonBit{"media-needed", kStatusPaperOut},
    ReasonBit{"media-jam", kStatusPaperJam},
    ReasonBit{"toner-low", kStatusTonerLow},
    ReasonBit{"marker-supply-low", kStatusTonerLow},
    ReasonBit{"toner-empty", kStatusNoToner},
    ReasonBit{"marker-supply-empty", kStatusNoToner},
    ReasonBit{"offline", kStatusOffline},
    ReasonBit{"shutdown", kStatusOffline},
    ReasonBit{"door-open", kStatusDoorOpen},
    ReasonBit{"cover-open", kStatusDoorOpen},
    ReasonBit{"interlock-open", kStatusDoorOpen},
    ReasonBit{"output-area-full", kStatusOutputBinFull},
    ReasonBit{"deactivated", kStatusNotAvailable},
};

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The reason keyword without its severity suffix.
std::string_view BaseReason(std::string_view reason) {
    // Strips at most one suffix: "toner-low-warning" gives "toner-low" and "media-jam-error" gives
    // "media-jam".
    for (std::string_view suffix : {"-error", "-warning", "-report"})
        if (EndsWith(reason, suffix)) return reason.substr(0, reason.size() - suffix.size());
    return reason;
}

std::int32_t ReasonBits(std::string_view reason) {
    // The daemon's own reasons are dropped before any suffix test, so "cups-foo-error" sets
    // nothing.
    if (reason.empty() || reason == "none" || reason.starts_with("cups-")) return 0;
    const std::string_view base = BaseReason(reason);
    for (const auto& entry : kReasonBits)
        if (entry.reason == base) return entry.bit;
    // The severity test looks at the full reason: "fuser-over-temp-error" sets kStatusError, while
    // its "-warning" form sets nothing.
    return EndsWith(reason, "-error") ? kStatusError : 0;
}

}  // namespace

std::int32_t MapPrinterState(int ippState, const std::vector<std::string>& reasons, bool acceptingJobs) {
    std::int32_t bits = 0;
    // A stopped printer counts as paused even when no reason is given.
    if (ippState == kIppStopped) bits |= kStatusPaused;
    if (!acceptingJobs) bits |= kStatusNotAvailable;
    for (const auto& reason : reasons) bits |= ReasonBits(reason);
    return bits;
}

}  // namespace printing
