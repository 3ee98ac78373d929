// The workbench as its operator sees it, with the delivered texts, kept for people to look at
// when asked (QUORVEL_SCREENS).

#include "WorkbenchFixture.h"
#include "core/clsLanguage.h"
#include "support/Screens.h"

namespace wbtest {
namespace {

class Screens : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        ASSERT_TRUE(gLanguage().LoadLanguage(testdb::ProgramFolder() + "/Language.ini"));
    }
    // A photo with a colour gradient, so that turned pictures show which way they lie.
    void Gradient(const std::string& name, int w, int h, jobfixture::Rgb from, jobfixture::Rgb to) {
        const std::string path = folder.PicPath() + name;
        ASSERT_TRUE(jobfixture::WriteJpeg(
            path, w, h,
            [=](int x, int y) {
                const double t = (static_cast<double>(x) / w + static_cast<double>(y) / h) / 2;
                auto mix = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (b - a) * t); };
                return jobfixture::Rgb{mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b)};
            },
            jobfixture::kSrgb, 100));
    }
};

TEST_F(Screens, WorkbenchWithAPlacedSheet) {
    mdlMain::gPicNotesLocation = 1;
    Gradient("beach.jpg", 300, 200, {250, 210, 120}, {40, 120, 200});
    Gradient("forest.jpg", 200, 300, {30, 90, 40}, {170, 220, 120});
    Gradient("sunset.jpg", 240, 160, {250, 120, 40}, {120, 30, 90});
    Gradient("snow.jpg", 180, 180, {230, 240, 250}, {120, 150, 190});
    const int32_t device = AddDevice(100, 8, 10);
    LoadMain();
    frmTypesetingNew& w = OpenOnFolder(device);
    Type(w, "txtCopyNum", "2");
    for (const char* photo : {"beach.jpg", "forest.jpg", "sunset.jpg"}) DoubleClick(w, photo);
    Click(w, "snow.jpg");
    DoubleClick(w, "snow.jpg", Qt::ControlModifier);
    ASSERT_EQ(w.PbPaper()->PicNum(), 8);
    // One picture selected on the sheet, one thumbnail selected in the browser.
    const auto& pics = w.PbPaper()->Pics();
    const cRect f = std::next(pics.begin())->second->Frame();
    QTest::mouseClick(w.PbPaper(), Qt::LeftButton, Qt::NoModifier,
                      w.PbPaper()->SheetTransform().map(QPointF(f.Left() + f.Width() / 2.0, f.Top() + 20)).toPoint());
    Click(w, "snow.jpg");

    const QImage shot = w.grab().toImage();
    EXPECT_EQ(shot.size(), w.size());
    testsupport::KeepScreen(w, "workbench-window");
    // The sheet shows the first picture's colours where it was placed.
    const QPoint inFirst = w.PbPaper()->mapTo(&w, w.PbPaper()->SheetTransform().map(QPointF(5, 5)).toPoint());
    const QColor c = shot.pixelColor(inFirst);
    EXPECT_NE(c, QColor(Qt::white)) << c.name().toStdString();
    EXPECT_TRUE(messages.size() == 4u) << ::testing::PrintToString(messages);  // the copies questions
}

TEST_F(Screens, WorkbenchWithARoll) {
    for (int i = 1; i <= 24; ++i)
        Gradient("p" + std::to_string(i) + ".jpg", 150 + 10 * (i % 5), 100 + 15 * (i % 4),
                 {static_cast<uint8_t>(20 * i % 255), 120, 200}, {250, static_cast<uint8_t>(9 * i % 255), 60});
    const int32_t device = AddDevice(100, 12, 40);
    LoadMain();
    frmTypesetingNew& w = OpenOnFolder(device);
    for (int i = 1; i <= 24; ++i) DoubleClick(w, "p" + std::to_string(i) + ".jpg");
    EXPECT_EQ(w.PbPaper()->PicNum(), 24);
    testsupport::KeepScreen(w, "workbench-roll");
}

}  // namespace
}  // namespace wbtest
