/*
 * Forwards INI reads and writes to the platform ini module unchanged, adding no trimming, caching
 * or checks of its own.
 */
#include "core/mdlCFG.h"

#include "platform/ini/IniFile.h"

namespace mdlCFG {

std::string GetIni(const std::string& file, const std::string& section, const std::string& key) {
    return ini::ReadString(file, section, key);
}

bool WriteIni(const std::string& file, const std::string& section, const std::string& key, const std::string& value) {
    return ini::WriteString(file, section, key, value);
}

}  // namespace mdlCFG
