#pragma once
#include <QWidget>

#include <cstdint>
#include <string>

class QLabel;
class QProgressBar;

// Two-level progress: a caption, the sub bar (steps of the current part) above the main bar
// (parts done). Each step repaints at once, for callers that run on the user-interface thread.
class ucStepBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 62;

    explicit ucStepBar(QWidget* parent = nullptr);

    void Config(const std::string& Caption, int32_t Min, int32_t Max);
    void SubConfig(int32_t Min, int32_t Max);
    void DoMainStep(int32_t Value);
    void DoSubStep(int32_t Value);

    QLabel* lblCaption() const { return lblCaption_; }
    QProgressBar* StepSubBar() const { return StepSubBar_; }
    QProgressBar* StepMainBar() const { return StepMainBar_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static void SetRange(QProgressBar* bar, int32_t Min, int32_t Max);
    static void Step(QProgressBar* bar, int32_t Value);

    QLabel* lblCaption_ = nullptr;
    QProgressBar* StepSubBar_ = nullptr;
    QProgressBar* StepMainBar_ = nullptr;
};
