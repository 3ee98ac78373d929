/*
 * A Differential object owns one sheet for each engine, of equal size and direction, and applies
 * each randomly chosen operation to both in turn. After every step, Compare checks the counts,
 * keys, rectangles, turn flags, next ID and corners, and it also checks the layout rules unless
 * the run started from a messy stored layout. pictures_ keeps each placed picture's unframed size
 * and strip under its ID, so Framed can predict the rectangle the engines must have given it. The
 * operation log is printed at the first failure, and the seed appears in the scoped trace, so a
 * failing sequence can be replayed.
 */
#include <algorithm>
#include <map>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "EngineSheet.h"

// Runs seeded random sequences of workbench operations on the fast engine and on the
// reference engine side by side. After every step both must give the same answers and hold
// the same pictures and corners (positions and IDs); pictures placed through the engines
// never overlap, never leave the sheet and always include their note strip.
namespace {

// A picture's size without its strip, and its strip.
struct Picture {
    // Width and height without the strip.
    int w = 0;
    int h = 0;
    // 0 is no strip, 1 adds the strip to the height, 2 adds it to the width.
    short kind = 0;
    // Strip size; it counts only when kind is not 0.
    int delta = 0;
};

// The strip stays on the same axis when the picture is turned. For example, 40x30 with kind 1 and
// delta 5 gives 40x35, and turned gives 30x45.
cRect Framed(const Picture& p, bool turned) {
    const int strip = p.kind == 0 ? 0 : p.delta;
    int w = p.w + (p.kind == 2 ? strip : 0);
    int h = p.h + (p.kind == 1 ? strip : 0);
    if (turned) {
        w = p.h + (p.kind == 2 ? strip : 0);
        h = p.w + (p.kind == 1 ? strip : 0);
    }
    return cRect(0, 0, w, h);
}

struct Profile {
    int minSheet, maxSheet;  // sheet side
    int minPic, maxPic;      // picture side
    int steps;
    // In a messy profile the pictures from LoadMess are not in pictures_, and CheckLayout is
    // skipped.
    bool messy;  // starts from a stored layout with overlapping and off-sheet pictures
};

class Differential {
public:
    // Sheet size and direction are the first draws from the generator, so equal seeds give equal
    // sheets and equal sequences.
    Differential(unsigned seed, const Profile& profile) : rng_(seed), profile_(profile) {
        width_ = Uniform(profile.minSheet, profile.maxSheet);
        height_ = Uniform(profile.minSheet, profile.maxSheet);
        flag_ = static_cast<short>(Uniform(0, 1));
        fast_ = std::make_unique<EngineSheet<clsTypesetting>>(width_, height_, flag_);
        ref_ = std::make_unique<EngineSheet<RefTypesetting>>(width_, height_, flag_);
        if (profile.messy) LoadMess();
    }

    // Returns the number of steps run; stops at the first difference.
    int Run() {
        for (int step = 0; step < profile_.steps; ++step) {
            Step();
            Compare();
            if (::testing::Test::HasFailure()) {
                ADD_FAILURE() << "after step " << step << "; operations:\n" << log_.str();
                // Counts the failing step as run.
                return step + 1;
            }
        }
        return profile_.steps;
    }

private:
    // Both bounds are inclusive.
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    // Chance(30) is true for draws 1 to 30, that is 30 in 100.
    bool Chance(int percent) { return Uniform(1, 100) <= percent; }

    template <class F>
    void Both(F&& f) {
        // The fast engine always goes first; the lambda's auto parameter lets one body serve both
        // engine types.
        f(*fast_);
        f(*ref_);
    }

    std::vector<int> Ids() const {
        std::vector<int> ids;
        // Keys come in the fast engine's container order, which Compare requires to match the
        // reference.
        for (const auto& entry : fast_->SubPics.SubPics()) ids.push_back(entry.first);
        return ids;
    }

    std::vector<int> SomeIds(int most) {
        std::vector<int> ids = Ids();
        std::shuffle(ids.begin(), ids.end(), rng_);
        // Keeps between 1 and most IDs, but never more than exist. For example, 3 pictures with a
        // draw of 5 keep all 3.
        ids.resize(std::min<std::size_t>(ids.size(), static_cast<std::size_t>(Uniform(1, most))));
        return ids;
    }

    Picture RandomPicture() {
        Picture p{Uniform(profile_.minPic, profile_.maxPic), Uniform(profile_.minPic, profile_.maxPic), 0, 0};
        const int k = Uniform(0, 3);
        // Draws of 0 and 1 leave kind 0, 2 gives kind 1 and 3 gives kind 2, so half of all
        // pictures have a strip.
        if (k >= 2) p.kind = static_cast<short>(k - 1);
        if (p.kind != 0) p.delta = Uniform(1, std::max(1, profile_.minPic));
        return p;
    }

