#pragma once
// The printing exports of libDovrine.so, and reading the PDF files that the cups-pdf queues
// write (jobs and files of a queue: platform/printing/CupsTestSupport.h).
#include <dlfcn.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/printing/CupsTestSupport.h"
#include "support/TempDir.h"

namespace printtest {

using Fn0 = int32_t();
using FnS = int32_t(const char*);
using Fn2 = int32_t(int32_t, int32_t);
using Fn4 = int32_t(int32_t, int32_t, int32_t, int32_t);
using VoidS = void(const char*);
using LoadFn = int32_t(const char*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
using NoteFn = int32_t(int32_t, int32_t, const char*, const char*, int32_t, int32_t);

// libDovrine.so from the program folder, kept loaded (its Qt objects live until exit).
class Dovrine {
    void* handle_ = dlopen("./libDovrine.so", RTLD_NOW | RTLD_LOCAL);  // first: the members below bind from it

public:
    Dovrine() { EXPECT_NE(handle_, nullptr) << dlerror(); }

    Fn0* StartGdip = Bind<Fn0>("P_StartGdip");
    Fn0* GetLastErr = Bind<Fn0>("P_GetEkkolaneLastErr");
    FnS* SetTempDirectory = Bind<FnS>("P_SetTempDirectory");
    LoadFn* LoadBitmap = Bind<LoadFn>("P_LoadBitmap");
    Fn2* BitmapResize = Bind<Fn2>("P_BitmapResize");
    Fn2* CreateBitmap = Bind<Fn2>("P_CreateBitmap");
    VoidS* SetPrinter = Bind<VoidS>("P_SetPrinter");
    Fn0* BeginPrint = Bind<Fn0>("P_BeginPrint");
    Fn4* CombineBitmap = Bind<Fn4>("P_CombineBitmap");
    NoteFn* AddCommentText = Bind<NoteFn>("P_AddCommentText");
    Fn0* EndPrint = Bind<Fn0>("P_EndPrint");

    // Loads as the print worker does, without colour conversion.
    int32_t Load(const std::string& file) { return LoadBitmap(file.c_str(), 24, 0, 0, 0, 0, 1); }

private:
    template <typename F>
    F* Bind(const char* name) {
        void* p = handle_ ? dlsym(handle_, name) : nullptr;
        EXPECT_NE(p, nullptr) << name;
        return reinterpret_cast<F*>(p);
    }
};

struct Rgb {
    int r = 0, g = 0, b = 0;
};
bool Near(Rgb a, Rgb b, int tolerance);

// A PNG of w x h: the left half in `left`, the right half in `right`.
std::string WriteTwoColourPng(const testsupport::TempDir& dir, const std::string& name, int w, int h, Rgb left,
                              Rgb right);

using cupstest::JobAttributes;
using cupstest::JobIds;
using cupstest::PdfOfJob;
using cupstest::WaitForJobEnd;

// Bytes of heap this process has taken from malloc and not given back.
std::size_t HeapInUse();
// Whether this process maps a file that lies (or lay, before it was unlinked) in the folder.
bool MapsFileIn(const std::filesystem::path& folder);

struct PdfInfo {
    int pages = 0;
    double width = 0, height = 0;  // points
};
bool ReadPdfInfo(const std::filesystem::path& pdf, PdfInfo& info);
// The first page rendered at dpi: w x h RGB pixels from (x, y).
struct Region {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    Rgb At(int x, int y) const;
};
bool RenderRegion(const std::filesystem::path& pdf, int dpi, int x, int y, int w, int h, Region& out);

}  // namespace printtest
