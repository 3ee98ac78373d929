// Canvas, note strips, ICC conversion and the saved sheet of Ekkolane.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "Libraries.h"
#include "SheetFixture.h"
#include "Sheets.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "support/Bounded.h"

using namespace composertest;
using kittest::At;

namespace {

class Sheet : public PlainSheet {
protected:
    kit::KitBitmap Save(bool turn = false) {
        const std::string out = dir.file("sheet.jpg");
        EXPECT_EQ(e.SaveBitmap(out.c_str(), turn ? -1 : 0, 10), -1);
        return ReadSheet(out);
    }
};

int DarkPixels(const kit::KitBitmap& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += Dark(At(b, x, y));
    return n;
}

}  // namespace

TEST_F(Sheet, NoteStripBelowAndBesideThePicture) {
    const std::string pic = WriteFlatPng(dir, "p.png", 600, 400, {150, 150, 150});
    struct Case {
        bool vertical;
        int left, top, right, bottom;  // the strip's frame, inclusive
    };
    for (const Case c : {Case{false, 100, 599, 699, 639}, Case{true, 699, 200, 739, 599}}) {
        ASSERT_EQ(e.CreateBitmap(900, 800, 300, 24), -1);
        ASSERT_EQ(e.Load(pic), -1);
        ASSERT_EQ(e.CombineBitmap(100, 200, -1, 0), -1);
        ASSERT_EQ(e.AddCommentText(40, 35, "Tahoma", "", c.vertical ? -1 : 0, 0), -1);
        kit::KitBitmap sheet = Save();
        const int midX = (c.left + c.right) / 2, midY = (c.top + c.bottom) / 2;
        EXPECT_TRUE(Dark(At(sheet, c.left, midY))) << c.vertical;
        EXPECT_TRUE(Dark(At(sheet, c.right, midY))) << c.vertical;
        EXPECT_TRUE(Dark(At(sheet, midX, c.top))) << c.vertical;
        EXPECT_TRUE(Dark(At(sheet, midX, c.bottom))) << c.vertical;
        EXPECT_TRUE(White(At(sheet, c.right + 2, midY))) << c.vertical;
        EXPECT_TRUE(White(At(sheet, midX, c.bottom + 2))) << c.vertical;
        // An empty text leaves the band white inside its frame.
        EXPECT_EQ(DarkPixels(sheet, c.left + 3, c.top + 3, c.right - 3, c.bottom - 3), 0) << c.vertical;
        e.FreeCreateBitmap();
    }
}

TEST_F(Sheet, NoteTextIsCentredAndReadsUpwardsWhenTurned) {
    const std::string pic = WriteFlatPng(dir, "p.png", 600, 400, {150, 150, 150});
    ASSERT_EQ(e.CreateBitmap(900, 800, 300, 24), -1);
    ASSERT_EQ(e.Load(pic), -1);
    ASSERT_EQ(e.CombineBitmap(0, 0, -1, 0), -1);
    ASSERT_EQ(e.AddCommentText(40, 35, "NoSuchFontAnywhere", "IMG_0001.JPG [2x3 :Sheet]", 0, 0), -1);
    ASSERT_EQ(e.Load(pic), -1);
    ASSERT_EQ(e.CombineBitmap(0, 450, -1, 0), -1);
    ASSERT_EQ(e.AddCommentText(40, 35, "Tahoma", "MMMMMMMMMM", -1, 0), -1);
    kit::KitBitmap sheet = Save();
    // Horizontal strip (0, 399)-(599, 439): ink in the middle, none near both ends.
    EXPECT_GT(DarkPixels(sheet, 200, 402, 400, 436), 100);
    EXPECT_EQ(DarkPixels(sheet, 3, 402, 60, 436), 0);
    EXPECT_EQ(DarkPixels(sheet, 540, 402, 596, 436), 0);
    // Turned strip (599, 450)-(639, 849): ink in the middle rows.
    EXPECT_GT(DarkPixels(sheet, 602, 600, 636, 700), 100);
}