    void Step() {
        // Shares out of 100: place 30, turn 15, delete 7, drag 15, notes 8, direction 3, walk 4,
        // near 4, reload 2, turn test 4, rebuild 3, copies 5.
        const int op = Uniform(0, 99);
        if (op < 30)
            Place();
        else if (op < 45)
            Turn();
        else if (op < 52)
            Delete();
        else if (op < 67)
            Drag();
        else if (op < 75)
            ChangeNotes();
        else if (op < 78)
            ChangeDirection();
        else if (op < 82)
            Walk();
        else if (op < 86)
            Near();
        else if (op < 88)
            Reload();
        else if (op < 92)
            TurnTestOnly();
        else if (op < 95)
            RebuildWithout();
        else
            PlaceCopies();
    }

    void Place() {
        const Picture p = RandomPicture();
        const bool ctrl = Chance(30);
        log_ << "place " << p.w << "x" << p.h << " kind " << p.kind << " delta " << p.delta << " ctrl " << ctrl << "\n";
        PlaceOne(p, ctrl);
    }

    void PlaceCopies() {
        const Picture p = RandomPicture();
        log_ << "copies " << p.w << "x" << p.h << " kind " << p.kind << " delta " << p.delta << "\n";
        // Stops at the eighth copy or at the first copy that finds no place.
        for (int i = 0; i < 8 && PlaceOne(p, false); ++i) {
        }
    }

    bool PlaceOne(const Picture& p, bool ctrl) {
        const cRect r = Framed(p, false);
        bool rotF = false, rotR = false;
        // Starting from -2 makes an output that was never written show up as a mismatch with a
        // real index; -1 means no place was found.
        int piF = -2, piR = -2;
        EXPECT_TRUE(fast_->Typesetting.TestTypesetting(r, rotF, p.kind, p.delta, -1, ctrl, piF));
        EXPECT_TRUE(ref_->Typesetting.TestTypesetting(r, rotR, p.kind, p.delta, -1, ctrl, piR));
        EXPECT_EQ(piF, piR);
        EXPECT_EQ(rotF, rotR);
        // Skips placing when the engines disagree on the place or when neither found one.
        if (piF != piR || piF == -1) return false;
        EXPECT_EQ(fast_->Corners.Item(piF)->ID(), ref_->Corners.Item(piR)->ID());
        // Different start values mean equal results can only come from both engines writing an ID.
        int idF = -2, idR = -3;
        auto make = [&] {
            auto sp = std::make_unique<clsSubPic>();
            sp->Create("pic.jpg", r.Width(), r.Height());
            return sp;
        };
        EXPECT_TRUE(fast_->Typesetting.Typesetting(make(), piF, rotF, p.kind, p.delta, idF));
        EXPECT_TRUE(ref_->Typesetting.Typesetting(make(), piR, rotR, p.kind, p.delta, idR));
        EXPECT_EQ(idF, idR);
        // Keyed by the fast engine's ID, which equals the reference engine's ID when the check
        // above passes.
        pictures_[idF] = p;
        return true;
    }

    void TurnOne(int id, bool apply) {
        const Picture& p = pictures_[id];
        int piF = -2, piR = -2;
        EXPECT_TRUE(fast_->Typesetting.RotationTestTypesetting(id, p.kind, p.delta, piF));
        EXPECT_TRUE(ref_->Typesetting.RotationTestTypesetting(id, p.kind, p.delta, piR));
        EXPECT_EQ(piF, piR) << "turn test of " << id;
        // With apply false only the test half runs, so the layout stays as it was.
        if (!apply || piF != piR || piF == -1) return;
        EXPECT_TRUE(fast_->Typesetting.RotationTypesetting(id, piF, p.kind, p.delta));
        EXPECT_TRUE(ref_->Typesetting.RotationTypesetting(id, piR, p.kind, p.delta));
    }

    void Turn() {
        if (pictures_.empty()) return Place();
        const std::vector<int> ids = SomeIds(6);
        log_ << "turn";
        for (int id : ids) log_ << " " << id;
        log_ << "\n";
        for (int id : ids) TurnOne(id, true);
    }

    void TurnTestOnly() {
        if (pictures_.empty()) return Place();
        const int id = SomeIds(1)[0];
        log_ << "turn test " << id << "\n";
        TurnOne(id, false);
    }

