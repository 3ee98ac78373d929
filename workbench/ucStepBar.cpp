/*
 * Builds a progress widget with a caption above two bars that show no text, and keeps each bar's
 * range and value in bounds. The constructor places the children at fixed offsets. resizeEvent
 * then stretches each child to the widget's width while keeping its left offset. Config sets the
 * caption and the main range and restarts the sub bar. SubConfig and the Do*Step calls then move
 * the bars, with values clamped into the current range.
 */
#include "workbench/ucStepBar.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace {

constexpr int kLeft = 8;         // left offset of the caption and both bars
constexpr int kRightSpare = 4;   // 60 twips
constexpr int kBarHeight = 14;

}  // namespace

ucStepBar::ucStepBar(QWidget* parent) : QWidget(parent) {
    setObjectName("ucStepBar");
    lblCaption_ = new QLabel(this);
    lblCaption_->setObjectName("lblCaption");
    StepSubBar_ = new QProgressBar(this);
    StepSubBar_->setObjectName("StepSubBar");
    StepMainBar_ = new QProgressBar(this);
    StepMainBar_->setObjectName("StepMainBar");
    for (QProgressBar* bar : {StepSubBar_, StepMainBar_}) bar->setTextVisible(false);
    lblCaption_->setGeometry(kLeft, 4, 100, 17);
    StepSubBar_->setGeometry(kLeft, 24, 100, kBarHeight);
    StepMainBar_->setGeometry(kLeft, 42, 100, kBarHeight);
    setAutoFillBackground(true);
    resize(200, kHeight);
    // Both bars start at 0 of 0..1 until the first Config.
    SetRange(StepMainBar_, 0, 1);
    SetRange(StepSubBar_, 0, 1);
}

void ucStepBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (QWidget* child : {static_cast<QWidget*>(lblCaption_), static_cast<QWidget*>(StepSubBar_),
                           static_cast<QWidget*>(StepMainBar_)}) {
        const int left = child->x();
        // The right margin matches the left one plus kRightSpare: at width 200 with left 8 this
        // gives 200 - 16 - 4 = 180. max keeps a very narrow widget from giving a negative width.
        child->resize(std::max(0, width() - 2 * left - kRightSpare), child->height());
    }
}

void ucStepBar::SetRange(QProgressBar* bar, int32_t Min, int32_t Max) {
    // An empty or reversed range is widened to one step so the bar still has a span: SetRange(bar,
    // 5, 5) gives 5..6 with value 5.
    bar->setRange(Min, Max <= Min ? Min + 1 : Max);
    bar->setValue(Min);
}

void ucStepBar::Step(QProgressBar* bar, int32_t Value) {
    // QProgressBar repaints on the spot whenever the change shows.
    bar->setValue(std::clamp(Value, bar->minimum(), bar->maximum()));
}

void ucStepBar::Config(const std::string& Caption, int32_t Min, int32_t Max) {
    lblCaption_->setText(QString::fromStdString(Caption));
    SetRange(StepMainBar_, Min, Max);
    // Every Config restarts the sub bar at 0 of 0..1 until a SubConfig sets the current part's
    // steps.
    SubConfig(0, 1);
    StepSubBar_->setValue(0);
}

void ucStepBar::SubConfig(int32_t Min, int32_t Max) { SetRange(StepSubBar_, Min, Max); }

void ucStepBar::DoMainStep(int32_t Value) { Step(StepMainBar_, Value); }

void ucStepBar::DoSubStep(int32_t Value) { Step(StepSubBar_, Value); }
