#include "workbench/LayoutSaving.h"

#include <algorithm>
#include <ctime>

#include "core/TextTrim.h"
#include "core/clsLanguage.h"
#include "core/clsState.h"
#include "core/mdlMain.h"
#include "model/clsLayout.h"
#include "workbench/SheetPics.h"

namespace LayoutSaving {
namespace {

// Characters of a UTF-8 text (continuation bytes not counted).
std::size_t CharacterCount(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

constexpr std::size_t kMaxOutputFileName = 255;
constexpr std::size_t kMaxFileNameBytes = 255;  // one name in a folder
const std::string kOutputExtension = ".Jpg";

}  // namespace

bool IsFileName(const std::string& name) {
    if (name == "." || name == "..") return false;
    if (name.size() + kOutputExtension.size() > kMaxFileNameBytes) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    return true;
}

std::string OutputFileName(const std::string& outPath, const std::string& name) {
    std::string file = TrimBlanks(outPath);
    if (file.empty() || file.back() != '/') file += '/';
    return file + name + kOutputExtension;
}

Refusal CheckSave(const Check& check) {
    if (check.SheetEmpty) return Refusal::EmptySheet;
    if (TrimBlanks(check.Name).empty()) return Refusal::NoName;
    // Before anything is stored: the name becomes a file name in the output folder, also when
    // a stored-only layout is sent later.
    if (!IsFileName(check.Name)) return Refusal::BadName;
    if (!check.OnlyInfo && check.ImageDevice) {
        if (!mdlMain::FolderExists(TrimBlanks(check.OutPath))) return Refusal::NoOutPath;
        if (CharacterCount(OutputFileName(check.OutPath, check.Name)) > kMaxOutputFileName)
            return Refusal::FileNameTooLong;
    }
    return Refusal::None;
}

std::string ThumbnailFile(const std::string& dataPath, int32_t layoutId) {
    return dataPath + "/Layout/" + std::to_string(layoutId);
}

clsLayoutDetail DetailOf(const ucPbShowPic& pic) {
    clsLayoutDetail d;
    d.OPicPathFileName = pic.PathFileName();
    d.OPicPixelWidth = pic.OPicPixelWidth();
    d.OPicPixelHeight = pic.OPicPixelHeight();
    d.PicPathFileName = mdlMain::GetPc1FileName(pic.PathFileName());
    d.PicPixelLeft = pic.zbxLeft();
    d.PicPixelTop = pic.zbxTop();
    d.PicPixelWidth = pic.zbxWidth();
    d.PicPixelHeight = pic.zbxHeight();
    d.Rotation = pic.HaveRotation();
    d.NotesLocation = pic.NotesLocation();
    d.NotesWidth = pic.NotesWidth();
    d.TypesettingFlag = pic.TypesettingFlag();
    return d;
}

bool FillLayout(clsLayout& layout, const SheetPics& sheet, const RecordValues& values, std::string& ErrInfo) {
    clsLayoutDetails* details = layout.LayoutDetails();
    if (!details) return false;
    if (!details->DelAllLayoutDetails()) {
        ErrInfo = gLanguage().F_Typeseting_ClearLayoutDetailErr() + details->ErrInfo();
        return false;
    }
    for (const auto& [index, pic] : sheet.Pics())
        if (index != 0) details->AddLayoutDetail(DetailOf(*pic));

    layout.Name = values.Name;
    layout.BuildDateTime = values.BuildDateTime;
    layout.LayoutPixelWidth = sheet.PaperRect().Width();
    layout.LayoutPixelHeight = sheet.PaperRect().Height();
    layout.ZoomRate = 1.0F;
    layout.WidthAutoCut = values.WidthAutoCut;
    layout.HeightAutoCut = values.HeightAutoCut;
    layout.PicNum = static_cast<int16_t>(std::min(sheet.PicNum(), 32767));
    details->GetPicsInchArea(layout.DeviceDpi, values.AreaFormat, layout.PicInchArea, layout.PicInchAreaN);
    layout.LayoutInchArea = layout.GetLayoutInchArea(values.AreaFormat);
    layout.InPath = values.InPath;
    layout.OutPath = TrimBlanks(values.OutPath);
    layout.FinallyPicPathFileName.clear();
    layout.State = gState().LayoutOver();
    return true;
}

std::string NowText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace LayoutSaving
