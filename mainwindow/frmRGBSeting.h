#pragma once
#include <QDialog>
#include <QImage>

#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class frmDevice;

// The modal colour dialog of the device editor: red, green, blue (midtones), brightness and
// contrast on sliders and in boxes, with the sample picture drawn before and after the
// corrections. It takes the editor's five colour boxes when it opens and writes all five back
// on OK; Cancel and the close box leave them alone.
class frmRGBSeting : public QDialog {
    Q_OBJECT

public:
    static constexpr int kBoxSide = 350;  // each preview box, in pixels

    explicit frmRGBSeting(frmDevice& editor);
    ~frmRGBSeting() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ArrangeControls();
    void SetCaptions();
    void Form_Load();
    void SliderRGB_Change(int index, int position);
    void NormaliseBox(int index);
    void RefreshPreview();
    void cmdArray_Click(int index);

    frmDevice& editor_;
    // Red, green, blue, brightness, contrast.
    std::array<int16_t, 5> values_{};
    QImage before_, after_;

    QLabel* picSource = nullptr;
    QLabel* picExample = nullptr;
    QLabel* lblBefore = nullptr;
    QLabel* lblAfter = nullptr;
    std::array<QLabel*, 5> rowLabels_{};  // lblR, lblG, lblB, lblBr, lblCo
    std::array<QSlider*, 5> SliderRGB{};
    std::array<QLineEdit*, 5> txtRGB{};
    std::array<QPushButton*, 2> cmdArray{};
};
