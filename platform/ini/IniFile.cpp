/*
 * Reads and edits one key=value in an INI-style text file. ReadWholeFile loads the whole text, and
 * Find walks it line by line to locate the section and key. ReadString answers from that search.
 * WriteString builds the whole new text with WithValue and writes it through ReplaceFile using a
 * path-taking callback.
 */
#include "platform/ini/IniFile.h"

#include "platform/ini/IniText.h"
#include "platform/ini/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fstream>
#include <optional>
#include <string_view>

namespace ini {
namespace {

// Where a section and a key lie in the text.
struct Place {
    std::optional<Line> section;  // the section line
    std::optional<Line> key;      // the key line
    // Lets WithValue insert a new key after the last content line, before any blank lines that
    // follow.
    Line last;                    // the section's last non-blank line, or the section line
};

Place Find(std::string_view text, std::string_view section, std::string_view key) {
    Place place;
    ForEachLine(text, [&](const Line& line) {
        if (!place.section) {
            // Only the first matching section counts. A later section of the same name is never
            // searched.
            if (line.kind == LineKind::Section && SameName(line.name, section)) place.section = place.last = line;
            return true;
        }
        // Returning false stops ForEachLine, so a key is only looked for inside its own section.
        if (line.kind == LineKind::Section) return false;  // the section ends
        // Of duplicate keys, the first one wins.
        if (!place.key && line.kind == LineKind::Key && SameName(line.name, key)) place.key = line;
        if (!line.blank) place.last = line;
        return true;
    });
    return place;
}

}  // namespace

// Returns nullopt when the file cannot be opened, is not a regular file or fails to read. An empty
// file gives an empty string.
std::optional<std::string> ReadWholeFile(const std::string& file) {
    // Non-blocking, so a pipe in place of the file is refused instead of waited on.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> text;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        text.emplace();
        char buffer[65536];
        for (;;) {
            ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0) text->append(buffer, static_cast<std::size_t>(got));
            else if (got == 0) break;
            else if (errno != EINTR) {
                text.reset();
                break;
            }
        }
    }
    ::close(fd);
    return text;
}

namespace {

// The explicit length 3 keeps the NUL inside the set of characters searched for.
bool HasBreakOrNul(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

bool Writable(std::string_view section, std::string_view key, std::string_view value) {
    // A line break or NUL in any part is refused.
    if (HasBreakOrNul(section) || HasBreakOrNul(key) || HasBreakOrNul(value)) return false;
    if (section.empty() || section.find(']') != std::string_view::npos) return false;
    if (key.empty() || key.find('=') != std::string_view::npos) return false;
    // The value may be empty. A key may not start with '[' or ';', contain '=', or be empty.
    return key.front() != '[' && key.front() != ';';
}

std::string LineBreakOf(std::string_view text) {
    auto nl = text.find('\n');
    // The first line decides: "a\r\nb" gives CRLF, while text with no line break at all gives
    // "\n".
    return (nl != std::string_view::npos && nl > 0 && text[nl - 1] == '\r') ? "\r\n" : "\n";
}

bool EndsInBreak(std::string_view text) { return !text.empty() && text.back() == '\n'; }

// The file's new text with key=value put in its place.
std::string WithValue(const std::string& text, std::string_view section, std::string_view key,
                      std::string_view value) {
    const std::string nl = LineBreakOf(text);
    const std::string keyLine = std::string(key) + "=" + std::string(value);
    const Place place = Find(text, section, key);

    if (place.key) {
        const Line& line = *place.key;
        std::size_t keep = line.end;  // keep a CR of a CRLF line break
        // When the character before end is CR, the tail keeps it. With "k=1\r\n", setting k to 2
        // gives "k=2\r\n".
        if (keep > line.begin && text[keep - 1] == '\r') --keep;
        return text.substr(0, line.begin) + keyLine + text.substr(keep);
    }
    if (place.section) {
        // After the section's last non-blank line, so blank lines between sections stay.
        const Line& prev = place.last;
        std::string head = text.substr(0, prev.next);
        // For "[s]\na=1" with key b=2, the head becomes "[s]\na=1\n" and "b=2\n" follows.
        if (prev.next == prev.end) head += nl;  // the section ended the file without a line break
        return head + keyLine + nl + text.substr(prev.next);
    }
    std::string out = text;
    // A new section is set off by a blank line. For "x=1" the result is "x=1\n\n[s]\nk=v\n", and
    // an empty file gets just the section.
    if (!out.empty()) {
        if (!EndsInBreak(out)) out += nl;
        out += nl;
    }
    return out + "[" + std::string(section) + "]" + nl + keyLine + nl;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close, so a failure from either the write or the close gives false.
    return static_cast<bool>(out);
}

}  // namespace

std::string ReadString(const std::string& file, const std::string& section, const std::string& key) {
    auto text = ReadWholeFile(file);
    if (!text) return {};
    // Section and key are trimmed to match how WriteString stores them.
    const Place place = Find(*text, Trim(section), Trim(key));
    if (!place.key) return {};
    // The value is cut by CutUtf8 to at most kMaxValueBytes.
    return CutUtf8(place.key->value, kMaxValueBytes);
}

bool WriteString(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& value) {
    std::string_view sectionName = Trim(section);
    std::string_view keyName = Trim(key);
    // The value is not trimmed, unlike the section and key.
    if (!Writable(sectionName, keyName, value)) return false;

    std::string text;
    if (auto old = ReadWholeFile(file)) text = std::move(*old);
    else if (::access(file.c_str(), F_OK) == 0) return false;  // there but unreadable: keep it

    const std::string updated = WithValue(text, sectionName, keyName, value);
    return ReplaceFile(file, [&](const std::string& temp) { return WriteBytes(temp, updated); });
}

}  // namespace ini
