/*
 * Loads shared libraries by file name from one folder with dlopen and hands out their exports as
 * function pointers. A process-wide registry, built on first use, keeps each loaded handle. A
 * later Open of the same name then returns that handle without loading again. The registry also
 * keeps the last loading error for LastLoadError. BindCommon resolves the shared export set, each
 * name with the prefix before it, through Bind and Symbol.
 */
#include "workers/ComposerLibrary.h"

#include <dlfcn.h>

#include <map>

#include "core/AppPath.h"

namespace ComposerLibrary {
namespace {

struct Registry {
    std::string folder;
    std::map<std::string, void*> opened;  // file name to handle; null: loading failed
    std::string lastError;
};

Registry& Libraries() {
    static Registry registry;
    return registry;
}

}  // namespace

void SetFolderForTests(const std::string& folder) { Libraries().folder = folder; }

void* Open(const std::string& fileName) {
    Registry& r = Libraries();
    // Only a stored non-null handle is reused. Failed loads are never stored, so a name that
    // failed is tried again on each call.
    if (auto it = r.opened.find(fileName); it != r.opened.end() && it->second) return it->second;
    const std::string folder = r.folder.empty() ? AppPath() : r.folder;
    if (folder.empty()) {
        r.lastError = "the program folder is unknown";
        return nullptr;
    }
    const std::string path = folder + "/" + fileName;
    // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here rather than
    // at a later call. RTLD_LOCAL keeps the library's symbols out of the global namespace, so
    // libraries exporting the same names stay apart.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        r.lastError = why ? why : ("cannot load " + path);
        return nullptr;
    }
    r.opened[fileName] = handle;
    return handle;
}

void* Symbol(void* library, const char* name) {
    if (!library) return nullptr;
    return ::dlsym(library, name);
}

std::string LastLoadError() { return Libraries().lastError; }

bool BindCommon(void* library, const std::string& prefix, CommonExports& x) {
    auto bind = [&](const char* name, auto*& out) { return Bind(library, (prefix + name).c_str(), out); };
    // The && chain stops at the first missing export and returns false. The pointers after it in x
    // keep whatever they held before.
    return library && bind("StartGdip", x.StartGdip) && bind("ShutDownGdip", x.ShutDownGdip) &&
           bind("SetTempDirectory", x.SetTempDirectory) && bind("SetOutputIccProfile", x.SetOutputIccProfile) &&
           bind("SetInputIccProfile", x.SetInputIccProfile) &&
           bind("SetOutputIccProfileBytes", x.SetOutputIccProfileBytes) &&
           bind("SetInputIccProfileBytes", x.SetInputIccProfileBytes) && bind("GetEkkolaneLastErr", x.GetLastErr) &&
           bind("LoadBitmap", x.LoadBitmap) && bind("RotateBitmap", x.RotateBitmap) &&
           bind("BitmapResize", x.BitmapResize) && bind("ColorIntensityBalance", x.ColorIntensityBalance) &&
           bind("IntContSatuBitmap", x.IntContSatuBitmap) && bind("IsGray", x.IsGray) &&
           bind("CombineBitmap", x.CombineBitmap) && bind("AddCommentText", x.AddCommentText);
}

}  // namespace ComposerLibrary