    void Delete() {
        if (pictures_.empty()) return Place();
        const std::vector<int> ids = SomeIds(3);
        log_ << "delete";
        for (int id : ids) {
            log_ << " " << id;
            Both([id](auto& s) { EXPECT_TRUE(s.SubPics.DelSubPic(id)); });
            pictures_.erase(id);
        }
        log_ << "\n";
        // Corners are rebuilt once, after every chosen picture is gone.
        Both([](auto& s) { s.Typesetting.BuildInsertPoints(-1); });
    }

    cRect FrameOf(const std::vector<int>& ids) const {
        cRect f = fast_->RectOf(ids[0]);
        // Starts from the first rectangle, so the union never includes an empty origin rectangle.
        for (int id : ids) cRect::Union(f, f, fast_->RectOf(id));
        return f;
    }

    // One mouse move of a drag, as the workbench does it.
    template <class S>
    cPoint DragStep(S& s, const std::vector<int>& ids, const cRect& f, int dx, int dy) {
        // Asks with mode 2 for the whole group, with ids[0] as the picture under the pointer; a
        // nonzero result accepts the place.
        const cRect asked(f.Left() + dx, f.Top() + dy, f.Width(), f.Height());
        int result = -1;
        s.Typesetting.MoveTestTypesetting(asked, ids[0], 2, ids, result);
        if (result != 0) return cPoint(asked.Left(), asked.Top());
        // Tries 16 diagonal offsets from -5 to +10. For example, an ask at (100,80) tries (95,75)
        // through (110,90) before falling back to GetNearPoint.
        for (int k = 0; k <= 15; ++k) {
            const cRect near(asked.Left() - 5 + k, asked.Top() - 5 + k, f.Width(), f.Height());
            s.Typesetting.MoveTestTypesetting(near, ids[0], 2, ids, result);
            if (result != 0) return cPoint(near.Left(), near.Top());
        }
        cPoint pt;
        s.Typesetting.GetNearPoint(asked, f, ids, pt);
        return pt;
    }

    void Drag() {
        if (pictures_.empty()) return Place();
        const std::vector<int> ids = Chance(10) ? Ids() : SomeIds(5);
        const int steps = Uniform(1, 4);
        log_ << "drag " << ids.size() << " pictures, " << steps << " steps\n";
        for (int i = 0; i < steps; ++i) {
            const cRect f = FrameOf(ids);
            // The asked place stays on the sheet, as the pointer does.
            const int reach = std::max(4, std::max(width_, height_) / 3);
            // The inner std::max keeps the upper bound at or above 0 when the frame is wider than
            // the sheet, since std::clamp needs the lower bound not above the upper.
            const int x = std::clamp(f.Left() + Uniform(-reach, reach), 0, std::max(0, width_ - f.Width()));
            const int y = std::clamp(f.Top() + Uniform(-reach, reach), 0, std::max(0, height_ - f.Height()));
            const int dx = x - f.Left(), dy = y - f.Top();
            const cPoint to = DragStep(*fast_, ids, f, dx, dy);
            EXPECT_EQ(to, DragStep(*ref_, ids, f, dx, dy));
            // The offset actually granted, which can differ from the one asked for.
            const int ox = to.X() - f.Left(), oy = to.Y() - f.Top();
            log_ << "  by " << dx << "," << dy << " moved " << ox << "," << oy << "\n";
            if (ox == 0 && oy == 0) continue;
            for (int id : ids) {
                // Moves each picture by the same offset, starting from its rectangle in the fast
                // engine, which Compare has kept equal to the reference.
                const cRect& r = fast_->RectOf(id);
                const cPoint pt(r.Left() + ox, r.Top() + oy);
                Both([&](auto& s) { EXPECT_TRUE(s.Typesetting.MoveTypesetting(id, pt)); });
            }
        }
        // In 15 out of 100 drags the corners are not rebuilt, and the next steps run on both
        // engines with the corners as they were before the drag.
        if (Chance(85)) Both([](auto& s) { s.Typesetting.BuildInsertPoints(-1); });
    }

