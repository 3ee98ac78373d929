/*
 * A colour-correction dialog for the device editor, with red, green, blue, brightness and contrast
 * values from -100 to 100, each on a slider and in a text box. The constructor creates and
 * arranges the controls and runs Form_Load. Form_Load takes the five values from the editor,
 * starts the preview library on the sample in the Example folder and draws the sample once
 * unchanged and once with the values applied. A slider move updates values_, its box and the
 * corrected picture. A typed value takes effect when the box loses focus or on Return. OK passes
 * all five values to SetColorChange. The destructor frees the preview library.
 */
#include "mainwindow/frmRGBSeting.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

#include "core/AppPath.h"
#include "core/clsLanguage.h"
#include "core/mdlMainKeys.h"
#include "core/mdlWinSys.h"
#include "mainwindow/DeviceInput.h"
#include "mainwindow/frmDevice.h"
#include "platform/QtText.h"
#include "platform/preview/Preview.h"

namespace {

// Each slider runs from -kLimit to kLimit, so a value always fits the int16_t in values_.
constexpr int kLimit = 100;
// The preview library's flag: keep every pixel's luminance in the colour balance, as the
// composition libraries do.
constexpr int32_t kKeepLuminance = -1;

}  // namespace

// The editor is the parent and lends its font, so the dialog matches it.
frmRGBSeting::frmRGBSeting(frmDevice& editor) : QDialog(&editor), editor_(editor) {
    setFont(editor.font());
    CreateControls();
    ArrangeControls();
    // Return in a box normalises it (the box eats the key); anywhere else it is OK.
    mdlWinSys::SetConfirmButton(*this, *cmdArray[0]);
    Form_Load();
}

frmRGBSeting::~frmRGBSeting() {
    // The filters are removed here, so focus events sent while the child boxes are destroyed no
    // longer reach this object's eventFilter.
    for (QLineEdit* box : txtRGB) box->removeEventFilter(this);
    preview::FreePreview();
}

void frmRGBSeting::CreateControls() {
    auto box = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->setFixedSize(kBoxSide, kBoxSide);
        return label;
    };
    picSource = box("picSource");
    picExample = box("picExample");
    lblBefore = new QLabel("Before", this);
    lblAfter = new QLabel("After", this);
    for (QLabel* caption : {lblBefore, lblAfter}) caption->setAlignment(Qt::AlignHCenter);
    const char* const rowNames[] = {"lblR", "lblG", "lblB", "lblBr", "lblCo"};
    for (int i = 0; i < 5; ++i) {
        rowLabels_[i] = new QLabel(this);
        rowLabels_[i]->setObjectName(rowNames[i]);
        SliderRGB[i] = new QSlider(Qt::Horizontal, this);
        SliderRGB[i]->setObjectName(QString("SliderRGB%1").arg(i));
        SliderRGB[i]->setRange(-kLimit, kLimit);
        SliderRGB[i]->setSingleStep(1);
        connect(SliderRGB[i], &QSlider::valueChanged, this, [this, i](int position) { SliderRGB_Change(i, position); });
        txtRGB[i] = new QLineEdit(this);
        txtRGB[i]->setObjectName(QString("txtRGB%1").arg(i));
        // Four characters are enough for "-100".
        txtRGB[i]->setMaxLength(4);
        txtRGB[i]->setFixedWidth(60);
        txtRGB[i]->installEventFilter(this);
    }
    for (int i = 0; i < 2; ++i) {
        cmdArray[i] = new QPushButton(this);
        cmdArray[i]->setObjectName(QString("cmdArray%1").arg(i));
        connect(cmdArray[i], &QPushButton::clicked, this, [this, i] { cmdArray_Click(i); });
    }
}

void frmRGBSeting::ArrangeControls() {
    auto* pictures = new QGridLayout;
    pictures->addWidget(picSource, 0, 0);
    pictures->addWidget(picExample, 0, 1);
    pictures->addWidget(lblBefore, 1, 0);
    pictures->addWidget(lblAfter, 1, 1);
    auto* rows = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        rows->addWidget(rowLabels_[i], i, 0);
        rows->addWidget(SliderRGB[i], i, 1);
        rows->addWidget(txtRGB[i], i, 2);
    }
    rows->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdArray[0]);
    buttons->addWidget(cmdArray[1]);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(pictures);
    outer->addLayout(rows);
    outer->addLayout(buttons);
    // With SetFixedSize the dialog takes its layout's size and cannot be resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);
}

