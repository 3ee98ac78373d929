/*
 * Hands the INI writer's fill to files::ReplaceFile, refusing an empty target and ignoring the
 * callback's integer argument.
 */
#include "platform/ini/ReplaceFile.h"

#include "platform/files/ReplaceFile.h"

namespace ini {

bool ReplaceFile(const std::string& target, const std::function<bool(const std::string&)>& write) {
    if (target.empty()) return false;
    return files::ReplaceFile(target, [&](int, const std::string& path) { return write(path); });
}

}  // namespace ini