    void ChangeNotes() {
        if (pictures_.empty()) return Place();
        const std::vector<int> ids = SomeIds(4);
        // Only the strip of this random picture is used, so every chosen picture gets the same new
        // strip.
        const Picture strip = RandomPicture();
        log_ << "notes kind " << strip.kind << " delta " << strip.delta << " for " << ids.size() << "\n";
        for (int id : ids) {
            Picture p = pictures_[id];
            p.kind = strip.kind;
            p.delta = strip.delta;
            const cRect& at = fast_->RectOf(id);
            // The new rectangle keeps the picture's current turn and top-left corner.
            cRect r = Framed(p, fast_->SubPics.GetSubPicByID(id)->HaveRotationg());
            r.setLeft(at.Left());
            r.setTop(at.Top());
            // Opposite starting values mean the engines can only agree if both write the flag.
            bool okF = false, okR = true;
            fast_->Typesetting.SetNotesTestTypesetting(r, id, okF);
            ref_->Typesetting.SetNotesTestTypesetting(r, id, okR);
            EXPECT_EQ(okF, okR);
            if (!okF || okF != okR) continue;
            Both([&](auto& s) {
                bool ok = false;
                EXPECT_TRUE(s.Typesetting.SetNotesTypesetting(r, id, ok));
            });
            pictures_[id] = p;
        }
        Both([](auto& s) { s.Typesetting.BuildInsertPoints(-1); });
    }

    void ChangeDirection() {
        // Flips between 0 and 1.
        flag_ = static_cast<short>(1 - flag_);
        log_ << "direction " << flag_ << "\n";
        Both([this](auto& s) {
            s.Corners.setInsertFlag(flag_);
            s.Typesetting.BuildInsertPoints(-1);
        });
    }

    void Walk() {
        if (pictures_.empty()) return Place();
        const int id = SomeIds(1)[0];
        const cRect& at = fast_->RectOf(id);
        const std::uint8_t mode = static_cast<std::uint8_t>(Uniform(0, 1));
        // Moves the picture by up to 60 on each axis and may take it off the sheet; only the
        // answers are compared, and nothing moves.
        const cRect r(at.Left() + Uniform(-60, 60), at.Top() + Uniform(-60, 60), at.Width(), at.Height());
        log_ << "walk " << id << " mode " << int(mode) << "\n";
        int a = -1, b = -2;
        EXPECT_TRUE(fast_->Typesetting.MoveTestTypesetting(r, id, mode, {id}, a));
        EXPECT_TRUE(ref_->Typesetting.MoveTestTypesetting(r, id, mode, {id}, b));
        EXPECT_EQ(a, b);
    }

    void Near() {
        if (pictures_.empty()) return Place();
        const std::vector<int> ids = SomeIds(3);
        const cRect f = FrameOf(ids);
        // The target may lie up to 50 beyond each edge of the sheet.
        const cRect target(Uniform(-50, width_ + 50), Uniform(-50, height_ + 50), f.Width(), f.Height());
        log_ << "near\n";
        cPoint a, b;
        fast_->Typesetting.GetNearPoint(target, f, ids, a);
        ref_->Typesetting.GetNearPoint(target, f, ids, b);
        EXPECT_EQ(a, b);
    }

    void RebuildWithout() {
        // -1 rebuilds with every picture, and 0 to 3 may name pictures that do not exist.
        const int id = pictures_.empty() || Chance(20) ? Uniform(-1, 3) : SomeIds(1)[0];
        log_ << "rebuild without " << id << "\n";
        Both([id](auto& s) { s.Typesetting.BuildInsertPoints(id); });
    }

    // Stores the layout and opens it again: new sheets, pictures in the same order.
    void Reload() {
        log_ << "reload\n";
        std::vector<std::pair<cRect, bool>> stored;
        std::map<int, Picture> renumbered;
        // Walks the fast engine's order, so the new map gives index 0 to the first stored picture,
        // 1 to the next, and so on. It relies on the reloaded pictures getting those IDs.
        for (const auto& [id, sp] : fast_->SubPics.SubPics()) {
            renumbered[static_cast<int>(stored.size())] = pictures_[id];
            stored.emplace_back(sp->Rect(), sp->HaveRotationg());
        }
        fast_ = std::make_unique<EngineSheet<clsTypesetting>>(width_, height_, flag_);
        ref_ = std::make_unique<EngineSheet<RefTypesetting>>(width_, height_, flag_);
        for (const auto& [r, turned] : stored) Both([&](auto& s) { s.LoadOld(r, turned); });
        Both([](auto& s) { s.Typesetting.BuildInsertPoints(-1); });
        pictures_ = std::move(renumbered);
    }

    // A stored layout that breaks every rule: overlapping, off the sheet, empty.
    void LoadMess() {
        const int n = Uniform(5, 25);
        log_ << "mess of " << n << "\n";
        for (int i = 0; i < n; ++i) {
            // Sizes start at -2, so zero and negative widths and heights also occur.
            const cRect r(Uniform(-40, width_), Uniform(-40, height_), Uniform(-2, profile_.maxPic),
                          Uniform(-2, profile_.maxPic));
            Both([&](auto& s) { s.LoadOld(r); });
        }
        Both([](auto& s) { s.Typesetting.BuildInsertPoints(-1); });
    }

