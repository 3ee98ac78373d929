#pragma once
#include <string>

// What stands at the path an image-file layout's sheet is written to, and whether the layout may
// replace it. A layout keeps the identity of the one thing there it may replace: its own sheet,
// recorded when its job finished, or the file the operator agreed to replace when storing it.
namespace SheetFile {

// The identity of what stands at path itself (a link as the link): device, inode, size and
// modification time, as one text; "" when nothing stands there or it cannot be looked at.
std::string IdentityOf(const std::string& path);

enum class Standing {
    Nothing,  // the path is free (or cannot be looked at: writing it fails with its own reason)
    Own,      // the thing whose identity the layout keeps
    Other,    // a file or link the layout may not replace
    Folder,   // a folder: never replaced
};

// What stands at path for a layout that keeps the identity `kept` ("" for none).
Standing Check(const std::string& path, const std::string& kept);

}  // namespace SheetFile
