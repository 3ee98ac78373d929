/*
 * Reads and composes the text of the picture information file. SplitLines turns the file into
 * lines that keep their breaks, and ReadRecords and HighestNumber both work on that same line
 * vector, finding sections through SectionNumber, so each Record's SectionLine indexes into it.
 * Writable and WritableName test values that RecordText then joins unchanged into a record's
 * lines.
 */
#include "workbench/PicInfoFile.h"

#include <charconv>

#include "platform/ini/IniText.h"

namespace picinfo {

// Each break stays with its line, so joining the lines gives back the text exactly; "a\nb" gives
// "a\n" and "b", and an empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto nl = text.find('\n', pos);
        const std::size_t next = nl == std::string_view::npos ? text.size() : nl + 1;
        lines.emplace_back(text.substr(pos, next - pos));
        pos = next;
    }
    return lines;
}

namespace {

// Only a trailing LF is cut from the span that is parsed; a CR before it stays in the span.
ini::Line Parse(std::string_view line) {
    std::size_t end = line.size();
    if (end > 0 && line[end - 1] == '\n') --end;
    return ini::ParseLine(line, 0, end, line.size());
}

// The text after the first "=" of a key line, without the line break.
std::string RawValue(std::string_view line) {
    // ReadRecords calls this only for a key line. LF and then CR are stripped, so both LF and CR
    // LF endings give the bare value.
    auto eq = line.find('=');
    std::string_view value = line.substr(eq + 1);
    if (!value.empty() && value.back() == '\n') value.remove_suffix(1);
    if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
    return std::string(value);
}

// Decodes each sequence and refuses a bad lead byte, a missing continuation byte, a sequence cut
// off by the end, an overlong form (0xC0 0x80 decodes to 0, below the least 0x80 for two bytes), a
// surrogate and a code point above 0x10FFFF.
bool ValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        uint32_t cp = 0;
        if (c < 0x80) len = 1, cp = c;
        else if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07;
        else return false;
        if (i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

}  // namespace

// from_chars must use the whole name, so "[12a]" and "[]" give nothing. A leading minus is read,
// so "[-3]" gives -3.
std::optional<int32_t> SectionNumber(std::string_view line) {
    const ini::Line parsed = Parse(line);
    if (parsed.kind != ini::LineKind::Section || parsed.name.empty()) return std::nullopt;
    int32_t num = 0;
    const char* first = parsed.name.data();
    const char* last = first + parsed.name.size();
    auto [ptr, ec] = std::from_chars(first, last, num);
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return num;
}

std::vector<Record> ReadRecords(const std::vector<std::string>& lines) {
    std::vector<Record> records;
    std::optional<Record> open;  // the section being read, until its FileName line
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ini::Line parsed = Parse(lines[i]);
        // A new section always closes the one before it, so a section without FileName gives no
        // record and never takes the FileName of a later section.
        if (parsed.kind == ini::LineKind::Section) {
            open.reset();
            if (auto num = SectionNumber(lines[i])) open = Record{*num, {}, i};
            continue;
        }
        // Only the first FileName line of a section makes a record, because the section is closed
        // after it. Two sections with the same number give two records.
        if (open && parsed.kind == ini::LineKind::Key && ini::SameName(parsed.name, "FileName")) {
            open->FileName = RawValue(lines[i]);
            records.push_back(*open);
            open.reset();
        }
    }
    return records;
}

// Because the start is 0, negative section numbers never raise the result, and lines with no
// sections give 0.
int32_t HighestNumber(const std::vector<std::string>& lines) {
    int32_t highest = 0;
    for (const auto& line : lines)
        if (auto num = SectionNumber(line); num && *num > highest) highest = *num;
    return highest;
}

bool WritableName(std::string_view name) {
    // The explicit length 3 puts the NUL into the set; the plain literal would end before it.
    return name.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool Writable(std::string_view text) { return WritableName(text) && ValidUtf8(text); }

std::string RecordText(int32_t num, const std::string& fileName, const std::string& realWidth,
                       const std::string& realHeight, const std::string& copyNum, const std::string& dpi,
                       const std::string& verInfo) {
    // For num 5 and a.jpg the text starts "[5]\r\nFileName=a.jpg\r\n". Values are joined as given,
    // with no escaping.
    return "[" + std::to_string(num) + "]\r\nFileName=" + fileName + "\r\nRealWidth=" + realWidth +
           "\r\nRealHeight=" + realHeight + "\r\nCopyNum=" + copyNum + "\r\nDPI=" + dpi + "\r\nVerInfo=" + verInfo +
           "\r\n";
}

}  // namespace picinfo
