/*
 * Tests the area and auto-cut measures of layouts, driving each through tables of cases. DetailsOf
 * turns pixel rectangles into a clsLayoutDetails collection through MakeDetail and gives every
 * detail the same note-strip code and width. These collections feed GetPicsInchArea and the
 * auto-cut getters. LayoutArea::RoundByFormat is checked on its own, and GetLayoutInchArea is
 * checked on a clsLayout whose details collection needs the database fixture, except in the last
 * test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "model/LayoutArea.h"
#include "model/clsLayout.h"
#include "model/clsLayoutDetails.h"

using layouttest::MakeDetail;

namespace {

// A picture's pixel rectangle, passed to MakeDetail in the order left, top, width, height.
struct Rect {
    int32_t left, top, width, height;
};

// The defaults of 0 for notes and notesWidth give details with no note strip.
clsLayoutDetails DetailsOf(const std::vector<Rect>& rects, int16_t notes = 0, int32_t notesWidth = 0) {
    clsLayoutDetails details;
    for (const Rect& r : rects) {
        clsLayoutDetail d = MakeDetail(r.left, r.top, r.width, r.height);
        d.NotesLocation = notes;
        d.NotesWidth = notesWidth;
        details.AddLayoutDetail(d);
    }
    return details;
}

}  // namespace

TEST(AreaFormat, RoundsToItsDecimalsWithHalvesAwayFromZero) {
    struct Case {
        double value;
        const char* format;
        float expected;
    };
    const Case cases[] = {
        {6.0, "0.00", 6.0f},       {5.599999904, "0.00", 5.6f}, {0.125, "0.00", 0.13f}, {0.375, "0.00", 0.38f},
        {2.5, "0", 3.0f},          {3.5, "0", 4.0f},          {-2.5, "0", -3.0f},            {80.0, "0.00000", 80.0f}, {1.23456789, "0.000", 1.235f},
        {1.23456789, "0.00000", 1.23457f}, {7.75, "", 8.0f},    {0.0, "0.0", 0.0f},
        // Singles just below a decimal half in binary are that half: 1.005f is 1.00499999523...
        {1.005f, "0.00", 1.01f},   {0.285f, "0.00", 0.29f},   {2.675f, "0.00", 2.68f},  {-1.005f, "0.00", -1.01f},
        {9.995f, "0.00", 10.0f},   {99.5f, "0", 100.0f},      {0.4f, "0", 0.0f},        {1.0049f, "0.00", 1.0f},
    };
    for (const auto& c : cases) {
        // Each failure names the format and value of its case.
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
        EXPECT_FLOAT_EQ(LayoutArea::RoundByFormat(c.value, c.format), c.expected);
    }
    EXPECT_EQ(LayoutArea::Decimals("0"), 0);
    EXPECT_EQ(LayoutArea::Decimals("0.000"), 3);
}

// A 600 x 900 picture at 300 dpi is 2 x 3 inches, or 6. A 60-pixel strip below leaves 840 pixels
// of height: 2 x 2.8 = 5.6 for area, while areaN keeps the strip and stays 6. A strip to the right
// gives 1.8 x 3 = 5.4. With the added 300 x 300 picture, area is 5.6 + 1 x 0.8 = 6.4 and areaN is
// 6 + 1 = 7.
TEST(PicsInchArea, WithoutAndWithNoteStrips) {
    struct Case {
        const char* what;
        std::vector<Rect> rects;
        int16_t dpi;
        const char* format;
        int16_t notes;
        int32_t notesWidth;
        float area, areaN;
    };
    const Case cases[] = {
        {"2 x 3 inches, no strip", {{0, 0, 600, 900}}, 300, "0.00", 0, 0, 6.0f, 6.0f},
        {"strip below", {{0, 0, 600, 900}}, 300, "0.00", 1, 60, 5.6f, 6.0f},
        {"strip to the right", {{0, 0, 600, 900}}, 300, "0.00", 2, 60, 5.4f, 6.0f},
        {"an unknown strip code counts no strip", {{0, 0, 600, 900}}, 300, "0.00", 7, 60, 6.0f, 6.0f},
        {"two pictures add up", {{0, 0, 600, 900}, {600, 0, 300, 300}}, 300, "0.00", 1, 60, 6.4f, 7.0f},
        {"no decimals", {{0, 0, 600, 900}}, 300, "0", 1, 60, 6.0f, 6.0f},
        {"a half rounds away from zero", {{0, 0, 50, 25}}, 100, "0.00", 0, 0, 0.13f, 0.13f},
        {"and up again", {{0, 0, 150, 25}}, 100, "0.00", 0, 0, 0.38f, 0.38f},
        // 0.67 x 1.5 inches is 1.005 square inches, which single precision holds just below the half.
        {"a decimal half", {{0, 0, 201, 450}}, 300, "0.00", 0, 0, 1.01f, 1.01f},
        {"no detail", {}, 300, "0.00", 0, 0, 0.0f, 0.0f},
        {"resolution 0", {{0, 0, 600, 900}}, 0, "0.00", 0, 0, 0.0f, 0.0f},
        {"negative resolution", {{0, 0, 600, 900}}, -300, "0.00", 0, 0, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const clsLayoutDetails details = DetailsOf(c.rects, c.notes, c.notesWidth);
        // Both outputs start at -1, so a case expecting 0 proves that the call wrote it.
        float area = -1, areaN = -1;
        details.GetPicsInchArea(c.dpi, c.format, area, areaN);
        EXPECT_FLOAT_EQ(area, c.area);
        EXPECT_FLOAT_EQ(areaN, c.areaN);
    }
}

// The expected measures are the bounding box of all details. In "two apart" the lefts are 100 and
// 500 and the right edges 300 and 600, giving width 500; the tops are 10 and 40 and the bottoms 30
// and 100, giving height 90. With no detail the box is 1 x 1 at 0, 0. In the last case 2147483000
// + 647 is the largest int32_t value.
TEST(AutoCut, UsedPartOfTheSheet) {
    struct Case {
        const char* what;
        std::vector<Rect> rects;
        int32_t width, height, left, top;
    };
    const Case cases[] = {
        {"no detail", {}, 1, 1, 0, 0},
        {"two apart", {{100, 40, 200, 60}, {500, 10, 100, 20}}, 500, 90, 100, 10},
        {"one at the edge", {{0, 0, 300, 200}}, 300, 200, 0, 0},
        {"order does not matter", {{500, 10, 100, 20}, {100, 40, 200, 60}}, 500, 90, 100, 10},
        {"one inside another", {{10, 10, 1000, 1000}, {20, 20, 10, 10}}, 1000, 1000, 10, 10},
        // 120 inches at 1200 dpi: pictures far beyond 100000 pixels are measured where they are.
        {"a very large sheet", {{120000, 130000, 500, 400}, {140000, 143000, 100, 100}}, 20100, 13100, 120000, 130000},
        {"a picture at the largest position", {{2147483000, 0, 647, 10}}, 647, 10, 2147483000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const clsLayoutDetails details = DetailsOf(c.rects);
        EXPECT_EQ(details.GetAutoCutPixelLayoutWidth(), c.width);
        EXPECT_EQ(details.GetAutoCutPixelLayoutHeight(), c.height);
        // Set to -1 so that a call that leaves them untouched fails.
        int32_t left = -1, top = -1;
        details.GetAutoCutPixelLayoutLeftTop(left, top);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(top, c.top);
    }
}

// The measures follow the details the collection holds at each call.
TEST(AutoCut, ReflectsTheCurrentDetails) {
    clsLayoutDetails details = DetailsOf({{100, 100, 200, 200}});
    EXPECT_EQ(details.GetAutoCutPixelLayoutWidth(), 200);
    // Changing a held detail through its pointer must show in the next measure.
    details.GetLayoutDetailByIdx(0)->PicPixelWidth = 50;
    EXPECT_EQ(details.GetAutoCutPixelLayoutWidth(), 50);
    details.AddLayoutDetail(MakeDetail(0, 0, 10, 10));
    // The new detail at 0, 0 stretches the box from 0 to the other detail's right edge at 150.
    EXPECT_EQ(details.GetAutoCutPixelLayoutWidth(), 150);
    details.DelAllLayoutDetails();
    // An empty collection measures 1, as in the "no detail" case above.
    EXPECT_EQ(details.GetAutoCutPixelLayoutWidth(), 1);
}

// Cut sides need the layout's details collection, which the record takes over the shared connection.
class SheetAreaTest : public layouttest::DataTest {};

TEST_F(SheetAreaTest, UncutAndCutSides) {
    struct Case {
        const char* what;
        bool cutWidth, cutHeight;
        float zoom;
        int16_t dpi;
        std::vector<Rect> rects;
        const char* format;
        float expected;
    };
    const Case cases[] = {
        {"8 x 10 uncut, no decimals", false, false, 1, 300, {}, "0", 80.0f},
        {"8 x 10 uncut, five decimals", false, false, 1, 300, {}, "0.00000", 80.0f},
        {"width cut to 450 pixels", true, false, 1, 300, {{10, 0, 450, 600}}, "0.00", 15.0f},
        {"both cut", true, true, 1, 300, {{10, 20, 450, 600}}, "0.00", 3.0f},
        {"zoom rate scales the cut side", true, false, 2, 300, {{10, 0, 450, 600}}, "0.00", 30.0f},
        {"a fresh record's zoom rate 0", true, false, 0, 300, {{10, 0, 450, 600}}, "0.00", 0.0f},
        {"resolution 0 with a cut side", true, false, 1, 0, {{10, 0, 450, 600}}, "0.00", 0.0f},
        {"resolution 0 without cutting", false, false, 1, 0, {{10, 0, 450, 600}}, "0.00", 80.0f},
        {"cut without details: one pixel", true, false, 1, 300, {}, "0.0000", 0.0333f},
        {"rounded by the format", true, false, 1, 300, {{0, 0, 100, 100}}, "0.00", 3.33f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses a fresh layout so that no details carry over.
        clsLayout l;
        l.DeviceInchWidth = 8;
        l.DeviceInchHeight = 10;
        l.DeviceDpi = c.dpi;
        l.ZoomRate = c.zoom;
        l.WidthAutoCut = c.cutWidth;
        l.HeightAutoCut = c.cutHeight;
        // The collection must exist before details are added to it.
        ASSERT_TRUE(l.LayoutDetails());
        for (const Rect& r : c.rects) l.LayoutDetails()->AddLayoutDetail(MakeDetail(r.left, r.top, r.width, r.height));
        EXPECT_FLOAT_EQ(l.GetLayoutInchArea(c.format), c.expected);
    }
}

// Without a database an uncut sheet still has its area; a cut side counts the device's size.
TEST(SheetArea, WithoutADetailsCollection) {
    testdb::TestDataFolder data(false);
    ASSERT_TRUE(data.Ok());
    clsLayout l;
    l.DeviceInchWidth = 8;
    l.DeviceInchHeight = 10;
    l.DeviceDpi = 300;
    l.ZoomRate = 1;
    EXPECT_FLOAT_EQ(l.GetLayoutInchArea("0"), 80.0f);
    // The cut height has no collection to measure, so the expected area stays at the device's 8 x
    // 10.
    l.HeightAutoCut = true;
    EXPECT_FALSE(l.LayoutDetails());
    EXPECT_FLOAT_EQ(l.GetLayoutInchArea("0"), 80.0f);
}
