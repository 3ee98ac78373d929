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

// The exports both libraries have (the print library's names carry the prefix "P_").
struct CommonExports {
    int32_t (*StartGdip)();
    void (*ShutDownGdip)();
    int32_t (*SetTempDirectory)(const char*);
    void (*SetOutputIccProfile)(const char*);
    void (*SetInputIccProfile)(const char*);
    void (*SetOutputIccProfileBytes)(const uint8_t*, int32_t);
    void (*SetInputIccProfileBytes)(const uint8_t*, int32_t);
    int32_t (*GetLastErr)();  // exported as "GetEkkolaneLastErr"
    int32_t (*LoadBitmap)(const char*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
    int32_t (*RotateBitmap)(int32_t);
    int32_t (*BitmapResize)(int32_t, int32_t);
    int32_t (*ColorIntensityBalance)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                     int32_t);
    int32_t (*IntContSatuBitmap)(int32_t, int32_t, int32_t);
    int32_t (*IsGray)();
    int32_t (*CombineBitmap)(int32_t, int32_t, int32_t, int32_t);
    int32_t (*AddCommentText)(int32_t, int32_t, const char*, const char*, int32_t, int32_t);
};

// Binds the common exports, each name with Prefix before it; false when one is missing.
bool BindCommon(void* library, const std::string& prefix, CommonExports& x);

// Folder searched for the libraries: the program folder (tests may point elsewhere through
// SetFolderForTests before the first Open).
void SetFolderForTests(const std::string& folder);

}  // namespace ComposerLibrary
