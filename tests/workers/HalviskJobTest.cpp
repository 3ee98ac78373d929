// Whole jobs of the image-saving worker: real Halvisk processes driven by worker-drive over a
// database made by the installation helper, with real JPEG pictures and ICC profiles.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>

#include "WorkerTestSupport.h"
#include "core/TextTrim.h"
#include "model/SheetFile.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "support/Bounded.h"
#include "support/PrivateMount.h"
#include "support/ProfileFiles.h"

using namespace jobfixture;
using namespace workertest;

namespace {

class HalviskJobTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.Ok()); }

    std::string Pic(const std::string& name) const { return folder.PicPath() + name; }
    int32_t Layout(const clsDevice& device, const std::string& name, const std::vector<clsLayoutDetail>& details) {
        const int32_t deviceId = folder.AddDevice(device);
        const int32_t id = folder.AddLayout(LayoutOf(deviceId, device, name));
        for (const auto& d : details) EXPECT_TRUE(folder.AddDetail(id, d));
        return id;
    }
    std::string Run(int32_t layoutId, const std::vector<std::string>& extra = {}) {
        const auto r = Drive("Halvisk", folder, layoutId, extra);
        EXPECT_EQ(r.exitCode, r.out == "\n" ? 0 : 1) << r.err;
        workertest::ReadEvents(r.err, outputs, notices);
        return r.out.empty() ? "<no report>" : r.out.substr(0, r.out.size() - 1);
    }
    std::string Sheet(const std::string& name) const { return folder.OutPath() + name + ".Jpg"; }
    std::vector<std::string> OutEntries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder.OutPath())) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    testdb::ProcessResult RunTraced(int32_t layoutId, std::vector<std::string> options) const {
        return workertest::RunTraced(folder, layoutId, std::move(options));
    }

    // An image-file layout "lab" whose sheet stands at its name, the layout keeping its identity.
    int32_t LabLayout() {
        EXPECT_TRUE(WriteJpeg(Pic("ok.jpg"), 120, 80, Uniform({200, 40, 40})));
        const int32_t id = Layout(ImageDevice(100, 2, 1, folder.OutPath()), "lab",
                                  {Placed(Pic("ok.jpg"), 120, 80, 0, 0, 120, 80)});
        EXPECT_EQ(Run(id), "");
        EXPECT_EQ(outputs.size(), 1u);
        if (!outputs.empty()) Keep(id, outputs[0]);
        return id;
    }
    void Keep(int32_t id, const std::string& identity) {
        EXPECT_TRUE(folder.Db().Execute("UPDATE Layouts SET SheetFileId=? WHERE LayoutId=?", {identity, id}));
    }

    // A job of the layout stopped once its new sheet has its hidden name, while a lab's file comes to
    // the sheet's name, then killed as it exchanges that file back: the lab's file stays under the
    // hidden name, which this returns ("" where the job did not go so). The layout is marked as the
    // program marks it when its worker ended without its report.
    std::string KilledWithALabsFileHidden(int32_t id) {
        const std::string labFile = tmp.file("lab picture"), log = tmp.file("strace.log");
        EXPECT_TRUE(testsupport::WriteFile(labFile, kLabText));
        auto traced = std::async(std::launch::async, [&] {
            return RunTraced(id, {"-f", "-qq", "-o", log, "-e", "trace=linkat,renameat2", "-e",
                                  "inject=linkat:signal=STOP:when=1", "-e", "inject=renameat2:signal=KILL:when=2"});
        });
        pid_t stopped = 0;
        const bool held = workertest::Eventually([&] { return (stopped = StoppedIn(log)) > 0; });
        if (held) {
            std::filesystem::rename(labFile, Sheet("lab"));
            ::kill(stopped, SIGCONT);
        } else {
            // Nothing is left waiting for the test.
            std::istringstream lines(testsupport::ReadFile(log));
            for (std::string line; std::getline(lines, line);)
                if (const long pid = std::atol(line.c_str()); pid > 0) ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
        const auto r = traced.get();
        const std::vector<std::string> left = OutEntries();
        if (!held || r.exitCode != 2 || left.size() != 2 || !left[0].starts_with(".qv") ||
            testsupport::ReadFile(folder.OutPath() + left[0]) != kLabText) {
            ADD_FAILURE() << "held " << held << ", rc " << r.exitCode << r.out << r.err << ::testing::PrintToString(left)
                          << testsupport::ReadFile(log);
            return {};
        }
        Keep(id, SheetFile::Unconfirmed(outputs[0]));
        return left[0];
    }

    // The next job of the layout brings the lab's file left under hidden back beside the sheet and
    // names it.
    void ExpectBroughtBackAndNamed(int32_t id, const std::string& hidden) {
        const std::string report = Run(id);
        const std::string beside = folder.OutPath() + "lab (kept).Jpg";
        EXPECT_NE(report.find("'" + folder.OutPath() + hidden + "' is kept as '" + beside + "' err:-22"),
                  std::string::npos)
            << report;
        EXPECT_EQ(testsupport::ReadFile(beside), kLabText);
        EXPECT_EQ(OutEntries(), (std::vector<std::string>{"lab (kept).Jpg", "lab.Jpg"}));
    }

    static constexpr const char* kLabText = "the lab's own picture";

    testsupport::TempDir tmp;
    DataFolder folder{tmp.str()};
    std::vector<std::string> outputs;  // what the last job's worker told of its output
    std::vector<std::string> notices;  // what it named with its finished job
};

// The way on that the plain refusal of a file at the sheet's path gives.
const std::string kMoveOrReplace = ": move the file away, or edit the layout and save it, answering Yes to replace it";

const Rgb kOrange{200, 60, 40}, kSky{40, 120, 200}, kGreen{90, 200, 90}, kGrey{128, 128, 128};
const Rgb kRed{200, 40, 40}, kBlue{40, 40, 200};

// Left half one colour, right half another.
Painter Halves(Rgb left, Rgb right, int width) {
    return [=](int x, int) { return x < width / 2 ? left : right; };
}

}  // namespace

