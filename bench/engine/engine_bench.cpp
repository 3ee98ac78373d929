// Layout engine speed: the fast engine (clsTypesetting) against the plain reference engine
// (RefTypesetting, from the tests), on a 12 x 120 inch roll at 300 dpi filled with
// 1 x 1 inch pictures (300 x 300 pixels, with a 40 pixel note strip below when asked).
#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "RefTypesetting.h"
#include "core/engine/clsTypesetting.h"

namespace {

constexpr int kDpi = 300;
constexpr int kPic = 300;
constexpr int kStrip = 40;

template <class Engine>
struct Roll {
    clsPaper Paper;
    clsSubPicSet SubPics;
    clsInsertPointSet Corners;
    Engine Typesetting;

    Roll(float inchWidth, float inchHeight, short insertFlag) {
        Paper.Create(inchWidth, inchHeight, kDpi);
        Corners.setInsertFlag(insertFlag);
        Corners.AddInsertPoint(cPoint(0, 0));
        Typesetting.Create(Paper, Corners, SubPics);
    }

    // One copy placed as the workbench does it; false when there is no room.
    bool Place(bool strip, int height = kPic) {
        const short kind = strip ? 1 : 0;
        const int delta = strip ? kStrip : 0;
        const int h = height + delta;
        bool rotated = false;
        int pointIndex = -1;
        Typesetting.TestTypesetting(cRect(0, 0, kPic, h), rotated, kind, delta, -1, false, pointIndex);
        if (pointIndex == -1) return false;
        auto sp = std::make_unique<clsSubPic>();
        sp->Create("pic.jpg", kPic, h);
        int id = -1;
        Typesetting.Typesetting(std::move(sp), pointIndex, rotated, kind, delta, id);
        return true;
    }

    void Fill(int n, bool strip, int height = kPic) {
        for (int i = 0; i < n; ++i) Place(strip, height);
    }
};

// A roll holding the layout that placing n pictures gives, made quickly: the fast engine
// places them and the roll loads the result as a stored layout. Both engines place
// identically (the tests check it), so this spares the reference minutes of setting up.
template <class Engine>
std::unique_ptr<Roll<Engine>> FilledRoll(float inchHeight, short insertFlag, int n, int height = kPic) {
    Roll<clsTypesetting> placed(12, inchHeight, insertFlag);
    placed.Fill(n, false, height);
    auto roll = std::make_unique<Roll<Engine>>(12, inchHeight, insertFlag);
    for (const auto& [id, sp] : placed.SubPics.SubPics()) {
        auto copy = std::make_unique<clsSubPic>();
        const cRect& r = sp->Rect();
        copy->CreateOld(sp->PathFileName(), r.Left(), r.Top(), r.Width(), r.Height(), sp->HaveRotationg());
        int newID = -1;
        roll->Typesetting.LoadOldTypesetting(std::move(copy), newID);
    }
    roll->Typesetting.BuildInsertPoints(-1);
    return roll;
}

// Thread CPU time, so that a single placement's figure is not the time the shared machine
// spent elsewhere.
double CpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// Args: pictures, InsertFlag, strip (0/1). Besides the time for all n placements, the
// counters give the median, 99th percentile and slowest single placement (test and place),
// in CPU microseconds.
template <class Engine>
void BM_Place(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto flag = static_cast<short>(state.range(1));
    const bool strip = state.range(2) != 0;
    std::vector<double> times;
    int refused = 0;
    for (auto _ : state) {
        Roll<Engine> roll(12, 120, flag);
        refused = 0;
        for (int i = 0; i < n; ++i) {
            const double t0 = CpuMicros();
            if (!roll.Place(strip)) ++refused;
            times.push_back(CpuMicros() - t0);
        }
        benchmark::DoNotOptimize(roll.Corners.Count());
    }
    std::sort(times.begin(), times.end());
    state.counters["median_us"] = times[times.size() / 2];
    state.counters["p99_us"] = times[times.size() * 99 / 100];
    state.counters["worst_us"] = times.back();
    state.counters["refused"] = refused;
}

// One rebuild of all corners of a full roll: a full one (after a change of direction) and an
// incremental one (after one picture was moved).
template <class Engine>
void BM_RebuildFull(benchmark::State& state) {
    auto rollPtr = FilledRoll<Engine>(120, 0, 1440);
    Roll<Engine>& roll = *rollPtr;
    short flag = 0;
    for (auto _ : state) {
        flag = static_cast<short>(1 - flag);
        roll.Corners.setInsertFlag(flag);
        roll.Typesetting.BuildInsertPoints(-1);
    }
    state.counters["corners"] = roll.Corners.Count();
}

template <class Engine>
void BM_RebuildAfterMove(benchmark::State& state) {
    auto rollPtr = FilledRoll<Engine>(120, 0, 1440);
    Roll<Engine>& roll = *rollPtr;
    const int id = 700;
    const cRect home = roll.SubPics.GetSubPicByID(id)->Rect();
    int i = 0;
    for (auto _ : state) {
        roll.Typesetting.MoveTypesetting(id, cPoint(home.Left(), home.Top() + (++i % 2 ? 150 : 0)));
        roll.Typesetting.BuildInsertPoints(-1);
    }
}

// The test that tells the operator the full roll has no room left.
template <class Engine>
void BM_NoRoom(benchmark::State& state) {
    auto rollPtr = FilledRoll<Engine>(120, 0, 1440);
    Roll<Engine>& roll = *rollPtr;
    for (auto _ : state) {
        bool rotated = false;
        int pointIndex = 0;
        roll.Typesetting.TestTypesetting(cRect(0, 0, kPic, kPic), rotated, 0, 0, -1, false, pointIndex);
        benchmark::DoNotOptimize(pointIndex);
    }
}

// Turning the first k of 1,440 placed pictures, as the workbench turns a selection. Square
// pictures (shape 0) turn in place; landscape ones of 300 x 240 pixels (shape 1) run into
// the picture below them and need a free corner, which only the last columns offer.
template <class Engine>
void BM_Turn(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    const int h = state.range(1) != 0 ? 240 : kPic;
    int turned = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto roll = FilledRoll<Engine>(120, 0, 1440, h);
        std::vector<int> ids;
        for (const auto& entry : roll->SubPics.SubPics()) ids.push_back(entry.first);
        ids.resize(std::min<std::size_t>(ids.size(), static_cast<std::size_t>(k)));
        state.ResumeTiming();
        turned = 0;
        for (int id : ids) {
            int pointIndex = -1;
            roll->Typesetting.RotationTestTypesetting(id, 0, 0, pointIndex);
            if (pointIndex == -1) continue;
            roll->Typesetting.RotationTypesetting(id, pointIndex, 0, 0);
            ++turned;
        }
        state.PauseTiming();
        roll.reset();
        state.ResumeTiming();
    }
    state.counters["turned"] = turned;
}

