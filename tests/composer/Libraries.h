#pragma once
// The composition libraries opened from the program folder, with their exports bound by name.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace composertest {

class Library {
public:
    explicit Library(const char* file) : handle_(dlopen(file, RTLD_NOW | RTLD_LOCAL)) {
        EXPECT_NE(handle_, nullptr) << file << ": " << dlerror();
    }
    ~Library() = default;  // kept loaded: Qt objects made by the library live until exit
    template <typename F>
    F* Bind(const char* name) const {
        void* p = handle_ ? dlsym(handle_, name) : nullptr;
        EXPECT_NE(p, nullptr) << name;
        return reinterpret_cast<F*>(p);
    }

private:
    void* handle_;
};

// Runs check in a new process of this test program, in which the libraries are loaded afresh
// (their state lives as long as the process); check answers "" when all is well, else what
// went wrong. Needs the "threadsafe" death-test style, which starts the program anew.
inline void ExpectInFreshProcess(const std::function<std::string()>& check) {
    EXPECT_EXIT(
        {
            const std::string problem = check();
            std::fputs(problem.c_str(), stderr);
            std::_Exit(problem.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

using Fn0 = int32_t();
using Void0 = void();
using FnS = int32_t(const char*);
using VoidS = void(const char*);
using LoadFn = int32_t(const char*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
using Fn1 = int32_t(int32_t);
using Fn2 = int32_t(int32_t, int32_t);
using Fn3 = int32_t(int32_t, int32_t, int32_t);
using Fn4 = int32_t(int32_t, int32_t, int32_t, int32_t);
using BalanceFn = int32_t(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
using NoteFn = int32_t(int32_t, int32_t, const char*, const char*, int32_t, int32_t);
using SaveFn = int32_t(const char*, int32_t, int32_t);

// libEkkolane.so: composing and saving a sheet image.
struct Ekkolane {
    Library lib{"./libEkkolane.so"};
    Fn0* StartGdip = lib.Bind<Fn0>("StartGdip");
    Void0* ShutDownGdip = lib.Bind<Void0>("ShutDownGdip");
    FnS* SetTempDirectory = lib.Bind<FnS>("SetTempDirectory");
    VoidS* SetOutputIccProfile = lib.Bind<VoidS>("SetOutputIccProfile");
    VoidS* SetInputIccProfile = lib.Bind<VoidS>("SetInputIccProfile");
    Fn0* GetEkkolaneLastErr = lib.Bind<Fn0>("GetEkkolaneLastErr");
    LoadFn* LoadBitmap = lib.Bind<LoadFn>("LoadBitmap");
    Fn1* RotateBitmap = lib.Bind<Fn1>("RotateBitmap");
    Fn2* BitmapResize = lib.Bind<Fn2>("BitmapResize");
    BalanceFn* ColorIntensityBalance = lib.Bind<BalanceFn>("ColorIntensityBalance");
    Fn3* IntContSatuBitmap = lib.Bind<Fn3>("IntContSatuBitmap");
    Fn0* IsGray = lib.Bind<Fn0>("IsGray");
    void (*SetProcessMode)(int32_t) = lib.Bind<void(int32_t)>("SetProcessMode");
    Fn4* CreateBitmap = lib.Bind<Fn4>("CreateBitmap");
    Fn4* CombineBitmap = lib.Bind<Fn4>("CombineBitmap");
    NoteFn* AddCommentText = lib.Bind<NoteFn>("AddCommentText");
    SaveFn* SaveBitmap = lib.Bind<SaveFn>("SaveBitmap");
    FnS* AddICCProfile = lib.Bind<FnS>("AddICCProfile");
    Void0* FreeCreateBitmap = lib.Bind<Void0>("FreeCreateBitmap");

    // Loads as the image-saving worker does (24 bits, ICC when a device profile is set).
    int32_t Load(const std::string& file, bool icc = false) { return LoadBitmap(file.c_str(), 24, icc ? -1 : 0, 0, 0, 0, 1); }
};

// libDovrine.so: the printing library (only what these tests call).
struct Dovrine {
    Library lib{"./libDovrine.so"};
    Fn0* GetLastErr = lib.Bind<Fn0>("P_GetEkkolaneLastErr");
    LoadFn* LoadBitmap = lib.Bind<LoadFn>("P_LoadBitmap");
    Fn2* BitmapResize = lib.Bind<Fn2>("P_BitmapResize");
    Fn1* RotateBitmap = lib.Bind<Fn1>("P_RotateBitmap");
    Fn2* CreateBitmap = lib.Bind<Fn2>("P_CreateBitmap");
    VoidS* SetPrinter = lib.Bind<VoidS>("P_SetPrinter");
    Fn0* BeginPrint = lib.Bind<Fn0>("P_BeginPrint");
    Fn4* CombineBitmap = lib.Bind<Fn4>("P_CombineBitmap");
    Fn0* EndPrint = lib.Bind<Fn0>("P_EndPrint");
    Fn0* IsGray = lib.Bind<Fn0>("P_IsGray");
};

}  // namespace composertest