TEST_F(HalviskJobTest, RendersTheStoredLayoutIntoTheNamedJpeg) {
    // Adobe RGB embedded; none (the device's default input profile, Adobe RGB); sRGB embedded.
    ASSERT_TRUE(WriteJpeg(Pic("a.jpg"), 200, 150, Uniform(kOrange), kAdobe));
    ASSERT_TRUE(WriteJpeg(Pic("b.jpg"), 150, 100, Halves(kSky, kOrange, 150)));
    ASSERT_TRUE(WriteJpeg(Pic("c.jpg"), 300, 200, Uniform(kGreen), kSrgb));
    ASSERT_TRUE(WriteJpeg(Pic("d.jpg"), 100, 100, Uniform(kGrey), kSrgb));
    clsDevice device = ImageDevice(100, 6, 4, folder.OutPath());
    device.PicDefaultIcc = kAdobe;
    const int32_t id = Layout(device, "(1)240305-1",
                              {Placed(Pic("a.jpg"), 200, 150, 10, 10, 200, 150),
                               Placed(Pic("b.jpg"), 150, 100, 230, 10, 100, 150, true, 1, 30),  // turned, note below
                               Placed(Pic("c.jpg"), 300, 200, 350, 10, 150, 100, false, 2, 30, 1),  // scaled, note right
                               Placed(Pic("d.jpg"), 100, 100, 10, 200, 100, 100)});
    ASSERT_EQ(Run(id), "");

    const std::string file = Sheet("(1)240305-1");
    const QImage sheet = ReadSheet(file);
    ASSERT_FALSE(sheet.isNull()) << file;
    EXPECT_EQ(sheet.width(), 600);
    EXPECT_EQ(sheet.height(), 400);
    // The device's resolution and profile are in the file.
    kit::KitBitmap saved;
    ASSERT_EQ(kit::LoadBitmap(file, saved, 24), kit::KIT_SUCCESS);
    EXPECT_EQ(saved.XResolution, 100);
    std::vector<uint8_t> embedded, device_profile;
    ASSERT_EQ(kit::ReadEmbeddedICCProfile(file, embedded), kit::KIT_SUCCESS);
    ASSERT_EQ(kit::LoadICCProfileFile(kSrgb, device_profile), kit::KIT_SUCCESS);
    EXPECT_EQ(embedded, device_profile);

    // Colours agree with Little CMS's calculator (JPEG noise allowed).
    const Rgb a = Transicc(kAdobe, kSrgb, kOrange), sky = Transicc(kAdobe, kSrgb, kSky);
    EXPECT_TRUE(Near(Probe(sheet, 110, 85), a, 4)) << Show(Probe(sheet, 110, 85)) << " vs " << Show(a);
    EXPECT_TRUE(Near(Probe(sheet, 425, 60), Transicc(kSrgb, kSrgb, kGreen), 4)) << Show(Probe(sheet, 425, 60));
    EXPECT_TRUE(Near(Probe(sheet, 60, 250), kGrey, 3)) << Show(Probe(sheet, 60, 250));
    // The turned picture: its halves now lie one above the other, each converted.
    const Rgb top = Probe(sheet, 280, 45), bottom = Probe(sheet, 280, 125);
    EXPECT_TRUE((Near(top, sky, 5) && Near(bottom, a, 5)) || (Near(top, a, 5) && Near(bottom, sky, 5)))
        << Show(top) << Show(bottom);
    // Outside the pictures the sheet is white.
    EXPECT_TRUE(Near(Probe(sheet, 560, 350), Rgb{255, 255, 255}, 2));

    // The note strips: white bands with dark text, below the turned picture and right of the scaled one.
    auto count = [&](int x0, int y0, int x1, int y1, bool dark) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += dark ? sheet.pixelColor(x, y).lightness() < 100
                                                     : sheet.pixelColor(x, y).lightness() > 230;
        return n;
    };
    EXPECT_GT(count(232, 162, 327, 186, true), 20);
    EXPECT_GT(count(232, 162, 327, 186, false), 96 * 25 / 2);
    EXPECT_GT(count(501, 12, 527, 107, true), 20);
    EXPECT_GT(count(501, 12, 527, 107, false), 27 * 96 / 2);

    // The day log: a header of 29 "=" and one CR LF line per step.
    bool crlf = false;
    const auto lines = LogLines(folder.DataPath(), "PicSave.txt", &crlf);
    EXPECT_TRUE(crlf);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}={29})"))) << lines[0];
    const std::vector<std::string> steps{
        "1-Ekkolane Config End", "2-CreatePaper", "3-Fill sub pic",
        "    -0-", "         LoadPic", "         BCSPic", "         CombinePic",
        "    -1-", "         LoadPic", "         RotatePic", "         BCSPic", "         CombinePic",
        "         AddNotePic_1",
        "    -2-", "         LoadPic", "         ResizePic", "         BCSPic", "         CombinePic",
        "         AddNotePic_2",
        "    -3-", "         LoadPic", "         BCSPic", "         CombinePic",
        "4-SavePaper", "5-SavePaper End"};
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), steps);
}

TEST_F(HalviskJobTest, CentringTurningAndColourCorrections) {
    ASSERT_TRUE(WriteJpeg(Pic("red.jpg"), 100, 100, Uniform(kRed), kSrgb));
    ASSERT_TRUE(WriteJpeg(Pic("blue.jpg"), 100, 100, Uniform(kBlue), kSrgb));
    ASSERT_TRUE(WriteJpeg(Pic("grey.jpg"), 100, 100, Uniform(kGrey), kSrgb));
    const std::vector<clsLayoutDetail> pictures{Placed(Pic("red.jpg"), 100, 100, 0, 0, 100, 100),
                                                Placed(Pic("blue.jpg"), 100, 100, 100, 0, 100, 100),
                                                Placed(Pic("grey.jpg"), 100, 100, 200, 0, 100, 100)};
    struct Case {
        const char* name;
        void (*setup)(clsDevice&);
    };
    const Case cases[] = {
        {"plain", [](clsDevice& d) { d.Center = true, d.Rotate180 = true; }},
        {"brighter", [](clsDevice& d) { d.Center = true, d.Rotate180 = true, d.Brightness = 300; }},
        {"balanced", [](clsDevice& d) { d.Center = true, d.Rotate180 = true, d.r = 60, d.G = -60; }},  // sum 0
    };
    std::map<std::string, QImage> sheets;
    for (const Case& c : cases) {
        clsDevice device = ImageDevice(100, 6, 4, folder.OutPath());
        c.setup(device);
        ASSERT_EQ(Run(Layout(device, c.name, pictures)), "") << c.name;
        sheets[c.name] = ReadSheet(Sheet(c.name));
        ASSERT_FALSE(sheets[c.name].isNull()) << c.name;
    }
    // Content 300 x 100 centred on 600 x 400: red 150..249, blue 250..349, grey 350..449, rows
    // 150..249; turned by 180 degrees: grey 150..249, blue 250..349, red 350..449.
    const QImage& plain = sheets["plain"];
    EXPECT_TRUE(Near(Probe(plain, 200, 200), kGrey, 4)) << Show(Probe(plain, 200, 200));
    EXPECT_TRUE(Near(Probe(plain, 300, 200), kBlue, 4)) << Show(Probe(plain, 300, 200));
    EXPECT_TRUE(Near(Probe(plain, 400, 200), kRed, 4)) << Show(Probe(plain, 400, 200));
    for (auto [x, y] : {std::pair{100, 200}, {500, 200}, {300, 100}, {300, 300}})
        EXPECT_TRUE(Near(Probe(plain, x, y), Rgb{255, 255, 255}, 2)) << x << "," << y;

    // Brightness lifts every channel.
    const Rgb red = Probe(plain, 400, 200), brighterRed = Probe(sheets["brighter"], 400, 200);
    EXPECT_GT(brighterRed.g, red.g + 10) << Show(brighterRed);
    EXPECT_GT(brighterRed.b, red.b + 10) << Show(brighterRed);
    // A balance whose values cancel out still changes a coloured picture ...
    const Rgb balancedRed = Probe(sheets["balanced"], 400, 200);
    EXPECT_FALSE(Near(balancedRed, red, 5)) << Show(balancedRed) << " vs " << Show(red);
    // ... and never a grey one.
    const Rgb balancedGrey = Probe(sheets["balanced"], 200, 200);
    EXPECT_TRUE(Near(balancedGrey, Probe(plain, 200, 200), 2)) << Show(balancedGrey);
}

TEST_F(HalviskJobTest, AutomaticCuttingShrinksTheSheetToThePictures) {
    ASSERT_TRUE(WriteJpeg(Pic("red.jpg"), 100, 100, Uniform(kRed), kSrgb));
    ASSERT_TRUE(WriteJpeg(Pic("blue.jpg"), 100, 100, Uniform(kBlue), kSrgb));
    struct Case {
        const char* name;
        bool cutWidth, cutHeight;
        QSize size;
        QPoint red;  // the red picture's top-left corner on the sheet
    } cases[] = {
        {"cut both", true, true, {200, 100}, {0, 0}},
        {"cut width, centred height", true, false, {200, 400}, {0, 150}},
        {"cut height, centred width", false, true, {600, 100}, {200, 0}},
    };
    for (const Case& c : cases) {
        clsDevice device = ImageDevice(100, 6, 4, folder.OutPath());
        device.Center = true;
        device.WidthAutoCut = c.cutWidth;
        device.HeightAutoCut = c.cutHeight;
        ASSERT_EQ(Run(Layout(device, c.name, {Placed(Pic("red.jpg"), 100, 100, 60, 40, 100, 100),
                                              Placed(Pic("blue.jpg"), 100, 100, 160, 40, 100, 100)})),
                  "")
            << c.name;
        const QImage sheet = ReadSheet(Sheet(c.name));
        ASSERT_FALSE(sheet.isNull()) << c.name;
        EXPECT_EQ(sheet.size(), c.size) << c.name;
        const QPoint red = c.red + QPoint(50, 50), blue = red + QPoint(100, 0);
        EXPECT_TRUE(Near(Probe(sheet, red.x(), red.y()), kRed, 4)) << c.name << Show(Probe(sheet, red.x(), red.y()));
        EXPECT_TRUE(Near(Probe(sheet, blue.x(), blue.y()), kBlue, 4)) << c.name;
    }
}

