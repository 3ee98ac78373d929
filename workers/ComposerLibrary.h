#pragma once
#include <cstdint>
#include <string>

// A composition library, loaded by file name from the worker's own folder on the first use
// and kept until the process ends. Only that folder is searched.
namespace ComposerLibrary {

// The libraries' Booleans: -1 true, 0 false; a result counts by its low 16 bits.
inline constexpr int32_t kTrue = -1;
inline constexpr int32_t kFalse = 0;
inline bool Ok(int32_t result) { return (result & 0xFFFF) != 0; }

// The library's handle; nullptr when it cannot be loaded (the reason goes to LastLoadError).
void* Open(const std::string& fileName);
// The export's address in an opened library; nullptr when the library does not have it.
void* Symbol(void* library, const char* name);
std::string LastLoadError();

// Binds an export to a function pointer; false when it is missing.
template <typename Fn>
bool Bind(void* library, const char* name, Fn*& out) {
    out = reinterpret_cast<Fn*>(Symbol(library, name));
    return out != nullptr;
}

// Folder searched for the libraries: the program folder (tests may point elsewhere through
// SetFolderForTests before the first Open).
void SetFolderForTests(const std::string& folder);

}  // namespace ComposerLibrary
