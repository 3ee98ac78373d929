#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The picture information file "PicInfo.ini" of a picture folder's cache: one record per
// picture, each a section "[n]" with the keys FileName, RealWidth, RealHeight, CopyNum, DPI and
// VerInfo, written in that order with CR LF line ends.
//
// Records are found by their sections, so a short or damaged record does not shift the ones
// after it. A section whose name is not a whole number, or that has no FileName line, is no
// record. The file name is the FileName line's text after the first "=", as written.
namespace picinfo {

struct Record {
    int32_t Num = 0;
    std::string FileName;
    std::size_t SectionLine = 0;  // index of the section's line in the file's lines
};

// The text split into lines, each with its own line break (the last may have none).
std::vector<std::string> SplitLines(std::string_view text);

// The section number of a line "[n]" (blanks allowed around n), or nothing.
std::optional<int32_t> SectionNumber(std::string_view line);

// The records of the lines, in file order.
std::vector<Record> ReadRecords(const std::vector<std::string>& lines);

// The highest section number in the lines, 0 when there is none.
int32_t HighestNumber(const std::vector<std::string>& lines);

// True when the text can stand in a record's line: valid UTF-8 without CR, LF or NUL.
bool Writable(std::string_view text);
// True when a file name can stand in a record's FileName line: without CR, LF or NUL. Its bytes
// are written as the file system gives them, so that a name that is not UTF-8 (from an old
// share) still finds its record.
bool WritableName(std::string_view name);

// The seven lines of a new record, each ended by CR LF.
std::string RecordText(int32_t num, const std::string& fileName, const std::string& realWidth,
                       const std::string& realHeight, const std::string& copyNum, const std::string& dpi,
                       const std::string& verInfo);

}  // namespace picinfo