TEST_F(HalviskJobTest, TheNoteRuleKeepsTheHeadOrTheTailOfALongPath) {
    const std::string folderName = folder.PicPath() + "a-rather-long-folder-name-for-the-note/";
    std::filesystem::create_directories(folderName);
    const std::string pic = folderName + "IMG_0001.jpg";
    ASSERT_TRUE(WriteJpeg(pic, 150, 100, Uniform(kGreen), kSrgb));
    const clsDevice device = ImageDevice(100, 2, 2, folder.OutPath());
    std::map<std::string, QImage> strips;
    for (const std::string hold : {"0", "1"}) {
        const std::string name = "hold" + hold;
        ASSERT_EQ(Run(Layout(device, name, {Placed(pic, 150, 100, 0, 0, 150, 100, false, 1, 30)}), {"--hold", hold}), "");
        const QImage sheet = ReadSheet(Sheet(name));
        ASSERT_FALSE(sheet.isNull());
        strips[hold] = sheet.copy(0, 100, 150, 30);
    }
    // The path does not fit the 150 pixels: the two rules keep different parts of it.
    EXPECT_NE(strips["0"], strips["1"]);
}

// A picture replaced after placing: a copy of the same proportions at another size is fitted
// to its place; one of other proportions (a crop, a turned copy) would be stretched, so the job
// ends naming it with its code and writes no sheet.
TEST_F(HalviskJobTest, AReplacedPictureIsFittedToItsPlaceUnlessItWouldBeStretched) {
    struct Case {
        const char* what;
        int width, height;  // the file saved over red.jpg after placing
        bool turned;        // red.jpg placed turned
        bool output;
    };
    const Case cases[] = {
        {"a larger copy", 250, 100, false, true},
        {"a smaller copy", 50, 20, false, true},
        {"a larger copy, placed turned", 250, 100, true, true},
        {"a crop", 230, 100, false, false},
        {"a portrait in place of a landscape", 100, 250, false, false},
        {"a copy turned on its side, placed turned", 100, 250, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string("fit ") + c.what;
        ASSERT_TRUE(WriteJpeg(Pic("red.jpg"), 100, 40, Uniform(kRed), kSrgb));
        ASSERT_TRUE(WriteJpeg(Pic("blue.jpg"), 100, 40, Uniform(kBlue), kSrgb));
        const clsLayoutDetail red = c.turned ? Placed(Pic("red.jpg"), 100, 40, 0, 0, 40, 100, true)
                                             : Placed(Pic("red.jpg"), 100, 40, 0, 0, 100, 40);
        const int32_t id =
            Layout(ImageDevice(100, 3, 1, folder.OutPath()), name, {red, Placed(Pic("blue.jpg"), 100, 40, 150, 0, 100, 40)});
        // Placed at its pixel size, then replaced before the job runs.
        ASSERT_TRUE(WriteJpeg(Pic("red.jpg"), c.width, c.height, Uniform(kRed), kSrgb));
        const std::string report = Run(id);
        const QImage sheet = ReadSheet(Sheet(name));
        if (!c.output) {
            EXPECT_EQ(report, "SubPic '" + Pic("red.jpg") + "' proportions changed since placing err:" +
                                  std::to_string(kit::KIT_ERR_PROPORTIONS));
            EXPECT_FALSE(std::filesystem::exists(Sheet(name)));
            continue;
        }
        ASSERT_EQ(report, "");
        ASSERT_FALSE(sheet.isNull());
        EXPECT_TRUE(Near(Probe(sheet, 20, 20), kRed, 4)) << Show(Probe(sheet, 20, 20));
        EXPECT_TRUE(Near(Probe(sheet, 200, 20), kBlue, 4)) << Show(Probe(sheet, 200, 20));
        EXPECT_TRUE(Near(Probe(sheet, 120, 20), Rgb{255, 255, 255}, 2)) << Show(Probe(sheet, 120, 20));
        EXPECT_TRUE(Near(Probe(sheet, 20, 80), c.turned ? kRed : Rgb{255, 255, 255}, 4)) << Show(Probe(sheet, 20, 80));
    }
    const auto lines = LogLines(folder.DataPath(), "PicSave.txt");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "         ResizePic"), 3);
}

// Turned and upright pictures of two place sizes and three source sizes, mixed so that each
// needs another decoding scale than the one before it: the kit decodes each one once.
TEST_F(HalviskJobTest, EachPictureOfAMixedLayoutIsDecodedOnce) {
    const struct Source {
        const char* name;
        int width, height;
    } sources[] = {{"wide.jpg", 2400, 1800}, {"tall.jpg", 1800, 2400}, {"panorama.jpg", 3200, 2000}};
    for (const Source& s : sources)
        ASSERT_TRUE(WriteJpeg(Pic(s.name), s.width, s.height, Halves(kSky, kOrange, s.width), kSrgb));
    struct Item {
        int source;
        bool turned;
        int left, top, width, height;  // the place, as turned
    };
    const Item items[] = {
        {0, false, 0, 0, 600, 450},   {0, true, 610, 0, 225, 300},    {1, false, 845, 0, 450, 600},
        {2, true, 1305, 0, 250, 400}, {1, true, 1565, 0, 300, 225},   {2, false, 0, 620, 800, 500},
        {0, true, 810, 620, 450, 600}, {2, false, 1270, 620, 400, 250}, {1, false, 1680, 620, 225, 300},
        {0, false, 1915, 620, 300, 225},
    };
    std::vector<clsLayoutDetail> details;
    for (const Item& i : items) {
        const Source& s = sources[i.source];
        details.push_back(Placed(Pic(s.name), s.width, s.height, i.left, i.top, i.width, i.height, i.turned, 1, 20));
    }
    const int32_t id = Layout(ImageDevice(100, 23, 14, folder.OutPath()), "mixed", details);
    const std::string counts = tmp.file("decodes.txt");
    std::string report;
    {
        const testsupport::ScopedEnv counting("QUORVEL_DECODE_COUNT_FILE", counts);
        report = Run(id);
    }
    ASSERT_EQ(report, "");
    ASSERT_FALSE(ReadSheet(Sheet("mixed")).isNull());
    std::istringstream lines(testsupport::ReadFile(counts));
    uint64_t decodes = 0;
    for (uint64_t n = 0; lines >> n;) decodes += n;  // one line per process that decoded
    EXPECT_EQ(decodes, std::size(items));
}

