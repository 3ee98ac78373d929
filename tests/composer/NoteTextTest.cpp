// The note line inside its strip: whole (descenders, brackets, underscores), centred in the band
// inside the frame, at the strip sizes an operator can choose.
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "Libraries.h"
#include "SheetFixture.h"
#include "Sheets.h"

using namespace composertest;
using kittest::At;

namespace {

const char* const kText = "gjpqy_[\xC3\x81g]";  // "gjpqy_[Ág]"
constexpr int kLength = 2000;                    // the strip's length: longer than the line at every size
constexpr int kPictureSide = 8;

// The font a strip draws with when the note font is not installed.
QFont NoteFont(int pixelSize) {
    QFont font;
    font.setFamily(QStringLiteral("sans-serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    font.setPixelSize(pixelSize);
    return font;
}

double LineHeight(int pixelSize) {
    const QFontMetricsF m(NoteFont(pixelSize));
    return m.ascent() + m.descent();
}

// The em size a strip of this thickness draws at: the given one, or the largest whose whole
// line fits the band inside the frame.
int SizeInStrip(int thickness, int fontSize) {
    int size = fontSize;
    while (size > 0 && LineHeight(size) > thickness - 1) --size;
    return size;
}

bool Ink(kittest::Bgr p) { return std::min({p.b, p.g, p.r}) < 160; }

struct InkBox {
    int top = -1, bottom = -1, left = -1, right = -1;
    bool Empty() const { return top < 0; }
};

// The ink of a band of rows [y0, y1) and columns [x0, x1) read through pixel(x, y).
InkBox FindInk(int x0, int x1, int y0, int y1, const std::function<kittest::Bgr(int, int)>& pixel) {
    InkBox box;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (!Ink(pixel(x, y))) continue;
            if (box.Empty()) box = {y, y, x, x};
            box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
            box.left = std::min(box.left, x), box.right = std::max(box.right, x);
        }
    return box;
}

// The line drawn unclipped on a tall canvas, with its baseline.
InkBox UnclippedInk(int pixelSize, int& baseline) {
    QImage tall(kLength, pixelSize * 4 + 8, QImage::Format_RGB888);
    tall.fill(Qt::white);
    {
        QPainter painter(&tall);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setPen(Qt::black);
        painter.setFont(NoteFont(pixelSize));
        baseline = pixelSize * 2;
        painter.drawText(QPointF(0, baseline), QString::fromUtf8(kText));
    }
    return FindInk(0, tall.width(), 0, tall.height(), [&](int x, int y) {
        const QRgb c = tall.pixel(x, y);
        return kittest::Bgr{uint8_t(qBlue(c)), uint8_t(qGreen(c)), uint8_t(qRed(c))};
    });
}

class NoteText : public PlainSheet {};

}  // namespace

// Every note strip thickness of 1 to 10 mm at 100, 300 and 600 dpi, below and beside a picture:
// the line's ink lies inside the band, keeps its descenders and has the shape of the same
// line drawn without any limit.
TEST_F(NoteText, TheWholeLineLiesInsideTheBandAtEveryStripSize) {
    const std::string along = WriteFlatPng(dir, "along.png", kLength, kPictureSide, {150, 150, 150});
    const std::string up = WriteFlatPng(dir, "up.png", kPictureSide, kLength, {150, 150, 150});
    for (const int dpi : {100, 300, 600}) {
        std::vector<int> thicknesses;
        for (int mm = 1; mm <= 10; ++mm) thicknesses.push_back(int(std::lround(mm * dpi / 25.4)));
        for (const bool vertical : {false, true}) {
            // The pictures side by side across the sheet, each with its strip.
            std::vector<int> at;
            int across = 0;
            for (int t : thicknesses) {
                at.push_back(across);
                across += kPictureSide + t + 4;
            }
            ASSERT_EQ(vertical ? e.CreateBitmap(across, kLength, dpi, 24) : e.CreateBitmap(kLength, across, dpi, 24), -1);
            for (size_t i = 0; i < thicknesses.size(); ++i) {
                ASSERT_EQ(e.Load(vertical ? up : along), -1);
                ASSERT_EQ(vertical ? e.CombineBitmap(at[i], 0, -1, 0) : e.CombineBitmap(0, at[i], -1, 0), -1);
                ASSERT_EQ(e.AddCommentText(thicknesses[i], thicknesses[i] - 5, "Tahoma", kText, vertical ? -1 : 0, 0), -1);
            }
            const std::string out = dir.file("notes.jpg");
            ASSERT_EQ(e.SaveBitmap(out.c_str(), 0, 10), -1);
            const kit::KitBitmap sheet = ReadSheet(out);
            e.FreeCreateBitmap();
            for (size_t i = 0; i < thicknesses.size(); ++i) {
                const int t = thicknesses[i], fontSize = t - 5;
                SCOPED_TRACE(testing::Message() << dpi << " dpi, strip " << t << ", font " << fontSize
                                                << (vertical ? ", beside" : ", below"));
                // The strip's own coordinates: u along it, v across it (0 and t are its frame).
                const int s0 = at[i] + kPictureSide - 1;
                auto strip = [&](int u, int v) {
                    return vertical ? At(sheet, s0 + v, kLength - 1 - u) : At(sheet, u, s0 + v);
                };
                ASSERT_TRUE(Ink(strip(kLength / 2, 0)) && Ink(strip(kLength / 2, t))) << "the frame";
                const InkBox ink = FindInk(3, kLength - 3, 1, t, strip);
                const int size = SizeInStrip(t, fontSize);
                if (size <= 0) {
                    EXPECT_TRUE(ink.Empty()) << "no line fits";
                    continue;
                }
                ASSERT_FALSE(ink.Empty());
                int baseline = 0;
                const InkBox whole = UnclippedInk(size, baseline);
                ASSERT_FALSE(whole.Empty());
                // Not cut (ink on the frame's rows would be missing here): as tall and as wide
                // as the unclipped line.
                EXPECT_NEAR(ink.bottom - ink.top, whole.bottom - whole.top, 1);
                EXPECT_NEAR(ink.right - ink.left, whole.right - whole.left, 1);
                // Descenders drawn, the line centred: the lowest ink lies as far below the
                // baseline of a line centred in the band as below the unclipped line's.
                const QFontMetricsF m(NoteFont(size));
                const double stripBaseline = 1 + (t - 1 - (m.ascent() + m.descent())) / 2 + m.ascent();
                if (size >= 6) {  // smaller ones are too faint to tell
                    EXPECT_GT(ink.bottom, stripBaseline + 1) << "descenders";
                }
                EXPECT_NEAR(ink.bottom - stripBaseline, whole.bottom - baseline, 1.5);
            }
        }
    }
}
