/*
 * Shows a fixed-size dialog with a wrapped caption, two radio buttons in a group box and an OK
 * button, and records which option is checked when OK is pressed. The constructor places every
 * widget at fixed coordinates, presets the second option and fills the caption through
 * setFileInfo. Answer stays empty unless cmdOK_Click runs, which stores 0 or 1 and then accepts.
 */
#include "workbench/frmTypesettingFlag.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "core/mdlWinSys.h"

frmTypesettingFlag::frmTypesettingFlag(QWidget* parent)
    : QDialog(parent, mdlWinSys::kFixedDialogFlags) {
    setObjectName("frmTypesettingFlag");
    setFixedSize(420, 210);
    setWindowTitle(QStringLiteral("排版方式选择"));
    lblCation_ = new QLabel(this);
    lblCation_->setObjectName("lblCation");
    lblCation_->setGeometry(12, 8, 396, 58);
    lblCation_->setWordWrap(true);
    auto* frame = new QGroupBox(this);
    frame->setObjectName("Frame1");
    frame->setGeometry(12, 70, 396, 84);
    const std::array<QString, 2> texts{QStringLiteral("按图片的像素排版"), QStringLiteral("按图片的尺寸排版")};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(texts[static_cast<std::size_t>(i)], frame);
        option->setObjectName(i == 0 ? "optFlag0" : "optFlag1");
        option->setGeometry(16, 16 + 32 * i, 360, 24);
        optFlag_[static_cast<std::size_t>(i)] = option;
    }
    // The preset makes answer 1 if the operator confirms without changing anything.
    optFlag_[1]->setChecked(true);
    cmdOK_ = new QPushButton(QStringLiteral("确定"), this);
    cmdOK_->setObjectName("cmdOK");
    cmdOK_->setGeometry(171, 166, 78, 28);
    mdlWinSys::SetConfirmButton(*this, *cmdOK_);
    connect(cmdOK_, &QPushButton::clicked, this, &frmTypesettingFlag::cmdOK_Click);
    // An empty name still gives the caption its full question text before any picture name is set.
    setFileInfo({});
}

void frmTypesettingFlag::setFileInfo(const std::string& FileInfo) {
    lblCation_->setText(QStringLiteral("图片：") + QString::fromStdString(FileInfo) + QLatin1Char('\n') +
                        QStringLiteral("图片DPI和设备DPI不同，请选择排版方式"));
}

void frmTypesettingFlag::cmdOK_Click() {
    // Both buttons share one group box, so exactly one can be checked: if the first is not checked
    // the answer is 1.
    answer_ = optFlag_[0]->isChecked() ? 0 : 1;
    accept();
}
