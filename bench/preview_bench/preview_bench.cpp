// The colour dialog redraws its 350 x 350 "After" box at every slider step: one AdjustPreview
// with a full set of corrections, the sample scaled already (as after the dialog's first
// drawing). Also the first drawing at a box size, which loads and scales the sample.
#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include "core/AppPath.h"
#include "platform/preview/Preview.h"

namespace {

constexpr int kBox = 350;

int Redraw(QImage& target, int step) {
    const int v = step % 200 - 100;  // a slider moving through its range
    return preview::AdjustPreview(target, kBox, kBox, 0, 0, 0, v, -v / 2, 30, 0, 0, 0, -1, v / 3, 20, 0);
}

void BM_AfterBoxRedraw(benchmark::State& state) {
    if (preview::InitPreview(AppPath() + "/Example") != 1) {
        state.SkipWithError("no sample picture Example in the program folder");
        return;
    }
    QImage target;
    Redraw(target, 0);
    int step = 1;
    for (auto _ : state) benchmark::DoNotOptimize(Redraw(target, step++));
    preview::FreePreview();
}
BENCHMARK(BM_AfterBoxRedraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FirstDrawingLoadsAndScales(benchmark::State& state) {
    QImage target;
    for (auto _ : state) {
        preview::InitPreview(AppPath() + "/Example");
        benchmark::DoNotOptimize(Redraw(target, 0));
        preview::FreePreview();
    }
}
BENCHMARK(BM_FirstDrawingLoadsAndScales)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