TEST_F(Sheet, NoteStripNeedsAPlacedPicture) {
    ASSERT_EQ(e.CreateBitmap(100, 100, 300, 24), -1);
    ASSERT_EQ(e.Load(dir.file("missing.png")), 0);  // a failed load leaves no picture
    EXPECT_EQ(e.CombineBitmap(0, 0, -1, 0), 0);  // no picture loaded: the last rectangle is empty
    EXPECT_EQ(e.AddCommentText(40, 35, "Tahoma", "x", 0, 0), 0);
    EXPECT_EQ(e.GetEkkolaneLastErr(), kit::KIT_ERR_INV_PARAMETER);  // a strip 0 pixels wide
}

TEST_F(Sheet, PicturesReachingOverTheEdgeAreClipped) {
    const std::string pic = WriteBlocksPng(dir, "b.png", 3, 2, 40);
    ASSERT_EQ(e.CreateBitmap(100, 60, 300, 24), -1);
    ASSERT_EQ(e.Load(pic), -1);
    ASSERT_EQ(e.CombineBitmap(-50, -30, 0, 0), -1);
    ASSERT_EQ(e.AddCommentText(20, 15, "Tahoma", "clipped", 0, 0), -1);
    ASSERT_EQ(e.Load(pic), -1);
    ASSERT_EQ(e.CombineBitmap(80, 40, 0, 0), -1);
    kit::KitBitmap sheet = Save();
    EXPECT_TRUE(Near(At(sheet, 5, 5), Block(1, 0)));     // (55, 35) of the first picture
    EXPECT_TRUE(Dark(At(sheet, 30, 49)));                 // its strip's top frame at y = -30 + 80 - 1
    EXPECT_TRUE(Near(At(sheet, 95, 55), Block(0, 0)));    // the second, cut at the right and bottom
}

// Copies onto a sheet are made while the caller goes on; a sheet dropped or replaced before
// it is saved takes its copies with it, and the next sheet starts white.
TEST_F(Sheet, CopiesOntoASheetThatIsNeverSavedStayOffTheNextOne) {
    const std::string pic = WriteFlatPng(dir, "p.png", 700, 500, {20, 20, 20});
    for (const bool freed : {true, false}) {
        SCOPED_TRACE(freed ? "freed" : "replaced");
        ASSERT_EQ(e.CreateBitmap(900, 800, 300, 24), -1);
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(e.Load(pic), -1);
            ASSERT_EQ(e.IntContSatuBitmap(-300, 200, 0), -1);
            ASSERT_EQ(e.CombineBitmap(i * 50, i * 60, -1, 0), -1);
            ASSERT_EQ(e.AddCommentText(40, 30, "Tahoma", "dropped", 0, 0), -1);
        }
        if (freed) e.FreeCreateBitmap();
        ASSERT_EQ(e.CreateBitmap(900, 800, 300, 24), -1);
        const kit::KitBitmap sheet = Save();
        int dark = 0;
        for (int y = 0; y < sheet.Height; y += 7)
            for (int x = 0; x < sheet.Width; x += 7) dark += !White(At(sheet, x, y));
        EXPECT_EQ(dark, 0);
    }
}

TEST_F(Sheet, CanvasNeedsAProcessModeAndTurnsWithTheSave) {
    EXPECT_EQ(e.CreateBitmap(2400, 3000, 300, 24), -1);  // mode 2 from SetUp
    e.FreeCreateBitmap();
    e.FreeCreateBitmap();  // twice is harmless
    Ekkolane& lib = e;
    lib.SetProcessMode(1);
    lib.SetProcessMode(3);  // ignored: stays 1, the canvas lives in the temporary folder
    ASSERT_EQ(lib.SetTempDirectory(dir.str().c_str()), -1);
    ASSERT_EQ(lib.CreateBitmap(300, 200, 150, 24), -1);
    EXPECT_EQ(lib.CreateBitmap(0, 200, 150, 24), 0);
    EXPECT_EQ(lib.GetEkkolaneLastErr(), kit::KIT_ERR_INV_PARAMETER);
    ASSERT_EQ(lib.CreateBitmap(300, 200, 150, 24), -1);
    const std::string pic = WriteFlatPng(dir, "p.png", 50, 40, {0, 0, 200});
    ASSERT_EQ(e.Load(pic), -1);
    ASSERT_EQ(e.CombineBitmap(0, 0, 0, 0), -1);
    kit::KitBitmap sheet = Save(true);
    EXPECT_TRUE(Near(At(sheet, 299, 199), {0, 0, 200}, 6));  // top left landed bottom right
    EXPECT_TRUE(Near(At(sheet, 251, 161), {0, 0, 200}, 6));
    EXPECT_TRUE(White(At(sheet, 5, 5)));
    EXPECT_EQ(sheet.XResolution, 150);
}