    void Compare() {
        const auto& a = fast_->SubPics.SubPics();
        const auto& b = ref_->SubPics.SubPics();
        // The ASSERTs end this Compare call early, so the index loops below never read past the
        // shorter list.
        ASSERT_EQ(a.Count(), b.Count());
        EXPECT_EQ(fast_->SubPics.NextID(), ref_->SubPics.NextID());
        for (std::size_t i = 0; i < a.Count(); ++i) {
            ASSERT_EQ(a.KeyAt(i), b.KeyAt(i));
            EXPECT_EQ(a.At(i)->Rect(), b.At(i)->Rect()) << "picture " << a.KeyAt(i);
            EXPECT_EQ(a.At(i)->HaveRotationg(), b.At(i)->HaveRotationg());
        }
        const auto ca = fast_->Corners.Points();
        const auto cb = ref_->Corners.Points();
        ASSERT_EQ(ca.size(), cb.size());
        for (std::size_t i = 0; i < ca.size(); ++i) {
            // Corners are reported from 1 in the messages.
            EXPECT_EQ(ca[i].X(), cb[i].X()) << "corner " << i + 1;
            EXPECT_EQ(ca[i].Y(), cb[i].Y()) << "corner " << i + 1;
            EXPECT_EQ(ca[i].ID(), cb[i].ID()) << "corner " << i + 1;
        }
        if (!profile_.messy) CheckLayout();
    }

    // pictures_.at is used rather than operator[], so a picture the test never placed makes the
    // check fail loudly instead of being added with size 0.
    void CheckLayout() {
        const auto& pics = fast_->SubPics.SubPics();
        const cRect& sheet = fast_->Paper.PaperRect().Rect();
        for (std::size_t i = 0; i < pics.Count(); ++i) {
            const clsSubPic& p = *pics.At(i);
            // Each picture must lie inside the sheet, have exactly the framed size of its stored
            // picture and strip, and overlap no later picture.
            EXPECT_TRUE(sheet.ContainsRect(p.Rect())) << "picture " << p.ID() << " leaves the sheet";
            const cRect size = Framed(pictures_.at(p.ID()), p.HaveRotationg());
            EXPECT_EQ(p.Rect().Width(), size.Width()) << "picture " << p.ID();
            EXPECT_EQ(p.Rect().Height(), size.Height()) << "picture " << p.ID();
            for (std::size_t j = i + 1; j < pics.Count(); ++j)
                EXPECT_FALSE(p.Rect().IntersectsWith(pics.At(j)->Rect()))
                    << "pictures " << p.ID() << " and " << pics.At(j)->ID() << " overlap";
        }
    }

    std::mt19937 rng_;
    Profile profile_;
    int width_ = 0;
    int height_ = 0;
    short flag_ = 0;
    std::unique_ptr<EngineSheet<clsTypesetting>> fast_;
    std::unique_ptr<EngineSheet<RefTypesetting>> ref_;
    // The unframed size and strip of every picture placed through the engines, by ID.
    std::map<int, Picture> pictures_;
    // Every operation and its parameters, printed when a step fails.
    std::ostringstream log_;
};

struct Series {
    const char* name;
    Profile profile;
    int sequences;
};

TEST(DifferentialTest, FastAndReferenceEnginesAgree) {
    // Fields: sheet side range, picture side range, steps per sequence and the messy flag, then
    // the number of sequences.
    const Series series[] = {
        {"small sheets", {120, 400, 8, 90, 60, false}, 120},
        {"mid sheets", {400, 1200, 20, 200, 80, false}, 30},
        {"crowded large sheet", {1500, 2500, 40, 160, 150, false}, 3},
        {"stored layouts that break the rules", {100, 400, 8, 90, 40, true}, 30},
    };
    int total = 0;
    // Each sequence takes the next seed, so every run is the same.
    unsigned seed = 20261214;
    for (const Series& s : series) {
        for (int i = 0; i < s.sequences; ++i) {
            SCOPED_TRACE(::testing::Message() << s.name << ", seed " << seed);
            Differential run(seed++, s.profile);
            total += run.Run();
            // Stops at the first failing sequence, so its log is the only one printed.
            if (HasFailure()) return;
        }
    }
    // With every sequence run in full, total is 120*60 + 30*80 + 3*150 + 30*40 = 11250.
    EXPECT_GE(total, 10000);
}

}  // namespace