TEST_F(HalviskJobTest, FailuresEndTheJobWithTheirTextAndWriteNoFile) {
    ASSERT_TRUE(WriteJpeg(Pic("ok.jpg"), 50, 50, Uniform(kRed)));
    // A JPEG cut off in the middle of its picture data.
    std::string bytes = testsupport::ReadFile(Pic("ok.jpg"));
    ASSERT_TRUE(WriteJpeg(Pic("big.jpg"), 400, 400, [](int x, int y) { return Rgb{uint8_t(x), uint8_t(y), 7}; }));
    bytes = testsupport::ReadFile(Pic("big.jpg"));
    ASSERT_TRUE(testsupport::WriteFile(Pic("cut.jpg"), bytes.substr(0, bytes.size() / 3)));
    ASSERT_TRUE(testsupport::WriteFile(Pic("text.jpg"), "this is no picture"));
    const clsDevice device = ImageDevice(100, 2, 1, folder.OutPath());
    auto layoutWith = [&](const std::string& name, const std::string& third) {
        return Layout(device, name, {Placed(Pic("ok.jpg"), 50, 50, 0, 0, 50, 50),
                                     Placed(Pic("ok.jpg"), 50, 50, 50, 0, 50, 50),
                                     Placed(third, 50, 50, 100, 0, 50, 50)});
    };
    struct Case {
        std::string name;
        int32_t id;
        std::string expected;
    };
    const Case cases[] = {
        {"missing", layoutWith("missing", Pic("none.jpg")), "Load subPic " + Pic("none.jpg") + " err:-5"},
        {"cut", layoutWith("cut", Pic("cut.jpg")), "Load subPic " + Pic("cut.jpg") + " err:-9"},
        {"text", layoutWith("text", Pic("text.jpg")), "Load subPic " + Pic("text.jpg") + " err:-7"},
        {"no layout", 99999, "Create Layout Err!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.id), c.expected) << c.name;
        EXPECT_FALSE(std::filesystem::exists(Sheet(c.name))) << c.name;
    }
    const auto r = Drive("Halvisk", folder, cases[0].id, {"--db", folder.DataPath() + "/data/none.mdb"});
    EXPECT_EQ(r.out, "DBLink Err!\n");
}

TEST_F(HalviskJobTest, BadRowsAndNamesAreReportedNotLeftHanging) {
    ASSERT_TRUE(WriteJpeg(Pic("ok.jpg"), 50, 50, Uniform(kRed)));
    const clsDevice device = ImageDevice(100, 2, 1, folder.OutPath());
    auto one = [&](const std::string& name) { return Layout(device, name, {Placed(Pic("ok.jpg"), 50, 50, 0, 0, 50, 50)}); };
    const int32_t escape = one("../escaped");
    const int32_t slash = one("sub/name");
    const int32_t unnamed = one("");
    const int32_t control = one("tab\tname");
    const int32_t badDetail = one("badDetail");
    ASSERT_TRUE(folder.Db().Execute("UPDATE LayoutDetails SET NotesWidth='wide' WHERE LayoutId=?", {badDetail}));
    const int32_t badDevice = one("badDevice");
    ASSERT_TRUE(folder.Db().Execute(
        "UPDATE Devices SET Brightness='much' WHERE DeviceId=(SELECT DeviceId FROM Layouts WHERE LayoutId=?)",
        {badDevice}));
    const int32_t badLayout = one("badLayout");
    ASSERT_TRUE(folder.Db().Execute("UPDATE Layouts SET DeviceDpi=NULL WHERE LayoutId=?", {badLayout}));
    clsDevice noPaper = device;
    noPaper.InchWidth = 0;
    const int32_t empty = Layout(noPaper, "noPaper", {Placed(Pic("ok.jpg"), 50, 50, 0, 0, 50, 50)});

    for (int32_t id : {escape, slash, unnamed, control}) EXPECT_EQ(Run(id), "Output File Name Err!") << id;
    EXPECT_FALSE(std::filesystem::exists(tmp.str() + "/escaped.Jpg"));
    EXPECT_FALSE(std::filesystem::exists(folder.OutPath() + "sub"));
    // A row that cannot be used: the report is the fixed text, the day log says which value.
    auto logged = [&](const std::string& start, const std::string& part) {
        const auto lines = LogLines(folder.DataPath(), "PicSave.txt");
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.rfind(start, 0) == 0 && line.find(part) != std::string::npos;
        });
    };
    const std::string detailReport = Run(badDetail);
    EXPECT_EQ(detailReport.rfind("Mdl:clsLayoutDetails Fun:LoadAllData Err:", 0), 0u);
    EXPECT_TRUE(logged(detailReport, "NotesWidth")) << detailReport;
    EXPECT_EQ(Run(badDevice), "An Unpredictable error occurred on Save!");
    EXPECT_TRUE(logged("13-Devices row", "Brightness"));
    EXPECT_EQ(Run(badLayout), "Create Layout Err!");
    EXPECT_TRUE(logged("Create Layout Err! Layouts row " + std::to_string(badLayout), "DeviceDpi"));
    EXPECT_EQ(Run(empty), "Create EmptyPic Err--4");
    EXPECT_TRUE(std::filesystem::is_empty(folder.OutPath()));
    // An output folder that is gone: the sheet cannot be written, and the code is the save's
    // own, though the device's profile would be embedded after a save.
    const clsDevice gone = ImageDevice(100, 2, 1, folder.OutPath() + "gone/");
    ASSERT_FALSE(gone.Icc.empty());
    EXPECT_EQ(Run(Layout(gone, "gone", {Placed(Pic("ok.jpg"), 50, 50, 0, 0, 50, 50)})),
              "An unexpected error occurred on Save: the sheet cannot be written to the output folder '" +
                  gone.OutPath + "' (No such file or directory) err:" + std::to_string(kit::KIT_ERR_FILE_WRITE));
}

// A failed job's day log ends with the step the job ended at and then the text the job reports,
// each line ended by CR LF: a picture that is gone, a file at the sheet's name, a sheet that
// cannot be written.
TEST_F(HalviskJobTest, TheDayLogEndsAFailedJobWithTheTextItReports) {
    ASSERT_TRUE(WriteJpeg(Pic("ok.jpg"), 50, 50, Uniform(kRed)));
    const clsDevice device = ImageDevice(100, 2, 1, folder.OutPath());
    const clsDevice gone = ImageDevice(100, 2, 1, folder.OutPath() + "gone/");
    const clsLayoutDetail ok = Placed(Pic("ok.jpg"), 50, 50, 0, 0, 50, 50);
    ASSERT_TRUE(testsupport::WriteFile(Sheet("taken"), "the lab's own file"));
    const struct {
        const char* what;
        int32_t id;
        std::string lastStep;
    } cases[] = {
        {"a picture that is gone", Layout(device, "missing", {ok, Placed(Pic("none.jpg"), 50, 50, 50, 0, 50, 50)}),
         "         LoadPic"},
        {"a file at the sheet's name", Layout(device, "taken", {ok}), "1-Ekkolane Config End"},
        {"an output folder that is gone", Layout(gone, "gone", {ok}), "4-SavePaper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string report = Run(c.id);
        ASSERT_NE(report, "");
        std::vector<std::string> expected{c.lastStep};
        std::istringstream reportLines(report);
        for (std::string line; std::getline(reportLines, line);) expected.push_back(line);
        bool crlf = false;
        const auto lines = LogLines(folder.DataPath(), "PicSave.txt", &crlf);
        EXPECT_TRUE(crlf);
        ASSERT_GE(lines.size(), expected.size());
        EXPECT_EQ(std::vector<std::string>(lines.end() - std::ptrdiff_t(expected.size()), lines.end()), expected);
    }
}

// A sheet that finds no room on a full disk ends the job with the code for no room, says so and
// names the folder, and leaves nothing on that disk; with the room it is written.
TEST_F(HalviskJobTest, ASheetWithoutRoomOnTheDiskEndsTheJobWithTheCodeForNoRoom) {
    // Noise, so that the sheet's JPEG is far larger than the disk.
    ASSERT_TRUE(WriteJpeg(Pic("noise.jpg"), 600, 400, [](int x, int y) {
        const uint32_t h = (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u + 12345u);
        return Rgb{uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8)};
    }));
    const int32_t id = Layout(ImageDevice(100, 6, 4, folder.OutPath()), "full",
                              {Placed(Pic("noise.jpg"), 600, 400, 0, 0, 600, 400)});
    constexpr std::uintmax_t kDisk = 64 * 1024;
    // With the room, it is written (first: the small disk alone needs a mount).
    ASSERT_EQ(Run(id), "");
    EXPECT_GT(std::filesystem::file_size(Sheet("full")), kDisk);
    ASSERT_TRUE(std::filesystem::remove(Sheet("full")));
    testsupport::SmallDisk disk(folder.OutPath(), kDisk);
    REQUIRE_MOUNT(disk);
    EXPECT_EQ(Run(id), "An unexpected error occurred on Save: no room left on the disk of the output folder '" +
                           folder.OutPath() + "' err:" + std::to_string(kit::KIT_ERR_NO_MEMORY));
    EXPECT_TRUE(std::filesystem::is_empty(folder.OutPath()));
}