TEST(SheetMode, CanvasWithoutProcessModeFailsWithoutAKitCall) {
    ExpectInFreshProcess([]() -> std::string {
        Ekkolane e;
        const int32_t made = e.CreateBitmap(2400, 3000, 300, 24);
        const int32_t lastErr = e.GetEkkolaneLastErr();
        if (made == 0 && lastErr == 0) return {};
        return "CreateBitmap gave " + std::to_string(made) + ", last error " + std::to_string(lastErr);
    });
}

TEST_F(Sheet, SavedSheetHasTheDeviceDpiSamplingAndProfile) {
    e.SetOutputIccProfile(kSrgb);
    ASSERT_EQ(e.CreateBitmap(2400, 3000, 300, 24), -1);
    const std::string out = dir.file("Layout 1.Jpg");
    kittest::WriteBytes(out, {1, 2, 3});  // an older file of the same name is replaced
    ASSERT_EQ(e.SaveBitmap(out.c_str(), 0, 10), -1);
    const std::vector<uint8_t> saved = FileBytes(out);
    ASSERT_EQ(e.AddICCProfile(out.c_str()), -1);
    EXPECT_EQ(FileBytes(out), saved);  // already embedded by the save
    const kittest::JpegFacts facts = kittest::ReadJpegFacts(out);
    EXPECT_EQ(facts.width, 2400);
    EXPECT_EQ(facts.height, 3000);
    EXPECT_EQ(facts.densityUnit, 1);
    EXPECT_EQ(facts.xDensity, 300);
    EXPECT_EQ(facts.yDensity, 300);
    EXPECT_TRUE(facts.sampling444);
    EXPECT_EQ(facts.warnings, 0);
    EXPECT_EQ(facts.icc, FileBytes(kSrgb));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
}

TEST_F(Sheet, AddingTheProfileToASheetSavedWithoutOne) {
    ASSERT_EQ(e.CreateBitmap(64, 64, 300, 24), -1);
    const std::string out = dir.file("s.jpg");
    ASSERT_EQ(e.SaveBitmap(out.c_str(), 0, 10), -1);
    EXPECT_TRUE(kittest::ReadJpegFacts(out).icc.empty());
    const std::vector<uint8_t> before = FileBytes(out);
    EXPECT_EQ(e.AddICCProfile(out.c_str()), 0);  // no device profile
    EXPECT_EQ(FileBytes(out), before);
    e.SetOutputIccProfile(kAdobe);
    ASSERT_EQ(e.AddICCProfile(out.c_str()), -1);
    EXPECT_EQ(kittest::ReadJpegFacts(out).icc, FileBytes(kAdobe));
}

