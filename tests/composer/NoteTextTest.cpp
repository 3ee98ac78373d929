// The note line inside its strip: whole (descenders, brackets, underscores), centred in the band
// inside the frame with white rows between the frame and the ink, at the strip sizes an operator
// can choose.
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

#include <gtest/gtest.h>

#include "Libraries.h"
#include "SheetFixture.h"
#include "Sheets.h"

using namespace composertest;
using kittest::At;

namespace {

// A note as the workers make it: the corner mark (taller than the font's ascent in some
// fonts), a file name with an underscore, descenders, brackets and an accented capital.
const char* const kText = "\xE2\x94\x94IMG_0412.JPG [gjpqy \xC3\x81g]";  // "└IMG_0412.JPG [gjpqy Ág]"
const char* const kBeforeUnderscore = "\xE2\x94\x94IMG";
constexpr int kLength = 4000;  // the strip's length: longer than the line at every size
constexpr int kPictureSide = 8;
constexpr int kMargin = 2;  // white rows between each frame line and the ink

// The font a strip draws with: the named family, or sans-serif when it is not installed.
QFont NoteFont(const QString& family, int pixelSize) {
    QFont font;
    if (QFontDatabase::hasFamily(family)) {
        font.setFamily(family);
    } else {
        font.setFamily(QStringLiteral("sans-serif"));
        font.setStyleHint(QFont::SansSerif);
    }
    font.setWeight(QFont::Normal);
    font.setPixelSize(pixelSize);
    return font;
}

double LineHeight(const QString& family, int pixelSize) {
    const QFontMetricsF m(NoteFont(family, pixelSize));
    return m.ascent() + m.descent();
}

int Darkest(kittest::Bgr p) { return std::min({p.b, p.g, p.r}); }
bool Ink(kittest::Bgr p) { return Darkest(p) < 160; }
// White as the sheet's JPEG at its finest keeps white beside a black frame line.
bool Blank(kittest::Bgr p) { return Darkest(p) >= 232; }

// Where the middle of the underscore lies from the start of the line.
double UnderscoreMiddle(const QFontMetricsF& m) {
    return m.horizontalAdvance(QString::fromUtf8(kBeforeUnderscore)) + m.horizontalAdvance(QStringLiteral("_")) / 2;
}

struct InkBox {
    int top = -1, bottom = -1, left = -1, right = -1;
    bool Empty() const { return top < 0; }
    int Height() const { return bottom - top + 1; }
};

// The pixels of rows [y0, y1) and columns [x0, x1) for which inked(pixel(x, y)) holds.
InkBox FindInk(int x0, int x1, int y0, int y1, const std::function<kittest::Bgr(int, int)>& pixel,
               const std::function<bool(kittest::Bgr)>& inked = Ink) {
    InkBox box;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (!inked(pixel(x, y))) continue;
            if (box.Empty()) box = {y, y, x, x};
            box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
            box.left = std::min(box.left, x), box.right = std::max(box.right, x);
        }
    return box;
}

// The line drawn unclipped on a canvas with room around it, its baseline on a whole row: its
// dark ink, every pixel it touches at all, and where its underscore lies. Kept per size.
struct Unclipped {
    InkBox dark, touched;
    int baseline = 0;
    int underscore = -1;  // the lowest dark row of the column through the underscore's middle
};
const Unclipped& DrawUnclipped(const QString& family, int pixelSize) {
    static std::map<std::pair<QString, int>, Unclipped> drawn;
    const auto found = drawn.find({family, pixelSize});
    if (found != drawn.end()) return found->second;
    Unclipped u;
    const QFont font = NoteFont(family, pixelSize);
    const QFontMetricsF m(font);
    const QString text = QString::fromUtf8(kText);
    const int left = pixelSize + 2;
    QImage canvas(int(m.horizontalAdvance(text)) + 2 * left, pixelSize * 4 + 8, QImage::Format_RGB888);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::black);
        painter.setFont(font);
        u.baseline = pixelSize * 2;
        painter.drawText(QPointF(left, u.baseline), text);
    }
    auto pixel = [&](int x, int y) {
        const uchar* p = canvas.constScanLine(y) + 3 * x;
        return kittest::Bgr{p[2], p[1], p[0]};
    };
    u.dark = FindInk(0, canvas.width(), 0, canvas.height(), pixel);
    u.touched = FindInk(0, canvas.width(), 0, canvas.height(), pixel, [](kittest::Bgr p) { return Darkest(p) < 255; });
    const int x = int(std::lround(left + UnderscoreMiddle(m)));
    for (int y = canvas.height() - 1; y >= 0 && u.underscore < 0; --y)
        if (Ink(pixel(x, y))) u.underscore = y;
    return drawn.emplace(std::make_pair(family, pixelSize), u).first->second;
}