// The worker tells the identity of the sheet it published, as the file stands once published; a
// job whose save fails has published nothing and tells nothing.
TEST_F(HalviskJobTest, TheWorkerTellsWhatItPublishedAndNothingWhenItPublishedNothing) {
    ASSERT_TRUE(WriteJpeg(Pic("ok.jpg"), 50, 50, Uniform(kRed)));
    const clsDevice device = ImageDevice(100, 1, 1, folder.OutPath());
    const int32_t id = Layout(device, "told", {Placed(Pic("ok.jpg"), 50, 50, 0, 0, 50, 50)});
    ASSERT_EQ(Run(id), "");
    EXPECT_EQ(outputs, std::vector<std::string>{PublishedIdentity(Sheet("told"))});

    const clsDevice gone = ImageDevice(100, 1, 1, folder.OutPath() + "gone/");
    EXPECT_TRUE(Run(Layout(gone, "untold", {Placed(Pic("ok.jpg"), 50, 50, 0, 0, 50, 50)}))
                    .ends_with(" err:" + std::to_string(kit::KIT_ERR_FILE_WRITE)));
    EXPECT_TRUE(outputs.empty());
}

// The worker is killed at each call that touches the sheet's path while it publishes a sheet at a
// free name (strace delivers SIGKILL as the call is entered): the output folder then holds nothing,
// or the whole sheet, never a hidden file.
TEST_F(HalviskJobTest, AWorkerKilledAtAnyCallOfPublishingLeavesNothingOrTheWholeSheet) {
    if (!StraceReady()) return;
    ASSERT_TRUE(WriteJpeg(Pic("ok.jpg"), 120, 80, Halves(kRed, kBlue, 120)));
    const clsDevice device = ImageDevice(100, 2, 1, folder.OutPath());
    const int32_t id = Layout(device, "killed", {Placed(Pic("ok.jpg"), 120, 80, 0, 0, 120, 80)});
    const std::string sheet = Sheet("killed");
    int killedAtTheLink = 0;
    for (const char* call : {"openat", "linkat", "renameat2", "rename", "unlinkat", "unlink"}) {
        for (int when = 1; when <= 3; ++when) {
            SCOPED_TRACE(std::string(call) + " #" + std::to_string(when));
            const auto r = RunTraced(id, {"-f", "-qq", "-o", "/dev/null", "-P", sheet, "-e",
                                          "inject=" + std::string(call) + ":signal=KILL:when=" + std::to_string(when)});
            const bool killed = r.exitCode == 2;
            ASSERT_TRUE(killed || r.out == "\n") << r.out << r.err;
            if (killed && std::string(call) == "linkat") ++killedAtTheLink;
            const std::vector<std::string> entries = OutEntries();
            if (entries.empty()) continue;
            EXPECT_EQ(entries, std::vector<std::string>{"killed.Jpg"});
            const QImage published = ReadSheet(sheet);
            EXPECT_EQ(published.width(), 200);
            EXPECT_TRUE(Near(Probe(published, 90, 40), kBlue, 12));
            std::filesystem::remove(sheet);
        }
    }
    // The kill fell on the publishing link itself.
    EXPECT_EQ(killedAtTheLink, 1);
}

// A sheet told as published is on the disk: its content is synchronised before any name is given
// to it, and the output folder after the call that names the sheet, before the worker tells its
// output and before it removes the earlier sheet that an exchange took out. Seen through the real
// worker's system calls (a power cut cannot be made here), on a free name and over its own sheet.
TEST_F(HalviskJobTest, ThePublishedSheetIsOnTheDiskBeforeItIsTold) {
    if (!StraceReady()) return;
    ASSERT_TRUE(WriteJpeg(Pic("ok.jpg"), 120, 80, Halves(kRed, kBlue, 120)));
    const int32_t id = Layout(ImageDevice(100, 2, 1, folder.OutPath()), "synced",
                              {Placed(Pic("ok.jpg"), 120, 80, 0, 0, 120, 80)});
    std::string outFolder = folder.OutPath();
    outFolder.pop_back();
    const std::string sheet = Sheet("synced");
    for (const bool ownSheetThere : {false, true}) {
        SCOPED_TRACE(ownSheetThere ? "over its own sheet" : "a free name");
        const std::string log = tmp.file(ownSheetThere ? "exchange.trace" : "free.trace");
        const auto r = RunTraced(id, {"-f", "-qq", "-y", "-s", "256", "-o", log, "-e",
                                      "trace=fsync,fdatasync,sync_file_range,syncfs,linkat,renameat2,rename,unlink,"
                                      "unlinkat,write,sendmsg,sendto"});
        ASSERT_EQ(r.out, "\n") << r.err;
        const std::size_t output = r.err.find("Output i");
        ASSERT_NE(output, std::string::npos) << r.err;
        // The program keeps what the worker told, and the next job replaces that sheet.
        ASSERT_TRUE(folder.Db().Execute("UPDATE Layouts SET SheetFileId=? WHERE LayoutId=?",
                                        {r.err.substr(output + 7, r.err.find('\n', output) - output - 7), id}));
        // The index of the first line of the trace that matches, of the worker's own calls.
        std::vector<std::string> lines;
        {
            std::istringstream in(testsupport::ReadFile(log));
            for (std::string line; std::getline(in, line);) lines.push_back(line);
        }
        const auto first = [&](const std::function<bool(const std::string&)>& is) {
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (is(lines[i])) return int(i);
            return -1;
        };
        const auto has = [](const std::string& line, std::initializer_list<std::string> parts) {
            for (const std::string& part : parts)
                if (line.find(part) == std::string::npos) return false;
            return true;
        };
        const int fileSynced = first([&](const std::string& l) { return has(l, {"fsync(", "<" + outFolder + "/#"}); });
        const int named = first([&](const std::string& l) {
            return has(l, {ownSheetThere ? "renameat2(" : "linkat(", "\"" + sheet + "\""}) &&
                   (!ownSheetThere || has(l, {"RENAME_EXCHANGE"}));
        });
        const int hiddenNamed = first([&](const std::string& l) { return has(l, {"linkat(", outFolder + "/.qv"}); });
        const int folderSynced = first([&](const std::string& l) { return has(l, {"fsync(", "<" + outFolder + ">)"}); });
        const int told = first([&](const std::string& l) { return has(l, {"Output"}) && !has(l, {"worker-drive"}) &&
                                                                  (has(l, {"write"}) || has(l, {"send"})); });
        const int oldRemoved = first([&](const std::string& l) {
            return (has(l, {"unlink("}) || has(l, {"unlinkat("})) && has(l, {outFolder + "/.qv"});
        });
        const std::string trace = testsupport::ReadFile(log);
        ASSERT_GE(fileSynced, 0) << trace;
        ASSERT_GE(named, 0) << trace;
        ASSERT_GE(folderSynced, 0) << trace;
        ASSERT_GE(told, 0) << trace;
        EXPECT_LT(fileSynced, named) << trace;
        EXPECT_LT(named, folderSynced) << trace;
        EXPECT_LT(folderSynced, told) << trace;
        if (ownSheetThere) {
            // The hidden name the exchange needs comes after the content is on the disk; the earlier
            // sheet goes only once the exchange is.
            ASSERT_GE(hiddenNamed, 0) << trace;
            EXPECT_LT(fileSynced, hiddenNamed) << trace;
            ASSERT_GE(oldRemoved, 0) << trace;
            EXPECT_LT(folderSynced, oldRemoved) << trace;
        } else {
            EXPECT_EQ(hiddenNamed, -1) << trace;
        }
        EXPECT_FALSE(ReadSheet(sheet).isNull());
        EXPECT_EQ(OutEntries(), std::vector<std::string>{"synced.Jpg"});
    }
}

