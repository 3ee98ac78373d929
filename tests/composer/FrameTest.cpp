// Export lists, the last error and the flag convention of both libraries.
#include <cstdio>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Libraries.h"
#include "Sheets.h"
#include "platform/kit/KitCodes.h"

using namespace composertest;

namespace {

// Runs nm over the library and keeps the text after the last space of each line, which is the
// symbol name. Lines without a space are skipped. If the pipe cannot be opened, the result is
// empty, so the comparison fails rather than the test crashing.
std::set<std::string> DefinedDynamicSymbols(const std::string& file) {
    std::set<std::string> names;
    FILE* pipe = popen(("nm -D --defined-only " + file).c_str(), "r");
    if (!pipe) return names;
    char line[512];
    while (fgets(line, sizeof line, pipe)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        const size_t space = s.find_last_of(' ');
        if (space != std::string::npos) names.insert(s.substr(space + 1));
    }
    pclose(pipe);
    return names;
}

}  // namespace

// The symbol sets must match exactly: no missing export and no extra one.
TEST(ComposerFrame, EachLibraryExportsExactlyItsList) {
    const std::set<std::string> ekkolane = {
        "StartGdip", "ShutDownGdip", "SetTempDirectory", "SetOutputIccProfile", "SetInputIccProfile",
        "SetOutputIccProfileBytes", "SetInputIccProfileBytes", "GetEkkolaneLastErr", "LoadBitmap", "RotateBitmap", "BitmapResize", "ColorIntensityBalance",
        "IntContSatuBitmap", "IsGray", "SetProcessMode", "CreateBitmap", "CombineBitmap", "AddCommentText",
        "SaveBitmap", "SaveBitmapTo", "AddICCProfile", "FreeCreateBitmap"};
    const std::set<std::string> dovrine = {
        "P_StartGdip", "P_ShutDownGdip", "P_SetTempDirectory", "P_SetOutputIccProfile", "P_SetInputIccProfile",
        "P_SetOutputIccProfileBytes", "P_SetInputIccProfileBytes", "P_GetEkkolaneLastErr", "P_LoadBitmap", "P_RotateBitmap", "P_BitmapResize", "P_ColorIntensityBalance",
        "P_IntContSatuBitmap", "P_IsGray", "P_CreateBitmap", "P_SetPrinter", "P_BeginPrint", "P_CombineBitmap",
        "P_AddCommentText", "P_EndPrint"};
    // The counts guard the literals themselves, since a name written twice would silently collapse
    // in the set.
    EXPECT_EQ(ekkolane.size(), 22u);
    EXPECT_EQ(dovrine.size(), 20u);
    // The libraries are found relative to the working directory.
    EXPECT_EQ(DefinedDynamicSymbols("./libEkkolane.so"), ekkolane);
    EXPECT_EQ(DefinedDynamicSymbols("./libDovrine.so"), dovrine);
}

// The last error is library state that lasts as long as the process, so it is checked in a new
// process where it starts untouched.
TEST(ComposerFrame, LastErrorStartsAtZeroAndFollowsKitCalls) {
    testsupport::TempDir dir;
    ExpectInFreshProcess([&]() -> std::string {
        Ekkolane e;
        std::string problems;
        // Failures are gathered as text because the child process reports back only through its
        // output and exit code.
        auto expect = [&](int32_t got, int32_t want, const char* what) {
            if (got != want) problems += std::string(what) + ": " + std::to_string(got) + "\n";
        };
        expect(e.GetEkkolaneLastErr(), 0, "last error after loading");
        e.SetProcessMode(2);
        expect(e.GetEkkolaneLastErr(), 0, "last error after a step without a kit call");
        // Success is -1 and failure 0: a missing folder returns 0 and sets KIT_ERR_TEMP_FOLDER,
        // and a usable one returns -1 and resets the error to KIT_SUCCESS.
        expect(e.SetTempDirectory(dir.file("missing").c_str()), 0, "missing temporary folder");
        expect(e.GetEkkolaneLastErr(), kit::KIT_ERR_TEMP_FOLDER, "its last error");
        expect(e.SetTempDirectory(dir.str().c_str()), -1, "usable temporary folder");
        expect(e.GetEkkolaneLastErr(), kit::KIT_SUCCESS, "its last error");
        return problems;
    });
}

// Only the low 16 bits of a flag count. In 0x10000 they are 0, so no border; 0x10001 leaves 1, so
// a border; 0x20000 leaves 0, so the save does not turn the sheet. The pixel checks trace this:
// (0,0) stays grey without a border, (50,0) is the second picture's dark border, and (60,10) lies
// inside it.
TEST(ComposerFrame, FlagsAreTheLow16Bits) {
    Ekkolane e;
    testsupport::TempDir dir;
    const std::string grey = WriteFlatPng(dir, "grey.png", 20, 20, {128, 128, 128});
    ASSERT_EQ(e.StartGdip(), -1);
    e.SetProcessMode(2);
    ASSERT_EQ(e.CreateBitmap(100, 50, 300, 24), -1);
    ASSERT_EQ(e.Load(grey), -1);
    ASSERT_EQ(e.CombineBitmap(0, 0, 0x10000, 0), -1);  // upper bits only: no border
    ASSERT_EQ(e.Load(grey), -1);
    ASSERT_EQ(e.CombineBitmap(50, 0, 0x10001, 0), -1);  // low bit: border
    const std::string out = dir.file("flags.jpg");
    ASSERT_EQ(e.SaveBitmap(out.c_str(), 0x20000, 10), -1);  // not turned
    kit::KitBitmap sheet = ReadSheet(out);
    EXPECT_TRUE(Near(kittest::At(sheet, 0, 0), {128, 128, 128}));
    EXPECT_TRUE(Dark(kittest::At(sheet, 50, 0)));
    EXPECT_TRUE(Near(kittest::At(sheet, 60, 10), {128, 128, 128}));
    e.FreeCreateBitmap();
}

// With an unknown printer, BeginPrint fails, but loading, resizing and turning still succeed.
// CombineBitmap fails yet frees the loaded picture, so the next turn finds nothing and the last
// error becomes KIT_ERR_NO_BITMAP.
TEST(ComposerFrame, DovrineWithoutAPrinterFailsCleanly) {
    Dovrine d;
    testsupport::TempDir dir;
    const std::string pic = WriteBlocksPng(dir, "p.png", 3, 2, 10);
    EXPECT_EQ(d.CreateBitmap(1520, 2032), -1);
    d.SetPrinter("NoSuchPrinter");
    EXPECT_EQ(d.BeginPrint(), 0);
    ASSERT_EQ(d.LoadBitmap(pic.c_str(), 24, 0, 0, 0, 0, 1), -1);
    EXPECT_EQ(d.BitmapResize(100, 50), -1);
    EXPECT_EQ(d.RotateBitmap(-9000), -1);
    EXPECT_EQ(d.CombineBitmap(100, 200, -1, 0), 0);
    EXPECT_EQ(d.RotateBitmap(-9000), 0);  // the combine freed the picture
    EXPECT_EQ(d.GetLastErr(), kit::KIT_ERR_NO_BITMAP);
    EXPECT_EQ(d.EndPrint(), 0);
}
