#include "model/JobOutcome.h"

#include <string_view>

#include "core/TextTrim.h"
#include "platform/kit/KitCodes.h"

namespace JobOutcome {
namespace {

// The whole texts of steps before any picture.
constexpr std::string_view kEarly[] = {"DBLink Err!", "Create Layout Err!", "Init Dovrine Err!", "Init Ekkolane Err!",
                                       "Read Printer Settings Err!", "Output File Name Err!"};
// The starts of the texts of the sheet's or page's beginning and of every picture's steps; the
// code or the file follows.
constexpr std::string_view kBeforeOutput[] = {"Create Paper Err-", "Create EmptyPic Err-", "Start Printer Err-",
                                              "Load subPic ", "Rotation subPic ", "SubPic "};
// Codes the workers give only when they end a job before anything is drawn, sent or written.
constexpr int kRefusals[] = {kit::KIT_ERR_PROPORTIONS, kit::KIT_ERR_DEVICE_PROFILE, kit::KIT_ERR_EMPTY_LAYOUT,
                             kit::KIT_ERR_SHEET_FILE_TAKEN};

}  // namespace

bool EndedBeforeOutput(const std::string& state) {
    const std::string s = TrimBlanks(state);
    for (std::string_view text : kEarly)
        if (s == text) return true;
    for (std::string_view start : kBeforeOutput)
        if (s.starts_with(start)) return true;
    for (int code : kRefusals)
        if (s.ends_with(" err:" + std::to_string(code))) return true;
    return false;
}

}  // namespace JobOutcome
