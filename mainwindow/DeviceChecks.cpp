/*
 * Checks the device editor's entries in a fixed order: device number, name, resolution, sizes,
 * printer, profiles, folders. It returns the first failure with its message and the field to
 * focus. Validate mends some entries in place as it goes. FillDevice turns checked entries into a
 * device record, rounding numbers and clearing what the output mode does not use.
 */
#include "mainwindow/DeviceChecks.h"

#include <sstream>

#include "core/TextTrim.h"
#include "core/clsLanguage.h"
#include "core/mdlMain.h"
#include "mainwindow/DeviceInput.h"
#include "model/clsDevice.h"
#include "platform/icc/IccProfileCheck.h"

namespace DeviceChecks {
namespace {

using DeviceInput::ReadNumber;

// Image-file devices allow 100 to 300 dpi, printer devices 100 to 2400.
constexpr int16_t kMinDpi = 100;
constexpr int16_t kMaxFileDpi = 300;
constexpr int16_t kMaxPrinterDpi = 2400;
constexpr float kMinInches = 5;
constexpr float kMaxInches = 120;
// Path lengths are limited in characters, not bytes.
constexpr std::size_t kMaxIccLength = 255;
constexpr std::size_t kMaxFolderLength = 200;

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a two-byte "é" counts
// once.
std::size_t Characters(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// A size limit in the unit shown, as the message writes it: 5 and 120 inches, or 12.7 and
// 304.8 centimetres. The size typed is compared with this very number, so a size the message
// calls outside is refused, and every size let through is stored within 5 and 120 inches.
std::string LimitText(float inches, int16_t lenUnit) { return DeviceInput::FormatShortest(DeviceInput::ShownSize(inches, lenUnit)); }

Result Fail(const std::string& message, Field focus, bool information = false) { return {false, message, information, focus}; }

// Trims blanks and adds "/" unless the text is empty, so " /data " becomes "/data/".
void EndWithSlash(std::string& folder) {
    folder = TrimBlanks(folder);
    if (!folder.empty() && folder.back() != '/') folder += '/';
}

Result CheckSize(const std::string& text, const Entries& e, bool width) {
    const std::string lo = LimitText(kMinInches, e.lenUnit), hi = LimitText(kMaxInches, e.lenUnit);
    const double size = ReadNumber(text);
    if (size >= ReadNumber(lo) && size <= ReadNumber(hi)) return {};
    const clsLanguage& t = gLanguage();
    const std::string& unit = e.lenUnit == 0 ? t.G_In() : t.G_Cm();
    const Field focus = e.printerMode ? Field::None : (width ? Field::Width : Field::Height);
    return Fail(width ? t.F_Device_WRange0(lo, hi, unit) : t.F_Device_HRange0(lo, hi, unit), focus);
}

Result CheckDevice(const Entries& e) {
    const clsLanguage& t = gLanguage();
    // The device number and resolution are rounded to whole numbers before the range test, so 0.6
    // passes as 1 and 9999.4 as 9999.
    const double bh = DeviceInput::RoundDecimals(ReadNumber(e.bh), 0);
    if (bh < kMinBh || bh > kMaxBh) return Fail(t.F_Device_BhRange(), Field::Bh);
    if (TrimBlanks(e.name).empty()) return Fail(t.F_Device_NameEmpty(), Field::Name);
    const int16_t maxDpi = e.printerMode ? kMaxPrinterDpi : kMaxFileDpi;
    const double dpi = DeviceInput::RoundDecimals(ReadNumber(e.dpi), 0);
    if (dpi < kMinDpi || dpi > maxDpi)
        return Fail(t.F_Device_DPIRange0(kMinDpi, maxDpi), e.printerMode ? Field::None : Field::Dpi);
    if (Result r = CheckSize(e.width, e, true); !r.passed) return r;
    if (Result r = CheckSize(e.height, e, false); !r.passed) return r;
    const std::string printer = TrimBlanks(e.printer);
    if (e.printerMode && printer.empty()) return Fail(t.F_Device_MastSelectPrinter(), Field::Printer);
    // A printer text that differs from the printer of the captured settings is refused as
    // information, with the focus on the settings field.
    if (!printer.empty() && printer != e.dmPrinter) return Fail(t.F_Device_MastSetPrinter(), Field::PrinterSet, true);
    return {};
}

// A profile the workers could not use would give sheets without colour management; the check
// is the workers' own, so that a device stored here starts its jobs.
Result CheckProfilesUsable(const std::string& icc, const std::string& picIcc, bool printerMode) {
    const icc::ProfileProblem problem = icc::CheckDeviceProfiles(icc, picIcc, !printerMode);
    if (!problem) return {};
    const clsLanguage& t = gLanguage();
    // The problem's role picks the file and the box the message names; unreadable files and
    // non-profiles share one text.
    const bool device = problem.role == icc::ProfileRole::Device;
    const std::string& file = device ? icc : picIcc;
    const Field focus = device ? Field::Icc : Field::PicIcc;
    switch (problem.fault) {
        case icc::ProfileFault::Missing:
            return Fail(device ? t.F_Device_IccFileNoExists() : t.F_Device_PicIccFileNoExists(), focus);
        case icc::ProfileFault::Unreadable:
        case icc::ProfileFault::NotAProfile: return Fail(t.F_Device_IccUnreadable0(file), focus);
        case icc::ProfileFault::NotRgb:
            return Fail(device ? t.F_Device_IccNotRgb0(file) : t.F_Device_PicIccNotRgb0(file), focus);
        case icc::ProfileFault::NoTransform: return Fail(t.F_Device_IccNoTransform0(file), focus);
        case icc::ProfileFault::NotEmbeddable: return Fail(t.F_Device_IccNotEmbeddable0(file), focus);
        case icc::ProfileFault::None: break;
    }
    return {};
}

Result CheckProfiles(Entries& e) {
    const clsLanguage& t = gLanguage();
    const std::string icc = TrimBlanks(e.icc);
    if (!icc.empty() && !mdlMain::FileExists(icc)) return Fail(t.F_Device_IccFileNoExists(), Field::Icc);
    // An empty device profile empties the picture profile in the entries before any later check
    // can fail.
    if (icc.empty()) e.picIcc.clear();
    if (Characters(icc) > kMaxIccLength) return Fail(t.F_Device_AllowedIccFileLen(), Field::Icc);
    const std::string picIcc = TrimBlanks(e.picIcc);
    if (!picIcc.empty() && !mdlMain::FileExists(picIcc)) return Fail(t.F_Device_PicIccFileNoExists(), Field::PicIcc);
    if (Characters(picIcc) > kMaxIccLength) return Fail(t.F_Device_AllowedPicIccFileLen(), Field::PicIcc);
    // The workers' usability check runs only once both paths exist and fit the length limit.
    return CheckProfilesUsable(icc, picIcc, e.printerMode);
}

Result CheckFolders(Entries& e) {
    const clsLanguage& t = gLanguage();
    if (TrimBlanks(e.inPath).empty()) return Fail(t.F_Device_MastInPath(), Field::InPath);
    // The folder stays trimmed and slash-ended in the entries even when a later test fails.
    EndWithSlash(e.inPath);
    if (IsDiskRoot(e.inPath)) return Fail(t.F_Device_AllowedRoot(), Field::InPath);
    if (Characters(e.inPath) > kMaxFolderLength) return Fail(t.F_Device_AllowedINPathLen(), Field::InPath);
    if (!mdlMain::FolderExists(e.inPath)) return Fail(t.F_Device_NoInPath(), Field::InPath);
    // Printer devices have no output folder to check.
    if (e.printerMode) return {};
    if (TrimBlanks(e.outPath).empty()) return Fail(t.F_Device_MastOutPath(), Field::OutPath);
    EndWithSlash(e.outPath);
    if (Characters(e.outPath) > kMaxFolderLength) return Fail(t.F_Device_AllowedOutPathLen(), Field::OutPath);
    if (!mdlMain::FolderExists(e.outPath)) return Fail(t.F_Device_NoOutPath(), Field::OutPath);
    // Compared after both got their trailing "/", so "/a" and "/a/" count as the same folder.
    if (e.inPath == e.outPath) return Fail(t.F_Device_AllowedSame(), Field::None);
    return {};
}

}  // namespace

// Each blank-separated mount point is compared with "/" added when it lacks one, so "/mnt/d"
// matches the folder "/mnt/d/".
bool IsDiskRoot(const std::string& folder) {
    if (folder == "/") return true;
    std::istringstream mounts(mdlMain::GetFixedDriveLetters());
    std::string mountPoint;
    while (mounts >> mountPoint)
        if (mountPoint + (mountPoint.back() == '/' ? "" : "/") == folder) return true;
    return false;
}

// The later groups mend entries only when the earlier ones pass and they are reached.
Result Validate(Entries& e) {
    if (Result r = CheckDevice(e); !r.passed) return r;
    if (Result r = CheckProfiles(e); !r.passed) return r;
    return CheckFolders(e);
}

void FillDevice(const Entries& e, clsDevice& dev) {
    using DeviceInput::CorrectionOf;
    using DeviceInput::WholeOf;
    dev.Bh = WholeOf(e.bh);
    dev.Name = TrimBlanks(e.name);
    dev.Dpi = WholeOf(e.dpi);
    // Centimetre sizes become inches rounded to one decimal; inch sizes are stored as typed.
    dev.InchWidth = DeviceInput::StoredInches(ReadNumber(e.width), e.lenUnit);
    dev.InchHeight = DeviceInput::StoredInches(ReadNumber(e.height), e.lenUnit);
    dev.WidthAutoCut = e.widthAutoCut;
    dev.HeightAutoCut = e.heightAutoCut;
    dev.r = CorrectionOf(e.r);
    dev.G = CorrectionOf(e.g);
    dev.B = CorrectionOf(e.b);
    // sR to hB and Saturation are always written as 0, whatever the device held.
    dev.sR = dev.sG = dev.sB = 0;
    dev.hR = dev.hG = dev.hB = 0;
    dev.Brightness = CorrectionOf(e.brightness);
    dev.Contrast = CorrectionOf(e.contrast);
    dev.Saturation = 0;
    dev.InPath = e.inPath;
    // Only the mode's own target is kept: image-file devices get no printer, printer devices no
    // output folder.
    dev.OutPath = e.printerMode ? std::string() : e.outPath;
    dev.Printer = e.printerMode ? TrimBlanks(e.printer) : std::string();
    dev.Icc = TrimBlanks(e.icc);
    dev.PicDefaultIcc = TrimBlanks(e.picIcc);
    dev.Center = e.center;
    dev.Rotate180 = e.rotate180;
    // The margin keeps its decimals; the revisions are rounded to whole 16-bit numbers.
    dev.PrinteMargin = static_cast<float>(ReadNumber(e.margin));
    dev.PrinteWidthRevise = WholeOf(e.widthRevise);
    dev.PrinteHeightRevise = WholeOf(e.heightRevise);
}

}  // namespace DeviceChecks