// A worker killed in the instant of an exchange leaves the earlier sheet under a hidden name with
// its station's and layout's mark; the next job of that layout knows it by its bytes and removes it.
// Another station's hidden file of the same layout, another layout's and a lab's file of a like name
// are left.
TEST_F(HalviskJobTest, AHiddenFileAKilledJobLeftIsRemovedByTheNextJobWhereItIsItsOwn) {
    if (!StraceReady()) return;
    ASSERT_TRUE(WriteJpeg(Pic("ok.jpg"), 120, 80, Halves(kRed, kBlue, 120)));
    const clsDevice device = ImageDevice(100, 2, 1, folder.OutPath());
    const int32_t id = Layout(device, "left", {Placed(Pic("ok.jpg"), 120, 80, 0, 0, 120, 80)});
    const int32_t other = Layout(device, "other", {Placed(Pic("ok.jpg"), 120, 80, 0, 0, 120, 80)});
    ASSERT_EQ(Run(id), "");
    ASSERT_EQ(outputs.size(), 1u);
    ASSERT_TRUE(folder.Db().Execute("UPDATE Layouts SET SheetFileId=? WHERE LayoutId=?", {outputs[0], id}));
    const std::string station = StationOf(folder);
    const std::string mark = HiddenStart(station, id);
    const std::string otherLayout = HiddenStart(station, other) + "0123456789";
    const std::string otherStation = HiddenStart(station == "00000000" ? "11111111" : "00000000", id) + "0123456789";
    const std::string labs = ".qv0123456789";
    for (const std::string& name : {otherLayout, otherStation, labs})
        ASSERT_TRUE(testsupport::WriteFile(folder.OutPath() + name, testsupport::ReadFile(Sheet("left"))));
    std::string outFolder = folder.OutPath();
    outFolder.pop_back();
    // Killed as it puts the exchange on the disk, before the earlier sheet is removed.
    const auto r = RunTraced(id, {"-f", "-qq", "-o", "/dev/null", "-P", outFolder, "-e", "inject=fsync:signal=KILL:when=1"});
    ASSERT_EQ(r.exitCode, 2) << r.out << r.err;
    std::vector<std::string> left = OutEntries();
    const auto own = std::find_if(left.begin(), left.end(), [&](const std::string& n) { return n.starts_with(mark); });
    ASSERT_NE(own, left.end()) << ::testing::PrintToString(left);
    EXPECT_FALSE(ReadSheet(folder.OutPath() + *own).isNull());  // the earlier sheet
    left.erase(own);
    std::vector<std::string> kept = {labs, otherStation, otherLayout, "left.Jpg"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
    // The next job of the layout: the sheet at the name is the one the killed job published.
    ASSERT_TRUE(folder.Db().Execute("UPDATE Layouts SET SheetFileId=? WHERE LayoutId=?",
                                    {PublishedIdentity(Sheet("left")), id}));
    EXPECT_EQ(Run(id), "");
    EXPECT_EQ(OutEntries(), kept);
    EXPECT_FALSE(ReadSheet(Sheet("left")).isNull());
}

// A lab's file moved over the sheet's name while the worker holds its new sheet under its hidden
// name is what the exchange takes out; the worker, killed as it exchanges it back, leaves it under
// that hidden name. The next job of the layout brings it back to sight beside the sheet and names
// it; nothing of it is lost.
TEST_F(HalviskJobTest, ALabsFileLeftHiddenByAKilledJobIsBroughtBackAndNamed) {
    if (!StraceReady()) return;
    const int32_t id = LabLayout();
    const std::string hidden = KilledWithALabsFileHidden(id);
    ASSERT_FALSE(hidden.empty());
    const std::string report = Run(id);
    const std::string beside = folder.OutPath() + "lab (kept).Jpg";
    EXPECT_NE(report.find("A file an interrupted job of this layout left hidden beside the output file '" + Sheet("lab") +
                          "' is not known to be this layout's sheet: '" + folder.OutPath() + hidden + "' is kept as '" +
                          beside + "'"),
              std::string::npos)
        << report;
    EXPECT_TRUE(report.ends_with(" err:-22")) << report;
    EXPECT_EQ(testsupport::ReadFile(beside), kLabText);
    EXPECT_EQ(OutEntries(), (std::vector<std::string>{"lab (kept).Jpg", "lab.Jpg"}));
    // Once named, it is left where it is, and the layout goes on as the operator decides.
    EXPECT_EQ(Run(id).find("kept as"), std::string::npos);
    EXPECT_EQ(testsupport::ReadFile(beside), kLabText);
}

// A station's mark is that of its database wherever the database lies: after the data folder is
// moved, the lab's file a killed job left under the layout's hidden name is brought back and named
// by the next job, as without the move.
TEST_F(HalviskJobTest, ALabsFileLeftHiddenIsFoundAfterTheDataFolderMoved) {
    if (!StraceReady()) return;
    const int32_t id = LabLayout();
    const std::string hidden = KilledWithALabsFileHidden(id);
    ASSERT_FALSE(hidden.empty());
    ASSERT_TRUE(hidden.starts_with(HiddenStart(StationOf(folder), id))) << hidden;
    ASSERT_TRUE(folder.MoveDataTo(tmp.file("moved/Quorvel")));
    ExpectBroughtBackAndNamed(id, hidden);
}

// Where the station's mark changes with the upgrade of an earlier version's database, what a killed
// job left under the mark that version gave (its database's path) is found under the earlier mark
// the upgrade recorded: of unknown origin there, it stays where it is, and the next job names it with
// its full path and size.
TEST_F(HalviskJobTest, ALabsFileLeftHiddenIsFoundAfterTheUpgradeOfTheStationsMark) {
    if (!StraceReady()) return;
    ASSERT_TRUE(folder.Db().Execute("DROP TABLE DatabaseIdentity") && folder.Db().Execute("DROP TABLE StationMarks"));
    const std::string pathMark = PathStationMark(Station::ThisMachine(), folder.DbFile());
    ASSERT_EQ(StationOf(folder), pathMark);
    const int32_t id = LabLayout();
    const std::string hidden = KilledWithALabsFileHidden(id);
    ASSERT_FALSE(hidden.empty());
    ASSERT_TRUE(hidden.starts_with(HiddenStart(pathMark, id))) << hidden;
    std::string why;
    ASSERT_TRUE(RecordStationMark(folder.Db(), why)) << why;  // as the program's next start does
    ASSERT_NE(StationOf(folder), pathMark);
    const std::string report = Run(id);
    const std::string named = "'" + folder.OutPath() + hidden + "' (" + std::to_string(std::string(kLabText).size()) +
                              " bytes); look at it and move it away, or remove it";
    EXPECT_EQ(report, "");
    EXPECT_EQ(notices.size(), 1u);
    for (const std::string& notice : notices) EXPECT_NE(notice.find(named), std::string::npos) << notice;
    EXPECT_EQ(testsupport::ReadFile(folder.OutPath() + hidden), kLabText);
    EXPECT_EQ(OutEntries(), (std::vector<std::string>{hidden, "lab.Jpg"}));
}

// Two stations, each with a database of its own whose layouts have the same ids, output into one
// shared folder: one station's job, while the other's holds its new sheet under its hidden name for
// the exchange, leaves that file alone; both finish, each sheet at its name.
TEST_F(HalviskJobTest, TwoStationsSharingAnOutputFolderLeaveEachOthersJobsWhole) {
    if (!StraceReady()) return;
    testsupport::TempDir otherTmp;
    DataFolder otherStation{otherTmp.str()};
    ASSERT_TRUE(otherStation.Ok());
    ASSERT_TRUE(WriteJpeg(Pic("ok.jpg"), 120, 80, Halves(kRed, kBlue, 120)));
    const int32_t id = Layout(ImageDevice(100, 2, 1, folder.OutPath()), "first",
                              {Placed(Pic("ok.jpg"), 120, 80, 0, 0, 120, 80)});
    const clsDevice device = ImageDevice(100, 2, 1, folder.OutPath());
    const int32_t otherId = otherStation.AddLayout(LayoutOf(otherStation.AddDevice(device), device, "second"));
    ASSERT_EQ(otherId, id);
    ASSERT_TRUE(otherStation.AddDetail(otherId, Placed(Pic("ok.jpg"), 120, 80, 0, 0, 120, 80)));
    ASSERT_NE(StationOf(otherStation), StationOf(folder));
    ASSERT_EQ(Run(id), "");
    ASSERT_EQ(outputs.size(), 1u);
    ASSERT_TRUE(folder.Db().Execute("UPDATE Layouts SET SheetFileId=? WHERE LayoutId=?", {outputs[0], id}));
    const std::string mark = HiddenStart(StationOf(folder), id);
    // Stopped at the exchange, its new sheet under its hidden name, until the other station's job is done.
    const std::string log = tmp.file("strace.log");
    auto traced = std::async(std::launch::async, [&] {
        return RunTraced(id, {"-f", "-q", "-o", log, "-e", "trace=renameat2", "-e", "inject=renameat2:signal=STOP:when=1"});
    });
    std::string second = "<not run>";
    const auto firstHolds = [&] {
        const std::vector<std::string> names = OutEntries();
        return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.starts_with(mark); });
    };
    pid_t stopped = 0;
    const bool held = Eventually([&] { return (stopped = StoppedIn(log)) > 0; }) && firstHolds();
    bool ranDuringTheHold = false;
    if (held) {
        const auto r = Drive("Halvisk", otherStation, otherId);
        second = r.out.empty() ? "<no report>" : r.out.substr(0, r.out.size() - 1);
        // The race the test is about: the first station's job still held its hidden name.
        ranDuringTheHold = firstHolds() && traced.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    }
    if (stopped > 0) ::kill(stopped, SIGCONT);
    const auto first = traced.get();
    ASSERT_TRUE(held) << first.err;
    EXPECT_TRUE(ranDuringTheHold) << testsupport::ReadFile(log);
    EXPECT_EQ(first.out, "\n") << first.err;
    EXPECT_EQ(second, "");
    EXPECT_EQ(OutEntries(), (std::vector<std::string>{"first.Jpg", "second.Jpg"}));
    EXPECT_FALSE(ReadSheet(Sheet("first")).isNull());
    EXPECT_FALSE(ReadSheet(Sheet("second")).isNull());
}