// A sheet of a device with a profile is never written without it: a device profile that is
// missing or cannot be embedded fails the save with the kit's reason, and nothing is written (an
// older file of that name stays as it was).
TEST_F(Sheet, AnUnusableDeviceProfileFailsTheSaveAndWritesNothing) {
    const std::string fifo = dir.file("fifo.icc");
    ASSERT_TRUE(testsupport::MakeFifo(fifo));
    struct Case {
        std::string profile;
        int32_t reason;
    };
    const Case cases[] = {
        {kGray, kit::KIT_ERR_ICC_INVALID},  // not an RGB profile
        {dir.file("missing.icc"), kit::KIT_ERR_FILE_NOT_FOUND},
        {fifo, kit::KIT_ERR_FILE_READ},
        {dir.str(), kit::KIT_ERR_FILE_READ},
    };
    const std::string pic = WriteFlatPng(dir, "p.png", 20, 20, {10, 20, 30});
    const std::string out = dir.file("sheet.jpg");
    kittest::WriteBytes(out, {1, 2, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        e.SetOutputIccProfile(c.profile.c_str());
        ASSERT_EQ(e.Load(pic, true), -1);  // converted or not, the load stands
        ASSERT_EQ(e.CreateBitmap(64, 64, 300, 24), -1);
        ASSERT_EQ(e.CombineBitmap(0, 0, 0, 0), -1);
        EXPECT_EQ(e.SaveBitmap(out.c_str(), 0, 10), 0);
        EXPECT_EQ(e.GetEkkolaneLastErr(), c.reason);
        EXPECT_EQ(FileBytes(out), std::vector<uint8_t>({1, 2, 3}));
        EXPECT_EQ(e.AddICCProfile(out.c_str()), 0);
        EXPECT_EQ(e.GetEkkolaneLastErr(), c.reason);
        e.FreeCreateBitmap();
    }
    // The picture, the pipe and the old file: no temporary beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

// Canvases and resize targets obey the kit's size limits: beyond them the call fails at once
// with the kit's code (a canvas or picture of 60000 x 60000 pixels would take 10 GB).
TEST_F(Sheet, CanvasAndResizeTargetsBeyondTheKitsLimitAreRefused) {
    ASSERT_EQ(e.SetTempDirectory(dir.str().c_str()), -1);
    struct Canvas {
        const char* what;
        int32_t mode, width, height;
    };
    const Canvas canvases[] = {
        {"in memory", 2, 60000, 60000},
        {"in memory, just above 120 MP", 2, 12000, 10001},
        {"in a work file", 1, 60000, 60000},
    };
    for (const Canvas& c : canvases) {
        SCOPED_TRACE(c.what);
        e.SetProcessMode(c.mode);
        EXPECT_EQ(e.CreateBitmap(c.width, c.height, 300, 24), 0);
        EXPECT_EQ(e.GetEkkolaneLastErr(), kit::KIT_ERR_IMAGE_TOO_LARGE);
    }
    e.SetProcessMode(2);
    ASSERT_EQ(e.CreateBitmap(64, 64, 300, 24), -1);
    const std::string pic = WriteFlatPng(dir, "p.png", 20, 20, {10, 20, 30});
    ASSERT_EQ(e.Load(pic), -1);
    EXPECT_EQ(e.BitmapResize(60000, 60000), 0);
    EXPECT_EQ(e.GetEkkolaneLastErr(), kit::KIT_ERR_IMAGE_TOO_LARGE);
    EXPECT_EQ(e.CombineBitmap(0, 0, 0, 0), 0);  // the picture went with the failure
}

namespace {

// Probe colours through transicc, the Little CMS command-line converter.
std::vector<Bgr> Transicc(const char* in, const char* out, const std::vector<Bgr>& colours) {
    std::ostringstream cmd;
    cmd << "printf '";
    for (const Bgr& c : colours) cmd << int(c.r) << " " << int(c.g) << " " << int(c.b) << "\\n";
    cmd << "' | transicc -i " << in << " -o " << out << " -t 0 -n 2>/dev/null";
    std::vector<Bgr> result;
    FILE* pipe = popen(cmd.str().c_str(), "r");
    if (!pipe) return result;
    double r, g, b;
    char line[256];
    while (fgets(line, sizeof line, pipe))
        if (sscanf(line, "%lf %lf %lf", &r, &g, &b) == 3)
            result.push_back({uint8_t(std::lround(b)), uint8_t(std::lround(g)), uint8_t(std::lround(r))});
    pclose(pipe);
    return result;
}

const std::vector<Bgr> kProbes = {{0, 0, 0}, {255, 255, 255}, {40, 80, 200}, {200, 120, 30}, {128, 128, 128},
                                  {10, 250, 60}, {90, 30, 160}, {230, 200, 180}};

int Channel(Bgr a, int c) { return c == 0 ? a.b : c == 1 ? a.g : a.r; }

}  // namespace

TEST_F(Sheet, IccConversionAgreesWithTransicc) {
    const std::vector<Bgr> expected = Transicc(kAdobe, kSrgb, kProbes);
    ASSERT_EQ(expected.size(), kProbes.size()) << "transicc (liblcms2-utils) must be installed";
    const int n = int(kProbes.size());
    const std::string pic = WritePng(dir, "probes.png", n * 32, 32, [](int x, int) { return kProbes[size_t(x / 32)]; });
    auto compose = [&](bool convert) {
        e.SetInputIccProfile(kAdobe);
        e.SetOutputIccProfile(convert ? kSrgb : "");
        EXPECT_EQ(e.CreateBitmap(n * 32, 32, 300, 24), -1);
        EXPECT_EQ(e.Load(pic, true), -1);
        EXPECT_EQ(e.CombineBitmap(0, 0, 0, 0), -1);
        kit::KitBitmap sheet = Save();
        e.FreeCreateBitmap();
        return sheet;
    };
    kit::KitBitmap plain = compose(false), converted = compose(true);
    for (int i = 0; i < n; ++i) {
        const Bgr src = kProbes[size_t(i)], raw = At(plain, i * 32 + 16, 16), got = At(converted, i * 32 + 16, 16);
        for (int c = 0; c < 3; ++c) {
            const int jpegError = std::abs(Channel(raw, c) - Channel(src, c));  // what the saved file adds
            EXPECT_LE(std::abs(Channel(got, c) - Channel(expected[size_t(i)], c)), 2 + jpegError)
                << "probe " << i << " channel " << c;
        }
    }
}

TEST_F(Sheet, EmbeddedProfileComesBeforeTheDefaultOne) {
    // The same Adobe RGB values: embedded as Adobe RGB, or unprofiled with an sRGB default.
    kit::KitBitmap src = kittest::Make(64, 64, [](int, int) { return Bgr{40, 200, 90}; });
    const std::vector<uint8_t> adobe = FileBytes(kAdobe);
    kittest::WriteJpeg(dir.file("tagged.jpg"), src, &adobe);
    kittest::WriteJpeg(dir.file("plain.jpg"), src);
    e.SetOutputIccProfile(kSrgb);
    e.SetInputIccProfile(kSrgb);
    auto colourOf = [&](const std::string& file, bool icc) {
        EXPECT_EQ(e.CreateBitmap(64, 64, 300, 24), -1);
        EXPECT_EQ(e.Load(dir.file(file), icc), -1);
        EXPECT_EQ(e.CombineBitmap(0, 0, 0, 0), -1);
        kit::KitBitmap sheet = Save();
        e.FreeCreateBitmap();
        return At(sheet, 32, 32);
    };
    const Bgr asLoaded = colourOf("plain.jpg", false);
    EXPECT_TRUE(Near(colourOf("plain.jpg", true), asLoaded, 2));     // sRGB to sRGB
    EXPECT_FALSE(Near(colourOf("tagged.jpg", true), asLoaded, 6));   // Adobe RGB to sRGB
    // The last error after a converting load tells whether the picture had a profile of its own.
    EXPECT_EQ(e.Load(dir.file("plain.jpg"), true), -1);
    EXPECT_EQ(e.GetEkkolaneLastErr(), kit::KIT_ERR_ICC_NONE);
    EXPECT_EQ(e.Load(dir.file("tagged.jpg"), true), -1);
    EXPECT_EQ(e.GetEkkolaneLastErr(), kit::KIT_SUCCESS);
    e.SetInputIccProfile(dir.file("missing.icc").c_str());
    EXPECT_TRUE(Near(colourOf("plain.jpg", true), asLoaded, 0));     // no usable input profile
    e.SetOutputIccProfile("");
    EXPECT_TRUE(Near(colourOf("tagged.jpg", true), asLoaded, 0));    // no device profile
}

// An RGB profile of a bare header: Little CMS opens it but makes no transform from it.
std::vector<uint8_t> HeaderOnlyRgbProfile() {
    std::vector<uint8_t> p(132, 0);
    p[3] = 132;                          // size
    p[8] = 0x02, p[9] = 0x10;            // version 2.1
    std::memcpy(&p[12], "mntrRGB XYZ ", 12);
    std::memcpy(&p[36], "acsp", 4);      // no tags follow
    return p;
}

// A profile without a transform counts as none: a picture's own gives way to the profile for
// pictures without one; with nothing else to convert from, or to, the picture stays as loaded.
TEST_F(Sheet, AProfileWithoutTransformCountsAsNone) {
    kit::KitBitmap src = kittest::Make(32, 32, [](int, int) { return Bgr{40, 200, 90}; });
    const std::vector<uint8_t> bare = HeaderOnlyRgbProfile();
    const std::string bareFile = dir.file("bare.icc");
    kittest::WriteBytes(bareFile, bare);
    kittest::WriteJpeg(dir.file("tagged.jpg"), src, &bare);
    kittest::WriteJpeg(dir.file("plain.jpg"), src);
    auto colourOf = [&](const std::string& file, bool icc) {
        EXPECT_EQ(e.CreateBitmap(32, 32, 300, 24), -1);
        EXPECT_EQ(e.Load(dir.file(file), icc), -1) << file;
        EXPECT_EQ(e.CombineBitmap(0, 0, 0, 0), -1);
        kit::KitBitmap sheet = Save();
        e.FreeCreateBitmap();
        return At(sheet, 16, 16);
    };
    const Bgr asLoaded = colourOf("plain.jpg", false);
    e.SetInputIccProfile(kAdobe);
    e.SetOutputIccProfile(kSrgb);
    const Bgr fromAdobe = colourOf("plain.jpg", true);
    ASSERT_FALSE(Near(fromAdobe, asLoaded, 6));
    struct Case {
        const char* picture;
        std::string input, output;
        Bgr expected;
    } cases[] = {
        {"tagged.jpg", kAdobe, kSrgb, fromAdobe},  // embedded, with a default input profile
        {"tagged.jpg", "", kSrgb, asLoaded},       // embedded, without
        {"plain.jpg", bareFile, kSrgb, asLoaded},  // default input profile
        {"plain.jpg", kSrgb, bareFile, asLoaded},  // device profile
    };
    for (const Case& c : cases) {
        e.SetInputIccProfile(c.input.c_str());
        e.SetOutputIccProfile(c.output.c_str());
        EXPECT_TRUE(Near(colourOf(c.picture, true), c.expected, 0)) << c.picture << " " << c.input << " " << c.output;
    }
}

// One job converts every picture with the profiles as first read, and embeds that device profile,
// whatever happens to the files meanwhile; profiles handed over as bytes are used as handed over,
// their files not read at all.
TEST_F(Sheet, AJobKeepsTheProfilesItFirstReadOrWasHanded) {
    using BytesFn = void(const uint8_t*, int32_t);
    BytesFn* giveOutput = e.lib.Bind<BytesFn>("SetOutputIccProfileBytes");
    BytesFn* giveInput = e.lib.Bind<BytesFn>("SetInputIccProfileBytes");
    const std::string device = dir.file("device.icc"), pictures = dir.file("pictures.icc");
    // As an editor replaces a file: a new one written beside it and renamed over it.
    const auto put = [](const char* from, const std::string& to) {
        kittest::WriteBytes(to + ".new", FileBytes(from));
        std::filesystem::rename(to + ".new", to);
    };
    const Bgr green{60, 200, 40};
    const std::vector<Bgr> converted = Transicc(kSrgb, kAdobe, {green});
    ASSERT_EQ(converted.size(), 1u);
    ASSERT_FALSE(Near(converted[0], green, 40));
    const std::string pic = WriteFlatPng(dir, "p.png", 32, 32, green);
    const std::vector<uint8_t> adobe = FileBytes(kAdobe), srgb = FileBytes(kSrgb);
    for (const bool handed : {false, true}) {
        SCOPED_TRACE(handed ? "handed over" : "read from the files");
        // Handed over: the files hold the other profiles from the start.
        put(handed ? kSrgb : kAdobe, device);
        put(handed ? kAdobe : kSrgb, pictures);
        e.SetOutputIccProfile(device.c_str());
        e.SetInputIccProfile(pictures.c_str());
        if (handed) {
            ASSERT_TRUE(giveOutput && giveInput);
            giveOutput(adobe.data(), int32_t(adobe.size()));
            giveInput(srgb.data(), int32_t(srgb.size()));
        }
        ASSERT_EQ(e.CreateBitmap(64, 32, 300, 24), -1);
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(e.Load(pic, true), -1);
            ASSERT_EQ(e.CombineBitmap(32 * i, 0, 0, 0), -1);
            put(kSrgb, device);  // between the pictures, the other way round
            put(kAdobe, pictures);
        }
        const kit::KitBitmap sheet = Save();
        EXPECT_EQ(kittest::ReadJpegFacts(dir.file("sheet.jpg")).icc, adobe);
        for (const int x : {16, 48}) EXPECT_TRUE(Near(At(sheet, x, 16), converted[0], 4)) << x;
        e.FreeCreateBitmap();
    }
}
