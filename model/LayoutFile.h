#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class clsDevices;
class clsLayout;
class clsLayouts;

// A layout of an image-file device is written as the file <output folder>/<name>.Jpg: the rule
// for such a name, the file's path, and which stored layout already writes a file.
namespace LayoutFile {

inline constexpr const char* kExtension = ".Jpg";
// One name in a folder, in bytes, as the file system counts it.
inline constexpr std::size_t kMaxFileNameBytes = 255;

enum class NameFault {
    None,
    ControlCharacter,  // refused for every layout
    Slash,
    Backslash,
    Dots,     // "." or ".."
    TooLong,  // name and ".Jpg" over kMaxFileNameBytes bytes
};

bool HasControlCharacter(const std::string& name);
// What keeps the name from being one file name inside the output folder; the empty name is
// left to the caller.
NameFault CheckFileName(const std::string& name);
// The bytes of the file name the layout name makes (".Jpg" counted).
std::size_t FileNameBytes(const std::string& name);

// The folder as it stands, a "/" unless it ends with one, the name as given and ".Jpg".
std::string Join(const std::string& outPath, const std::string& name);
// The sheet's file, the one rule of the program, the stored row and the workers: Join of the folder
// as stored and the name without the blanks around it (as the program shows it), when the folder
// is not empty and that name is one file name inside it.
std::optional<std::string> OutputFile(const std::string& outPath, const std::string& name);

// The stored layout other than the one with id self (0: none) of an image-file device whose
// output file is the one the folder and name make: the folders compared as the file system
// finds them (made absolute, "." and ".." and symbolic links resolved), the names without the
// blanks around them (a stored name is read back trimmed); a file that already exists under
// either name and is the other one counts too. Null when there is none.
std::shared_ptr<clsLayout> OutputFileOwner(const clsLayouts& layouts, const clsDevices& devices,
                                           const std::string& outPath, const std::string& name, int32_t self);

// The name the device proposes for its next layout, its counter moved on (and stored) past
// every name whose output file in outPath a stored layout writes; printer devices make no file.
std::string FreeNewLayoutName(clsDevices& devices, const clsLayouts& layouts, int16_t deviceIdx,
                              const std::string& outPath);

}  // namespace LayoutFile
