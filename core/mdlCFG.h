#pragma once
#include <string>

// INI access for the configuration file, the picture-information files and the language file.
namespace mdlCFG {

// Value of Key in Section of File, trimmed; "" when the file, the section or the key is missing.
// A value longer than 1023 bytes is cut.
std::string GetIni(const std::string& file, const std::string& section, const std::string& key);

// Writes Value under Key in Section of File; the file and the section are created when missing,
// the folder must exist. True only when the file really was written.
bool WriteIni(const std::string& file, const std::string& section, const std::string& key, const std::string& value);

}  // namespace mdlCFG