// One mouse move of a drag with the last m of 1,440 pictures selected, on a roll twice as
// long so that the pictures fill its upper half. Free: the group moves down and back up
// into empty room. Blocked: it is pushed up against the pictures above it, so every test of
// the workbench's road fails and the nearest-place search runs.
template <class Engine>
void BM_DragStep(benchmark::State& state) {
    const int m = static_cast<int>(state.range(0));
    const bool blocked = state.range(1) != 0;
    auto rollPtr = FilledRoll<Engine>(240, 1, 1440);
    Roll<Engine>& roll = *rollPtr;
    std::vector<int> ids;
    for (const auto& entry : roll.SubPics.SubPics()) ids.push_back(entry.first);
    ids.erase(ids.begin(), ids.end() - m);
    cRect frame = roll.SubPics.GetSubPicByID(ids[0])->Rect();
    for (int id : ids) cRect::Union(frame, frame, roll.SubPics.GetSubPicByID(id)->Rect());
    int step = 0;
    int moved = 0;
    for (auto _ : state) {
        const int dy = blocked ? -7 : (step++ % 2 ? -7 : 7);
        const cRect asked(frame.Left(), frame.Top() + dy, frame.Width(), frame.Height());
        cPoint to(asked.Left(), asked.Top());
        int result = 0;
        roll.Typesetting.MoveTestTypesetting(asked, ids[0], 2, ids, result);
        for (int k = 0; result == 0 && k <= 15; ++k) {
            const cRect near(asked.Left() - 5 + k, asked.Top() - 5 + k, frame.Width(), frame.Height());
            roll.Typesetting.MoveTestTypesetting(near, ids[0], 2, ids, result);
            if (result != 0) to.Create(near.Left(), near.Top());
        }
        if (result == 0) roll.Typesetting.GetNearPoint(asked, frame, ids, to);
        const int ox = to.X() - frame.Left(), oy = to.Y() - frame.Top();
        if (ox != 0 || oy != 0) {
            ++moved;
            for (int id : ids) {
                const cRect& r = roll.SubPics.GetSubPicByID(id)->Rect();
                roll.Typesetting.MoveTypesetting(id, cPoint(r.Left() + ox, r.Top() + oy));
            }
            frame.offset(ox, oy);
        }
    }
    state.counters["moved"] = moved;
}

void PlaceArgs(benchmark::internal::Benchmark* b) {
    for (int strip : {0, 1})
        for (int flag : {0, 1})
            for (int n : {100, 500, 1440}) b->Args({n, flag, strip});
    b->ArgNames({"n", "flag", "strip"})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Place, clsTypesetting)->Apply(PlaceArgs);
BENCHMARK_TEMPLATE(BM_Place, RefTypesetting)
    ->Args({100, 0, 0})
    ->Args({500, 0, 0})
    ->Args({1440, 0, 0})
    ->Args({1440, 1, 1})
    ->ArgNames({"n", "flag", "strip"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_TEMPLATE(BM_RebuildFull, clsTypesetting)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_RebuildFull, RefTypesetting)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_RebuildAfterMove, clsTypesetting)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_RebuildAfterMove, RefTypesetting)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_NoRoom, clsTypesetting)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_NoRoom, RefTypesetting)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Turn, clsTypesetting)
    ->ArgsProduct({{100, 500, 1440}, {0, 1}})
    ->ArgNames({"k", "shape"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Turn, RefTypesetting)
    ->Args({100, 0})
    ->Args({100, 1})
    ->ArgNames({"k", "shape"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_TEMPLATE(BM_DragStep, clsTypesetting)
    ->ArgsProduct({{1, 12, 120, 1440}, {0}})
    ->ArgsProduct({{1, 12, 120}, {1}})
    ->ArgNames({"m", "blocked"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_DragStep, RefTypesetting)
    ->ArgsProduct({{1, 120, 1440}, {0}})
    ->ArgsProduct({{1, 120}, {1}})
    ->ArgNames({"m", "blocked"})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