void frmRGBSeting::SetCaptions() {
    const clsLanguage& t = gLanguage();
    setWindowTitle(Q(t.F_RGBSeting_Caption()));
    const std::string* texts[] = {&t.F_RGBSeting_R(), &t.F_RGBSeting_G(), &t.F_RGBSeting_B(),
                                  &t.F_RGBSeting_Brightness(), &t.F_RGBSeting_Contrast()};
    for (int i = 0; i < 5; ++i) rowLabels_[i]->setText(Q(*texts[i]));
    cmdArray[0]->setText(Q(t.G_Ok()));
    cmdArray[1]->setText(Q(t.G_Cancel()));
}

void frmRGBSeting::Form_Load() {
    SetCaptions();
    // With every correction zero, this call renders the untouched sample at box size into before_.
    // It is drawn once and never again.
    preview::InitPreview(AppPath() + "/Example");
    preview::AdjustPreview(before_, picSource->width(), picSource->height(), 0, 0, 0, 0, 0, 0, 0, 0, 0, kKeepLuminance,
                           0, 0, 0);
    picSource->setPixmap(QPixmap::fromImage(before_));
    editor_.GetColor(values_[0], values_[1], values_[2], values_[3], values_[4]);
    for (int i = 0; i < 5; ++i) {
        // The blocker stops setValue from calling SliderRGB_Change, which would render the preview
        // once per row; the box is set directly instead.
        QSignalBlocker block(SliderRGB[i]);
        SliderRGB[i]->setValue(values_[i]);
        txtRGB[i]->setText(QString::number(values_[i]));
    }
    RefreshPreview();
}

void frmRGBSeting::RefreshPreview() {
    const auto& v = values_;
    // values 0 to 2 go to the red, green and blue positions and values 3 and 4 to brightness and
    // contrast. Every other adjustment is passed as zero.
    preview::AdjustPreview(after_, picExample->width(), picExample->height(), 0, 0, 0, v[0], v[1], v[2], 0, 0, 0,
                           kKeepLuminance, v[3], v[4], 0);
    picExample->setPixmap(QPixmap::fromImage(after_));
}

void frmRGBSeting::SliderRGB_Change(int index, int position) {
    values_[index] = static_cast<int16_t>(position);
    txtRGB[index]->setText(QString::number(position));
    RefreshPreview();
}

void frmRGBSeting::NormaliseBox(int index) {
    // The box text is converted by DeviceInput::CorrectionOf, and that result is the value used
    // below.
    const int16_t value = DeviceInput::CorrectionOf(txtRGB[index]->text().toStdString());
    {
        // With the signal blocked and the direct call below, the update runs exactly once. It also
        // runs when the value equals the slider's, when valueChanged would not fire and the box
        // text would not be rewritten.
        QSignalBlocker block(SliderRGB[index]);
        SliderRGB[index]->setValue(value);
    }
    SliderRGB_Change(index, value);
}

bool frmRGBSeting::eventFilter(QObject* watched, QEvent* event) {
    // The watched object is matched against the five boxes by pointer. Events on any other object
    // go straight to the base filter.
    const auto found = std::find(txtRGB.begin(), txtRGB.end(), watched);
    if (found != txtRGB.end()) {
        const int index = int(found - txtRGB.begin());
        if (event->type() == QEvent::FocusIn) mdlMain::SelectAllText(*found);
        if (event->type() == QEvent::FocusOut) NormaliseBox(index);
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                NormaliseBox(index);
                // Returning true consumes the key, so Return in a box does not also press OK.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmRGBSeting::cmdArray_Click(int index) {
    // Index 0 is OK and index 1 is Cancel. Only OK writes the values back to the editor.
    if (index == 0) {
        const auto& v = values_;
        editor_.SetColorChange(v[0], v[1], v[2], v[3], v[4]);
        accept();
    } else {
        reject();
    }
}
