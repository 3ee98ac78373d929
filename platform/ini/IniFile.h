#pragma once
#include <cstddef>
#include <optional>
#include <string>

// INI files with the private-profile rules of the program's configuration and language
// files. Files are UTF-8.
//
// Reading: sections and keys are compared without regard to (ASCII) case, the first
// matching section and the first matching key in it win, the value is trimmed of blanks
// and tabs and cut to at most kMaxValueBytes bytes (never inside a UTF-8 character).
// A missing file, section or key reads as "". Lines starting with ';' are comments;
// lines that are neither a section, a key=value pair nor a comment are ignored.
//
// Writing replaces the first matching key line, or adds the key at the end of the first
// matching section, or adds the section at the end of the file; the file is created when
// missing but its folder is not. Every other line keeps its bytes. The file is replaced
// in one step, so a failed write leaves the old file whole.
namespace ini {

constexpr std::size_t kMaxValueBytes = 1023;

// The file's bytes; nothing when it is missing, no regular file or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& file);

std::string ReadString(const std::string& file, const std::string& section, const std::string& key);

// False when the file could not be written, and when the section, key or value would
// change the file's structure: a line break or NUL anywhere, an empty section or key,
// "]" in a section name, "=" in a key, or a key starting with "[" or ";".
bool WriteString(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& value);

}  // namespace ini