// The size a strip of this thickness draws at: the largest up to fontSize whose line (ascent
// plus descent) and ink both fit the band inside the frame less the white rows; 0 when none.
int SizeInStrip(const QString& family, int thickness, int fontSize) {
    const int room = thickness - 1 - 2 * kMargin;
    for (int size = fontSize; size > 0; --size) {
        if (LineHeight(family, size) > room) continue;
        const Unclipped& line = DrawUnclipped(family, size);
        if (line.touched.Empty() || line.touched.Height() <= room) return size;
    }
    return 0;
}

// The font sizes that reach the library with a strip of thickness t: five pixels less from
// the sheet image's worker; from the print worker, both scaled from the layout to the
// printer, which leaves five layout pixels: 10 printer pixels at twice the layout's
// resolution, 2 at a third of it.
struct FontSizes {
    const char* what;
    int less;
};
const FontSizes kFontSizes[] = {{"as laid out", 5}, {"printed at twice the resolution", 10},
                                {"printed at a third of the resolution", 2}};

class NoteText : public PlainSheet, public testing::WithParamInterface<const char*> {};

}  // namespace

// Every note strip thickness of 1 to 10 mm at 100, 300 and 600 dpi, below and beside a picture,
// with the font sizes both libraries are given: two white rows inside each frame line, the
// underscore apart from the frame, and the line whole, at its largest size and centred.
TEST_P(NoteText, TheWholeLineLiesInsideTheBandAtEveryStripSize) {
    const QString family = QString::fromUtf8(GetParam());
    const std::string along = WriteFlatPng(dir, "along.png", kLength, kPictureSide, {150, 150, 150});
    const std::string up = WriteFlatPng(dir, "up.png", kPictureSide, kLength, {150, 150, 150});
    for (const FontSizes& fonts : kFontSizes)
        for (const int dpi : {100, 300, 600})
            for (const bool vertical : {false, true}) {
                std::vector<int> thicknesses;
                for (int mm = 1; mm <= 10; ++mm) thicknesses.push_back(int(std::lround(mm * dpi / 25.4)));
                // The pictures side by side across the sheet, each with its strip.
                std::vector<int> at;
                int across = 0;
                for (int t : thicknesses) {
                    at.push_back(across);
                    across += kPictureSide + t + 4;
                }
                ASSERT_EQ(vertical ? e.CreateBitmap(across, kLength, dpi, 24) : e.CreateBitmap(kLength, across, dpi, 24),
                          -1);
                for (size_t i = 0; i < thicknesses.size(); ++i) {
                    ASSERT_EQ(e.Load(vertical ? up : along), -1);
                    ASSERT_EQ(vertical ? e.CombineBitmap(at[i], 0, -1, 0) : e.CombineBitmap(0, at[i], -1, 0), -1);
                    ASSERT_EQ(e.AddCommentText(thicknesses[i], thicknesses[i] - fonts.less, GetParam(), kText,
                                               vertical ? -1 : 0, 0),
                              -1);
                }
                const std::string out = dir.file("notes.jpg");
                ASSERT_EQ(e.SaveBitmap(out.c_str(), 0, 10), -1);
                const kit::KitBitmap sheet = ReadSheet(out);
                e.FreeCreateBitmap();
                for (size_t i = 0; i < thicknesses.size(); ++i) {
                    const int t = thicknesses[i], fontSize = t - fonts.less;
                    SCOPED_TRACE(testing::Message() << fonts.what << ", " << dpi << " dpi, strip " << t << ", font "
                                                    << fontSize << (vertical ? ", beside" : ", below"));
                    // The strip's own coordinates: u along it, v across it (0 and t are its frame).
                    const int s0 = at[i] + kPictureSide - 1;
                    auto strip = [&](int u, int v) {
                        return vertical ? At(sheet, s0 + v, kLength - 1 - u) : At(sheet, u, s0 + v);
                    };
                    ASSERT_TRUE(Ink(strip(kLength / 2, 0)) && Ink(strip(kLength / 2, t))) << "the frame";
                    for (const int v : {1, 2, t - 2, t - 1}) {
                        if (v <= 0 || v >= t) continue;
                        const InkBox near = FindInk(1, kLength - 1, v, v + 1, strip, [](kittest::Bgr p) { return !Blank(p); });
                        EXPECT_TRUE(near.Empty()) << "ink in row " << v << " beside the frame, at " << near.left;
                    }
                    const InkBox ink = FindInk(3, kLength - 3, 1, t, strip);
                    const int size = SizeInStrip(family, t, fontSize);
                    if (size <= 0) {
                        EXPECT_TRUE(ink.Empty()) << "no line fits";
                        continue;
                    }
                    const Unclipped& whole = DrawUnclipped(family, size);
                    ASSERT_FALSE(ink.Empty());
                    ASSERT_FALSE(whole.dark.Empty());
                    // Not cut and not smaller: as tall and as wide as the unclipped line (the
                    // faint lines of the smallest sizes within a pixel more).
                    const int tolerance = size < 6 ? 2 : 1;
                    EXPECT_NEAR(ink.Height(), whole.dark.Height(), tolerance) << "size " << size;
                    EXPECT_NEAR(ink.right - ink.left, whole.dark.right - whole.dark.left, tolerance) << "size " << size;
                    // Centred: with the line (ascent plus descent) in the middle of the band, the
                    // white above and below the ink differ as the ink lies in the line; moved
                    // away from a frame, by less.
                    const QFontMetricsF m(NoteFont(family, size));
                    const double inLine = (whole.dark.top - (whole.baseline - m.ascent())) -
                                          (whole.baseline + m.descent() - (whole.dark.bottom + 1));
                    const int above = ink.top - 1, below = t - 1 - ink.bottom;
                    EXPECT_LE(std::abs(above - below), std::abs(inLine) + 2) << above << " rows above, " << below << " below";
                    if (size < 6) continue;  // smaller underscores are too faint to tell
                    // The underscore is drawn, and white rows keep it apart from the frame.
                    const int u = int(std::lround((kLength - m.horizontalAdvance(QString::fromUtf8(kText))) / 2 +
                                                  UnderscoreMiddle(m)));
                    int white = 0;
                    while (white < t - 1 && Blank(strip(u, t - 1 - white))) ++white;
                    EXPECT_GE(white, kMargin) << "white rows between the underscore and the frame, at " << u;
                    int lowest = t - 1;
                    while (lowest > 0 && !Ink(strip(u, lowest))) --lowest;
                    EXPECT_NEAR(ink.bottom - lowest, whole.dark.bottom - whole.underscore, 1) << "the underscore, at " << u;
                }
            }
}

// The program's note fonts: "Tahoma", not installed here and drawn in sans-serif, and the
// family the workers draw language 1's notes in, whose line is taller for its size.
INSTANTIATE_TEST_SUITE_P(Fonts, NoteText, testing::Values("Tahoma", "Noto Sans CJK SC"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return info.index == 0 ? std::string("Tahoma") : std::string("NotoSansCJK");
                         });
