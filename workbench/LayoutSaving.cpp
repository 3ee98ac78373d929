/*
 * Checks and builds what storing a composed sheet as a layout needs. CheckSave returns the first
 * failing refusal, and NameRefusalText words the name refusals. For an image-file sheet,
 * OutputFileStanding judges what stands at the output file, StillStanding tells whether that
 * judgement still holds, and ReplaceQuestion picks the question to ask. FillLayout empties the
 * layout's details, adds one per placed picture through DetailOf, then sets the record's fields.
 */
#include "workbench/LayoutSaving.h"

#include <algorithm>
#include <ctime>

#include "core/TextTrim.h"
#include "core/clsLanguage.h"
#include "core/clsState.h"
#include "core/mdlMain.h"
#include "model/LayoutFile.h"
#include "model/clsLayout.h"
#include "workbench/SheetPics.h"

namespace LayoutSaving {
namespace {

// Characters of a UTF-8 text (continuation bytes not counted).
std::size_t CharacterCount(const std::string& text) {
    std::size_t n = 0;
    // A byte of the form 10xxxxxx continues a character, so only lead and ASCII bytes are counted:
    // the two bytes 0xC3 0xA9 give 1, and "ab" gives 2.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

constexpr std::size_t kMaxOutputFileName = 255;

Refusal NameRefusal(const std::string& name, bool imageDevice) {
    // On other devices the name never becomes a file name, so only a control character is refused.
    if (!imageDevice) return LayoutFile::HasControlCharacter(name) ? Refusal::NameControlCharacter : Refusal::None;
    switch (LayoutFile::CheckFileName(name)) {
        case LayoutFile::NameFault::None: return Refusal::None;
        case LayoutFile::NameFault::ControlCharacter: return Refusal::NameControlCharacter;
        case LayoutFile::NameFault::Slash: return Refusal::NameSlash;
        case LayoutFile::NameFault::Backslash: return Refusal::NameBackslash;
        case LayoutFile::NameFault::Dots: return Refusal::NameDots;
        case LayoutFile::NameFault::TooLong: return Refusal::NameTooLong;
    }
    return Refusal::None;
}

}  // namespace

AtOutputFile OutputFileStanding(const std::string& outPath, const std::string& name, const std::string& kept) {
    const auto file = LayoutFile::OutputFile(TrimBlanks(outPath), name);
    if (!file) return {};
    const SheetFile::Look look = SheetFile::LookAt(*file, kept);
    return {*file, look.Standing, look.Identity, look.Error};
}

// True only while the file's identity equals the one LookAt took; a file that came to the name
// afterwards gives another identity.
bool StillStanding(const AtOutputFile& at) { return SheetFile::IdentityOf(at.File) == at.Identity; }

std::string ReplaceQuestion(const std::string& shownFile, const std::string& kept, SheetFile::Standing standing,
                            bool again) {
    // A repeated question wins over the unconfirmed case, which wins over Changed; every other
    // standing gets the plain replace question.
    if (again) return gLanguage().F_Typeseting_ReplaceCameFile0(shownFile);
    if (SheetFile::IsUnconfirmed(kept)) return gLanguage().F_Typeseting_ReplaceMaybeOwnFile0(shownFile);
    return standing == SheetFile::Standing::Changed ? gLanguage().F_Typeseting_ReplaceChangedFile0(shownFile)
                                                    : gLanguage().F_Typeseting_ReplaceFile0(shownFile);
}

Refusal CheckSave(const Check& check) {
    // The first failing check is returned: a blank name on an empty sheet gives EmptySheet.
    if (check.SheetEmpty) return Refusal::EmptySheet;
    const std::string name = TrimBlanks(check.Name);
    if (name.empty()) return Refusal::NoName;
    // Before anything is stored: an image-file device's name becomes a file name in the output
    // folder, also when a stored-only layout is sent later.
    if (const Refusal refusal = NameRefusal(name, check.ImageDevice); refusal != Refusal::None) return refusal;
    // The output folder and the file-name length matter only when the layout is also sent; a path
    // that OutputFile cannot make is not refused here.
    if (!check.OnlyInfo && check.ImageDevice) {
        if (!mdlMain::FolderExists(TrimBlanks(check.OutPath))) return Refusal::NoOutPath;
        const auto file = LayoutFile::OutputFile(TrimBlanks(check.OutPath), name);
        if (file && CharacterCount(*file) > kMaxOutputFileName)
            return Refusal::FileNameTooLong;
    }
    return Refusal::None;
}

std::string NameRefusalText(Refusal refusal, const std::string& name) {
    const clsLanguage& t = gLanguage();
    switch (refusal) {
        case Refusal::NameControlCharacter: return t.F_Typeseting_NameControlChar();
        case Refusal::NameSlash: return t.F_Typeseting_NameChar0("/");
        case Refusal::NameBackslash: return t.F_Typeseting_NameChar0("\\");
        case Refusal::NameDots: return t.F_Typeseting_NameDots();
        case Refusal::NameTooLong:
            return t.F_Typeseting_NameTooLong0(LayoutFile::FileNameBytes(TrimBlanks(name)), LayoutFile::kMaxFileNameBytes);
        default: return {};
    }
}

std::string ThumbnailFile(const std::string& dataPath, int32_t layoutId) {
    // A data path of /data and id 7 gives /data/Layout/7; a trailing slash in dataPath is kept,
    // giving a double one.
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

    layout.Name = TrimBlanks(values.Name);
    layout.BuildDateTime = values.BuildDateTime;
    layout.LayoutPixelWidth = sheet.PaperRect().Width();
    layout.LayoutPixelHeight = sheet.PaperRect().Height();
    layout.ZoomRate = 1.0F;
    layout.WidthAutoCut = values.WidthAutoCut;
    layout.HeightAutoCut = values.HeightAutoCut;
    // Clamped to 32767 so that a larger count does not wrap in int16_t.
    layout.PicNum = static_cast<int16_t>(std::min(sheet.PicNum(), 32767));
    // Runs after the details are added so the inch areas cover every placed picture; the results
    // come back through the reference arguments.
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
