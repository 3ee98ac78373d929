#pragma once
#include <cstdint>
#include <string>

#include "model/SheetFile.h"

class clsLayout;
class clsLayoutDetail;
class SheetPics;
class ucPbShowPic;

// The rules of storing a composed sheet as a layout, apart from the window.
namespace LayoutSaving {

// Why a save is refused, in the order the checks run.
enum class Refusal {
    None,
    EmptySheet,  // nothing placed
    NoName,      // the name is blank
    // The name: a control character is refused on every device; on an image-file device, where
    // it becomes the file name of the sheet (also when storing only), the rest of the file-name
    // rule too.
    NameControlCharacter,
    NameSlash,
    NameBackslash,
    NameDots,
    NameTooLong,      // name and ".Jpg" over 255 bytes
    NoOutPath,        // image-file device: the output folder does not exist (store and send only)
    FileNameTooLong,  // image-file device: the output file name is over 255 characters (store and send only)
};

struct Check {
    bool SheetEmpty = false;
    std::string Name;     // the name box, as typed (stored without the blanks around it)
    bool OnlyInfo = false;
    bool ImageDevice = false;
    std::string OutPath;  // the output-folder box, as typed
};

Refusal CheckSave(const Check& check);

// The message of a refused name; empty for the other refusals.
std::string NameRefusalText(Refusal refusal, const std::string& name);

// What stands at the sheet's file of an image-file layout about to be stored, by the workers' rule:
// the layout may replace only the thing whose identity it keeps (kept, "" for none).
struct AtOutputFile {
    std::string File;  // "" when the folder and name make no file
    SheetFile::Standing Standing = SheetFile::Standing::Nothing;
    std::string Identity;  // of what was judged (SheetFile::LookAt), "" where nothing was there
    int Error = 0;         // why it could not be read (Unreadable)
};
AtOutputFile OutputFileStanding(const std::string& outPath, const std::string& name, const std::string& kept);
// Whether what was judged at the file still stands there unchanged: an answer about it covers it,
// and nothing that came to the name after it was judged.
bool StillStanding(const AtOutputFile& at);
// The question before the layout is stored over something else at its sheet's file (shown as
// shownFile): where a job of the layout may have published a sheet whose identity it never learnt
// (SheetFile::IsUnconfirmed), it says that the file may be that sheet; where the file stands at the
// layout's sheet but changed since (SheetFile::Standing::Changed), it says so. Asked again because
// another file came to the name while the question before stood (again), it says that.
std::string ReplaceQuestion(const std::string& shownFile, const std::string& kept, SheetFile::Standing standing,
                            bool again = false);

// The layout's thumbnail: <data folder>/Layout/<LayoutId>, without extension.
std::string ThumbnailFile(const std::string& dataPath, int32_t layoutId);

// One detail of a placed picture.
clsLayoutDetail DetailOf(const ucPbShowPic& pic);

// The values the sheet gives the layout record.
struct RecordValues {
    std::string Name;
    std::string BuildDateTime;  // "YYYY-MM-DD HH:MM:SS"
    bool WidthAutoCut = false;
    bool HeightAutoCut = false;
    std::string InPath;
    std::string OutPath;  // the box, as typed (trimmed here)
    std::string AreaFormat;
};

// Fills the layout's details from the sheet's pictures (the template left out) and its fields
// from the sheet and the values; false when the details cannot be had or emptied, with the
// reason in ErrInfo (empty when the details cannot be had).
bool FillLayout(clsLayout& layout, const SheetPics& sheet, const RecordValues& values, std::string& ErrInfo);

// The local time now as "YYYY-MM-DD HH:MM:SS".
std::string NowText();

}  // namespace LayoutSaving
