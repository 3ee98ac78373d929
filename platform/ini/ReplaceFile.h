#pragma once
#include <functional>
#include <string>

namespace ini {

// Replaces `target` as one step, as files::ReplaceFile does: `write` fills the new file through
// the path passed in. When the folder is missing, the target is read-only, `write` fails or the
// file cannot take the target's name, the old target stays as it was and false is returned.
// A symbolic link is followed to its file. The new file keeps the old file's permissions, or
// gets the default ones when new.
bool ReplaceFile(const std::string& target, const std::function<bool(const std::string& tempPath)>& write);

}  // namespace ini
