#pragma once
#include <functional>
#include <string>

namespace ini {

// Replaces `target` as one step: `write` fills a temporary file in the target's folder
// (its path is passed in), which is then renamed over the target. When the folder is
// missing, the target is read-only, `write` fails or the rename fails, the old target
// stays as it was and false is returned. A symbolic link is followed to its file.
// The new file keeps the old file's permissions, or gets the default ones when new.
bool ReplaceFile(const std::string& target, const std::function<bool(const std::string& tempPath)>& write);

}  // namespace ini
