// The sheet of a 12 x 120 inch roll at 300 dpi holding 1,440 pictures (250 x 250 pixels on a
// 300-pixel grid, a 50-pixel gap on each side), shown 720 or 2,880 screen pixels high. A group
// of 50 pictures (5 x 10) is selected by clicks and dragged by mouse moves; each step runs
// the real layout engine and repaints what changed. A free step fits at once; a blocked step
// runs into the neighbours, tries the 16 diagonal places and slides flush.
#include <QApplication>
#include <QPainter>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/engine/clsSubPic.h"
#include "workbench/clsSheetEditor.h"
#include "workbench/ucPbPaper.h"

namespace {

constexpr int kDpi = 300;
constexpr int kCell = 300;
constexpr int kPic = 250;
constexpr int kCols = 12;
constexpr int kRows = 120;

struct NoHost : SheetEditorHost {
    void DelPicCopy(const std::string&) override {}
    void ShowLayoutStatus() override {}
    void ShowMenu(const SheetMenuState&) override {}
    void AskPicNotes(clsPicNotes&) override {}
    void ShowSizeOverflow() override {}
};

// Counts the sheet's paint events, to show that every step repaints.
struct PaintCounter : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
    long paints = 0;
};

QImage Preview() {
    QImage image(160, 120, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 160, 120);
    g.setColorAt(0, Qt::darkCyan);
    g.setColorAt(1, Qt::yellow);
    p.fillRect(image.rect(), g);
    return image;
}

struct Roll {
    NoHost host;
    ucPbPaper paper;
    clsSheetEditor editor{paper, host};
    PaintCounter counter;
    int first = 0;  // the group's top-left picture

    explicit Roll(int screenHeight) {
        const int pw = 12 * kDpi, ph = 120 * kDpi;
        editor.CreateEngine(pw, ph, 0);
        paper.Config(pw, ph, editor.SubPics());
        paper.setFixedSize(screenHeight / 10, screenHeight);
        editor.ConnectSheet();
        const QImage preview = Preview();
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kCols; ++col) {
                const int x = col * kCell + 25, y = row * kCell + 25;
                auto sp = std::make_unique<clsSubPic>();
                sp->CreateOld("/pics/p.jpg", x, y, kPic, kPic, false);
                int id = -1;
                editor.Typesetting().LoadOldTypesetting(std::move(sp), id);
                paper.AddPbPic("/pics/p.jpg", cRect(x, y, kPic, kPic), preview, id, false, 160, 120, 0, 0, 0, 0, false);
            }
        }
        editor.Typesetting().BuildInsertPoints(-1);
        paper.show();
        (void)QTest::qWaitForWindowExposed(&paper);
        for (int row = 50; row < 60; ++row)
            for (int col = 4; col < 9; ++col) {
                const int index = row * kCols + col + 1;
                if (!first) first = index;
                const QPoint p = Centre(index);
                QTest::mouseClick(&paper, Qt::LeftButton, first == index ? Qt::KeyboardModifiers() : Qt::ControlModifier, p);
            }
        QApplication::processEvents();
        paper.installEventFilter(&counter);
    }
    ~Roll() {
        if (QTestPrivate::qtestMouseButtons & Qt::LeftButton) QTest::mouseRelease(&paper, Qt::LeftButton);
    }
    QPoint Centre(int index) const {
        const cRect f = paper.PbShowPic(index)->Frame();
        return paper.SheetTransform().map(QPointF(f.Left() + f.Width() / 2.0, f.Top() + f.Height() / 2.0)).toPoint();
    }
    // The screen point `sheetPixels` to the right of p.
    QPoint Right(QPoint p, int sheetPixels) const {
        return p + QPoint(qRound(sheetPixels * paper.SheetTransform().m11()), 0);
    }
};

void DragStep(benchmark::State& state, int sheetPixels) {
    Roll roll(static_cast<int>(state.range(0)));
    const QPoint start = roll.Centre(roll.first);
    // A move of whole screen pixels of at least the asked sheet pixels.
    const QPoint there = roll.Right(start, sheetPixels);
    const QPoint back = roll.Right(start, -sheetPixels);
    QTest::mousePress(&roll.paper, Qt::LeftButton, {}, start);
    bool right = true;
    const long before = roll.counter.paints;
    const int x0 = roll.paper.PbShowPic(roll.first)->zbxLeft();
    for (auto _ : state) {
        QTest::mouseMove(&roll.paper, right ? there : back);
        QApplication::processEvents();
        right = !right;
    }
    const int moved = roll.paper.PbShowPic(roll.first)->zbxLeft() - x0;
    QTest::mouseRelease(&roll.paper, Qt::LeftButton, {}, right ? back : there);
    state.counters["paints_per_step"] =
        benchmark::Counter(static_cast<double>(roll.counter.paints - before) / static_cast<double>(state.iterations()));
    state.counters["last_offset_px"] = moved;
    state.counters["pictures"] = roll.paper.PicNum();
}

void BM_DragStepFree(benchmark::State& state) { DragStep(state, 50); }
void BM_DragStepBlocked(benchmark::State& state) { DragStep(state, 100); }

void BM_FullRepaint(benchmark::State& state) {
    Roll roll(static_cast<int>(state.range(0)));
    for (auto _ : state) roll.paper.repaint();
    state.counters["pictures"] = roll.paper.PicNum();
}

}  // namespace

BENCHMARK(BM_DragStepFree)->Arg(720)->Arg(2880)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStepBlocked)->Arg(720)->Arg(2880)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint)->Arg(720)->Arg(2880)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
