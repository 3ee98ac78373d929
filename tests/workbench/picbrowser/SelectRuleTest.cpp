/*
 * Drives PicSelectRule against a fake eight-cell grid through scripted press, move and release
 * steps. Grid implements PicSelectTarget and records in a set what the rule tells it to select.
 * Each case checks that rule.List() and the grid's record agree, and that no button is left down
 * once the script ends.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "workbench/PicSelectRule.h"

namespace {

// Eight thumbnails of 50 x 50 in two rows of four, 10 apart: thumbnail k at column (k-1) % 4.
class Grid : public PicSelectTarget {
public:
    int32_t Count() const override { return 8; }
    // For example, k = 6 is at column 1 and row 1: x = 10 + 60 = 70, y = 10 + 60 = 70.
    cRect RectOf(int32_t k) const override { return cRect(10 + (k - 1) % 4 * 60, 10 + (k - 1) / 4 * 60, 50, 50); }
    bool IsSelected(int32_t k) const override { return selected_.count(k) != 0; }
    void SetSelected(int32_t k, bool on) override {
        if (on) selected_.insert(k);
        else selected_.erase(k);
    }
    std::vector<int32_t> Selected() const { return {selected_.begin(), selected_.end()}; }

private:
    std::set<int32_t> selected_;
};

// This is the rectangle's origin plus 25, the middle of a 50-pixel cell.
cPoint Centre(int32_t k) { return cPoint(35 + (k - 1) % 4 * 60, 35 + (k - 1) / 4 * 60); }

// One step of a script: "p k s" press on thumbnail k (0: the empty panel at 5,5) with mask s,
// "m x y s" move, "r" release.
struct Step {
    char op;
    int a = 0, b = 0, s = 0;
};

std::vector<int32_t> Play(PicSelectRule& rule, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        // Thumbnail 0 stands for the empty panel: a press at (5, 5) with index −1. In the cases a
        // mask of 1 is used for shift and 2 for ctrl.
        if (step.op == 'p') rule.Press(step.a ? Centre(step.a) : cPoint(5, 5), step.a ? step.a : -1, step.s);
        if (step.op == 'm') rule.Move(cPoint(step.a, step.b), step.s);
        if (step.op == 'r') rule.Release();
    }
    return rule.List();
}

}  // namespace

TEST(PicSelectRule, ClicksModifierClicksAndFrames) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<int32_t> list;
    } cases[] = {
        {"click selects one", {{'p', 2}, {'r'}}, {2}},
        {"click elsewhere leaves only it", {{'p', 2}, {'r'}, {'p', 5}, {'r'}}, {5}},
        {"ctrl-click adds and toggles", {{'p', 2}, {'r'}, {'p', 3, 0, 2}, {'r'}, {'p', 7, 0, 2}, {'r'}}, {2, 3, 7}},
        {"ctrl-click on a selected one keeps all", {{'p', 2}, {'r'}, {'p', 3, 0, 2}, {'r'}, {'p', 2, 0, 2}, {'r'}}, {2, 3}},
        {"click inside the selection keeps it", {{'p', 1}, {'r'}, {'p', 4, 0, 1}, {'r'}, {'p', 4}, {'r'}}, {1, 4}},
        {"click on the empty panel clears", {{'p', 1}, {'r'}, {'p', 0}, {'r'}}, {}},
        {"shift-click on the empty panel keeps", {{'p', 1}, {'r'}, {'p', 0, 0, 1}, {'r'}}, {1}},
        {"frame over two", {{'p', 0}, {'m', 100, 40}, {'r'}}, {1, 2}},
        {"frame shrinks back", {{'p', 0}, {'m', 160, 100}, {'m', 40, 40}, {'r'}}, {1}},
        {"frame down two rows", {{'p', 0}, {'m', 40, 100}, {'r'}}, {1, 5}},
        {"shift frame inverts", {{'p', 1}, {'r'}, {'p', 2, 0, 1}, {'r'}, {'p', 0, 0, 1}, {'m', 100, 40, 1}, {'r'}}, {}},
        {"shift frame adds", {{'p', 3}, {'r'}, {'p', 0, 0, 1}, {'m', 100, 40, 1}, {'r'}}, {1, 2, 3}},
        {"move without press does nothing", {{'m', 100, 40}, {'r'}}, {}},
        {"frame ending before the first pixel misses", {{'p', 0}, {'m', 10, 10}, {'r'}}, {}},
        {"frame covering the first pixel hits", {{'p', 0}, {'m', 11, 11}, {'r'}}, {1}},
    };
    for (const auto& c : cases) {
        // A fresh grid and rule for each case keep selection state from leaking between cases.
        Grid grid;
        PicSelectRule rule(grid);
        EXPECT_EQ(Play(rule, c.steps), c.list) << c.name;
        EXPECT_EQ(grid.Selected(), c.list) << c.name << ": drawn selection differs from the list";
        // Every script ends in a release or never presses, so the rule must report no button down.
        EXPECT_FALSE(rule.MouseDown()) << c.name;
    }
}
