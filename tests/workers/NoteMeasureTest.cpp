// Fitting the note text with the real fonts of the workers' font configuration.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>

#include "workers/NoteMeasure.h"

namespace {

const std::string kPath = "D:\\In\\IMG_0001.jpg";
const std::string kLabel = "[4x6 :Sheet1]";
const std::string kMark = "\u2514";

class NoteMeasureTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(notes.InitNoteMeasure("Tahoma"), "Tahoma"); }
    double M(const std::string& s) { return notes.MeasureWidth(kSize, s); }
    std::string Build(int maxWidth, bool keepHead, const std::string& path = kPath, const std::string& label = kLabel) {
        return notes.BuildNoteText(kSize, path, label, maxWidth, keepHead);
    }
    static constexpr int kSize = 35;
    NoteMeasure notes;
};

}  // namespace

TEST_F(NoteMeasureTest, EverythingFitsInBothModes) {
    const std::string whole = kMark + kPath + " " + kLabel;
    EXPECT_EQ(Build(5000, true), whole);
    EXPECT_EQ(Build(5000, false), whole);
    // Blanks around the path and the label are dropped before the blank between them is added.
    EXPECT_EQ(Build(5000, true, "  " + kPath + " ", "  " + kLabel + "  "), whole);
}

TEST_F(NoteMeasureTest, KeepHeadCutsThePathAndKeepsTheLabel) {
    const double a = M(kMark), l = M(" " + kLabel);
    ASSERT_GT(a, 0);
    // Room for nine characters of the path but not for the tenth.
    const int max = static_cast<int>(std::floor(l + M(kPath.substr(0, 10)) + a));
    EXPECT_EQ(Build(max, true), kMark + "D:\\In\\IMG" + " " + kLabel);
    // The label alone too wide: only the mark and the label.
    EXPECT_EQ(Build(10, true), kMark + " " + kLabel);
}

TEST_F(NoteMeasureTest, KeepTailDropsFromTheStart) {
    const std::string tail = "IMG_0001.jpg [4x6 :Sheet1]";
    const int max = static_cast<int>(std::ceil(M(tail) + M(kMark))) + 1;
    EXPECT_EQ(Build(max, false), kMark + tail);
    // Below the width of the mark and one character: the mark and the label's last character.
    EXPECT_EQ(Build(1, false), kMark + "]");
}

TEST_F(NoteMeasureTest, StrictComparisonsAtTheExactWidth) {
    const std::string whole = kMark + kPath + " " + kLabel;
    const double exact = M(whole);
    // A text exactly as wide as the maximum counts as too wide; widths are whole pixels here,
    // so the check is made where the measure is a whole number.
    if (exact == std::floor(exact)) {
        EXPECT_NE(Build(static_cast<int>(exact), true), whole);
        EXPECT_NE(Build(static_cast<int>(exact), false), whole);
    }
    EXPECT_EQ(Build(static_cast<int>(std::floor(exact)) + 1, true), whole);
}

TEST(NoteFontTest, NamesResolveToInstalledFamiliesAndUnknownOnesGiveTheLabelOnly) {
    NoteMeasure notes;
    EXPECT_EQ(notes.InitNoteMeasure(""), "Tahoma");  // an empty name measures in Tahoma
    EXPECT_GT(notes.MeasureWidth(20, "abc"), 0);
    EXPECT_EQ(notes.InitNoteMeasure("\u9ed1\u4f53"), "\u9ed1\u4f53");
    EXPECT_GT(notes.MeasureWidth(20, "\u56fe\u7247"), 0);
    // The Chinese note font is a CJK family, so Chinese file names are drawn with real glyphs.
    QFont cjk(QString::fromUtf8("\u9ed1\u4f53"));
    EXPECT_TRUE(QFontInfo(cjk).family().contains("CJK") || QFontInfo(cjk).family().contains("Droid"))
        << QFontInfo(cjk).family().toStdString();
    EXPECT_EQ(notes.InitNoteMeasure("No Such Family 1234"), "No Such Family 1234");
    EXPECT_EQ(notes.BuildNoteText(20, "/pics/a.jpg", "[4x6 :S]", 1000, true), "\u2514 [4x6 :S]");
    // A font size the strip leaves no room for (NotesWidth of 5 or less) gives the label only.
    notes.InitNoteMeasure("Tahoma");
    EXPECT_EQ(notes.BuildNoteText(0, "/pics/a.jpg", "[4x6 :S]", 1000, false), "\u2514 [4x6 :S]");
}
