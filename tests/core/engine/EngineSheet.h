#pragma once
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RefTypesetting.h"
#include "core/engine/clsTypesetting.h"

// One sheet as the workbench sets it up: paper, pictures, corners (starting with the
// origin) and an engine of type Engine working on them.
template <class Engine>
struct EngineSheet {
    clsPaper Paper;
    clsSubPicSet SubPics;
    clsInsertPointSet Corners;
    Engine Typesetting;

    EngineSheet(int width, int height, short insertFlag = 0) {
        Paper.Create(static_cast<float>(width), static_cast<float>(height), 1);
        Corners.setInsertFlag(insertFlag);
        Corners.AddInsertPoint(cPoint(0, 0));
        Typesetting.Create(Paper, Corners, SubPics);
    }

    // A picture of a stored layout; call BuildInsertPoints(-1) after the last one.
    int LoadOld(const cRect& r, bool turned = false) {
        auto sp = std::make_unique<clsSubPic>();
        sp->CreateOld("pic.jpg", r.Left(), r.Top(), r.Width(), r.Height(), turned);
        int id = -1;
        Typesetting.LoadOldTypesetting(std::move(sp), id);
        return id;
    }

    int LoadAll(const std::vector<cRect>& rects) {
        int last = -1;
        for (const cRect& r : rects) last = LoadOld(r);
        Typesetting.BuildInsertPoints(-1);
        return last;
    }

    // Places a new picture of upright size w x h (strip included) as the workbench does;
    // its ID, or -1 when there is no room.
    int Place(int w, int h, short kind = 0, int delta = 0, bool haveRotation = false) {
        bool rotated = false;
        int pointIndex = -1;
        Typesetting.TestTypesetting(cRect(0, 0, w, h), rotated, kind, delta, -1, haveRotation, pointIndex);
        if (pointIndex == -1) return -1;
        auto sp = std::make_unique<clsSubPic>();
        sp->Create("pic.jpg", w, h);
        int id = -1;
        EXPECT_TRUE(Typesetting.Typesetting(std::move(sp), pointIndex, rotated, kind, delta, id));
        return id;
    }

    const cRect& RectOf(int id) const { return SubPics.GetSubPicByID(id)->Rect(); }

    std::vector<cPoint> CornerPoints() const {
        std::vector<cPoint> out;
        for (const clsInsertPoint& c : Corners.Points()) out.emplace_back(c.X(), c.Y());
        return out;
    }
};

using Engines = ::testing::Types<clsTypesetting, RefTypesetting>;

// Names the typed tests after the engine.
struct EngineNames {
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, clsTypesetting> ? "Fast" : "Reference";
    }
};

inline std::vector<cPoint> Pts(std::initializer_list<std::pair<int, int>> xy) {
    std::vector<cPoint> out;
    for (auto [x, y] : xy) out.emplace_back(x, y);
    return out;
}

inline void PrintTo(const cPoint& p, std::ostream* os) { *os << "(" << p.X() << ", " << p.Y() << ")"; }
inline void PrintTo(const cRect& r, std::ostream* os) {
    *os << "(" << r.Left() << ", " << r.Top() << ", " << r.Width() << ", " << r.Height() << ")";
}