// The worker writes every name the workbench lets an image-file layout have, and refuses the
// names it refuses.
TEST_F(HalviskJobTest, NamesFollowTheWorkbenchRule) {
    ASSERT_TRUE(WriteJpeg(Pic("ok.jpg"), 50, 50, Uniform(kRed)));
    const clsDevice device = ImageDevice(100, 1, 1, folder.OutPath());
    auto one = [&](const std::string& name) { return Layout(device, name, {Placed(Pic("ok.jpg"), 50, 50, 0, 0, 50, 50)}); };
    for (const std::string name : {"a..b", "..x", "x..", "..."}) {
        EXPECT_EQ(Run(one(name)), "") << name;
        EXPECT_TRUE(std::filesystem::is_regular_file(Sheet(name))) << name;
    }
    for (const std::string name : {"a\\b", ".", ".."}) {
        EXPECT_EQ(Run(one(name)), "Output File Name Err!") << name;
        EXPECT_FALSE(std::filesystem::exists(Sheet(name))) << name;
    }
}

// An output folder stored without its final "/" still gets the sheet inside it.
TEST_F(HalviskJobTest, AnOutputFolderWithoutItsSeparatorGetsTheSheetInside) {
    ASSERT_TRUE(WriteJpeg(Pic("ok.jpg"), 50, 50, Uniform(kRed)));
    std::string out = folder.OutPath();
    out.pop_back();
    ASSERT_EQ(Run(Layout(ImageDevice(100, 1, 1, out), "inside", {Placed(Pic("ok.jpg"), 50, 50, 0, 0, 50, 50)})), "");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.OutPath() + "inside.Jpg"));
    EXPECT_FALSE(std::filesystem::exists(out + "inside.Jpg"));
}

// A device profile that cannot be read or embedded ends the job with its code and reason, and
// no sheet is written: a sheet of the device is never saved without its profile.
TEST_F(HalviskJobTest, ADeviceProfileThatCannotBeUsedEndsTheJobWithoutASheet) {
    ASSERT_TRUE(WriteJpeg(Pic("ok.jpg"), 50, 50, Uniform(kRed), kSrgb));
    const std::string fifo = tmp.file("fifo.icc");
    ASSERT_TRUE(testsupport::MakeFifo(fifo));
    const testsupport::ProfileFiles files(tmp);
    ASSERT_TRUE(files.ok);
    struct Case {
        std::string name, profile, reason;
    };
    const Case cases[] = {
        {"missing", tmp.file("missing.icc"), "is missing"},
        {"grey", "/usr/share/color/icc/Gray.icc", "is not an RGB profile"},
        {"fifo", fifo, "cannot be read"},
        {"longer", files.longer, "cannot be embedded in a JPEG file"},
    };
    for (const Case& c : cases) {
        clsDevice device = ImageDevice(100, 1, 1, folder.OutPath());
        device.Icc = c.profile;
        EXPECT_EQ(Run(Layout(device, c.name, {Placed(Pic("ok.jpg"), 50, 50, 0, 0, 50, 50)})),
                  "Device ICC profile '" + c.profile + "' " + c.reason + " err:" +
                      std::to_string(kit::KIT_ERR_DEVICE_PROFILE));
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.OutPath()));
}

// Canvases and places obey the kit's size limits: beyond them the job ends with the kit's
// code instead of taking gigabytes.
TEST_F(HalviskJobTest, SizesBeyondTheKitsLimitEndTheJobWithItsCode) {
    ASSERT_TRUE(WriteJpeg(Pic("ok.jpg"), 50, 50, Uniform(kRed)));
    const std::string tooLarge = std::to_string(kit::KIT_ERR_IMAGE_TOO_LARGE);
    // A sheet of 600 x 600 inches at 100 dpi, and a picture scaled to 60000 x 60000 pixels.
    EXPECT_EQ(Run(Layout(ImageDevice(100, 600, 600, folder.OutPath()), "huge sheet",
                         {Placed(Pic("ok.jpg"), 50, 50, 0, 0, 50, 50)})),
              "Create EmptyPic: the sheet of 60000 x 60000 pixels (3600 MP) is above the 120 MP the work mode \"In "
              "memory\" holds err:" +
                  tooLarge);
    EXPECT_EQ(Run(Layout(ImageDevice(100, 2, 2, folder.OutPath()), "huge place",
                         {Placed(Pic("ok.jpg"), 50, 50, 0, 0, 60000, 60000, false, 0, 0, 1)})),
              "SubPic '" + Pic("ok.jpg") +
                  "' Margin calculation: the picture of 50 x 50 pixels is 60000 x 60000 pixels (3600 MP) at the "
                  "device's 100 dpi, above the 120 MP a picture can have err:" +
                  tooLarge);
    EXPECT_TRUE(std::filesystem::is_empty(folder.OutPath()));
}

// A picture placed by its size whose resolution makes it larger at the device's resolution than
// a picture can be names its size there, the limit and its own size and resolution. A picture is
// sized in memory in either work mode, so the text names no mode, and the job ends before the
// sheet is made or any picture decoded.
TEST_F(HalviskJobTest, APictureTooLargeAtTheDevicesResolutionNamesItsSizeTheLimitAndItsResolution) {
    ASSERT_TRUE(WriteJpeg(Pic("ok.jpg"), 50, 50, Uniform(kRed)));
    const std::vector<std::string> onDisk{"--work-model", "1", "--work-disk", tmp.str()};
    const std::string above = " at the device's 300 dpi, above the ";
    struct Case {
        const char* name;
        int fileWidth, fileHeight;
        bool turned;
        int width, height;  // the place at 300 dpi, as turned
        int code;
        std::string why;
    };
    const Case cases[] = {
        {"low.jpg", 400, 600, false, 12000, 18000, kit::KIT_ERR_IMAGE_TOO_LARGE,
         "the picture of 400 x 600 pixels at 10 dpi is 12000 x 18000 pixels (216 MP)" + above + "120 MP a picture can have"},
        {"turned.jpg", 600, 400, true, 12000, 18000, kit::KIT_ERR_IMAGE_TOO_LARGE,
         "the picture of 600 x 400 pixels at 10 dpi is 12000 x 18000 pixels (216 MP)" + above + "120 MP a picture can have"},
        {"strip.jpg", 20, 2200, false, 600, 66000, kit::KIT_ERR_INV_PARAMETER,
         "the picture of 20 x 2200 pixels at 10 dpi is 600 x 66000 pixels (40 MP)" + above + "65500 pixels a side can have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteJpeg(Pic(c.name), c.fileWidth, c.fileHeight, Uniform(kBlue), "", 10));
        const int32_t id = Layout(ImageDevice(300, 2, 2, folder.OutPath()), c.name,
                                  {Placed(Pic("ok.jpg"), 50, 50, 0, 0, 50, 50),
                                   Placed(Pic(c.name), c.fileWidth, c.fileHeight, 60, 0, c.width, c.height, c.turned, 0, 0, 1)});
        const std::string expected =
            "SubPic '" + Pic(c.name) + "' Margin calculation: " + c.why + " err:" + std::to_string(c.code);
        EXPECT_EQ(Run(id), expected);
        EXPECT_EQ(Run(id, onDisk), expected);
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.OutPath()));
    for (const std::string& line : LogLines(folder.DataPath(), "PicSave.txt")) {
        EXPECT_EQ(line.find("CreatePaper"), std::string::npos) << line;
        EXPECT_EQ(line.find("LoadPic"), std::string::npos) << line;
    }
}

