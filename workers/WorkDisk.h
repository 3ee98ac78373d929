#pragma once
#include <string>

// Work drives are folders here: where a composition library keeps its temporary files.
namespace WorkDisk {

// Whether the folder exists.
bool DriveExists(const std::string& folder);
// The folder with a trailing "/" ("" stays "").
std::string RootFolder(const std::string& folder);
// The system's temporary folder, ending in "/": the work folder when none is configured.
std::string DefaultFolder();

}  // namespace WorkDisk