// A sheet above what the work mode holds names the limit, and the work mode that holds it when
// there is one: a 40 x 40 inch sheet at 300 dpi is made on disk, not in memory.
TEST_F(HalviskJobTest, ASheetTooLargeForTheWorkModeNamesTheLimitAndTheModeThatHoldsIt) {
    ASSERT_TRUE(WriteJpeg(Pic("ok.jpg"), 50, 50, Uniform(kRed)));
    const std::vector<std::string> onDisk{"--work-model", "1", "--work-disk", tmp.str()};
    const std::string tooLarge = " err:" + std::to_string(kit::KIT_ERR_IMAGE_TOO_LARGE);
    EXPECT_EQ(Run(Layout(ImageDevice(300, 40, 40, folder.OutPath()), "roll", {Placed(Pic("ok.jpg"), 50, 50, 0, 0, 50, 50)})),
              "Create EmptyPic: the sheet of 12000 x 12000 pixels (144 MP) is above the 120 MP the work mode \"In "
              "memory\" holds; the work mode \"On disk\" (Settings > System settings) holds up to 480 MP" +
                  tooLarge);
    EXPECT_EQ(Run(Layout(ImageDevice(100, 600, 600, folder.OutPath()), "huge",
                         {Placed(Pic("ok.jpg"), 50, 50, 0, 0, 50, 50)}),
                  onDisk),
              "Create EmptyPic: the sheet of 60000 x 60000 pixels (3600 MP) is above the 480 MP the work mode \"On "
              "disk\" holds" +
                  tooLarge);
    EXPECT_TRUE(std::filesystem::is_empty(folder.OutPath()));
}

// The worker replaces at its sheet's path only what the layout keeps the identity of: its own
// sheet, or the file the operator agreed to replace. Anything else there (a file copied there after
// storing, a link, a folder, the agreed file changed since) ends the job before anything is composed,
// kept as it was. The path is the name without the blanks around it.
TEST_F(HalviskJobTest, TheSheetsPathIsReplacedOnlyWhereTheLayoutKeepsWhatStandsThere) {
    ASSERT_TRUE(WriteJpeg(Pic("ok.jpg"), 50, 50, Uniform(kRed)));
    const clsDevice device = ImageDevice(100, 1, 1, folder.OutPath());
    const std::string labFile = "the lab's own file";
    auto keep = [&](int32_t id, const std::string& identity) {
        ASSERT_TRUE(folder.Db().Execute("UPDATE Layouts SET SheetFileId=? WHERE LayoutId=?", {identity, id}));
    };
    struct Case {
        const char* name;  // stored as it stands; the sheet is <name trimmed>.Jpg
        std::function<void(const std::string& sheet, int32_t id)> before;
        const char* refused;  // "" written
    };
    const Case cases[] = {
        {"free", [](const std::string&, int32_t) {}, ""},
        {"blanks  ", [](const std::string&, int32_t) {}, ""},
        {"copied after storing", [&](const std::string& s, int32_t) { ASSERT_TRUE(testsupport::WriteFile(s, labFile)); },
         "was not written by this layout"},
        {"agreed", [&](const std::string& s, int32_t id) {
             ASSERT_TRUE(testsupport::WriteFile(s, labFile));
             keep(id, SheetFile::IdentityOf(s));
         }, ""},
        {"agreed, changed since", [&](const std::string& s, int32_t id) {
             ASSERT_TRUE(testsupport::WriteFile(s, labFile));
             keep(id, SheetFile::IdentityOf(s));
             ASSERT_TRUE(testsupport::WriteFile(s, labFile + ", longer now"));
         }, "has changed since this layout last saw it"},
        {"a link", [&](const std::string& s, int32_t) {
             ASSERT_TRUE(testsupport::WriteFile(tmp.file("target"), labFile));
             ASSERT_EQ(::symlink(tmp.file("target").c_str(), s.c_str()), 0);
         }, "was not written by this layout"},
        {"a folder", [](const std::string& s, int32_t) { ASSERT_TRUE(std::filesystem::create_directory(s)); },
         "is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t id = Layout(device, c.name, {Placed(Pic("ok.jpg"), 50, 50, 0, 0, 50, 50)});
        const std::string sheet = Sheet(TrimBlanks(c.name));
        c.before(sheet, id);
        const std::string before = std::filesystem::is_regular_file(sheet) ? testsupport::ReadFile(sheet) : "";
        const std::string report = Run(id);
        if (!*c.refused) {
            EXPECT_EQ(report, "");
            EXPECT_FALSE(ReadSheet(sheet).isNull());
            continue;
        }
        EXPECT_EQ(report, "Output file '" + sheet + "' " + c.refused +
                              (std::string(c.refused) == "was not written by this layout" ? kMoveOrReplace : "") +
                              " err:" + std::to_string(kit::KIT_ERR_SHEET_FILE_TAKEN));
        if (std::filesystem::is_regular_file(sheet)) {
            EXPECT_EQ(testsupport::ReadFile(sheet), before);
        }
    }
    EXPECT_EQ(testsupport::ReadFile(tmp.file("target")), labFile);
    EXPECT_TRUE(std::filesystem::is_symlink(Sheet("a link")));
    EXPECT_TRUE(std::filesystem::is_directory(Sheet("a folder")));
    EXPECT_FALSE(std::filesystem::exists(Sheet("blanks  ")));

    // The layout's own sheet, as the program keeps it when the job has finished, is replaced by the
    // next job; the sheet a job wrote is no file of another layout's.
    const int32_t own = Layout(device, "own", {Placed(Pic("ok.jpg"), 50, 50, 0, 0, 50, 50)});
    ASSERT_EQ(Run(own), "");
    keep(own, SheetFile::IdentityOf(Sheet("own")));
    ASSERT_EQ(Run(own), "");
    const int32_t other = Layout(device, "own", {Placed(Pic("ok.jpg"), 50, 50, 0, 0, 50, 50)});
    EXPECT_EQ(Run(other), "Output file '" + Sheet("own") + "' was not written by this layout" + kMoveOrReplace +
                              " err:" + std::to_string(kit::KIT_ERR_SHEET_FILE_TAKEN));
}

// Only a damaged or hand-made database holds a layout without pictures: no blank sheet is made
// of it, in memory or in a work file.
TEST_F(HalviskJobTest, AnEmptyLayoutIsRefusedWithItsCodeAndWritesNoSheet) {
    const clsDevice device = ImageDevice(50, 4, 2, folder.OutPath());
    const std::string refused = "Layout has no pictures err:" + std::to_string(kit::KIT_ERR_EMPTY_LAYOUT);
    EXPECT_EQ(Run(Layout(device, "empty", {})), refused);
    EXPECT_EQ(Run(Layout(device, "empty on disk", {}), {"--work-model", "1", "--work-disk", tmp.str()}), refused);
    EXPECT_TRUE(std::filesystem::is_empty(folder.OutPath()));
}
