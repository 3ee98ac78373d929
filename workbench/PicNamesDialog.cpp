/*
 * Lays out the fixed-size picture-list question that subclasses share and fills its texts from the
 * language catalogue. Its two buttons turn into the shared dialog answer before the dialog closes.
 */
#include "workbench/PicNamesDialog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/clsLanguage.h"
#include "core/mdlMainMsg.h"
#include "core/mdlWinSys.h"

PicNamesDialog::PicNamesDialog(QWidget* parent, const char* promptName)
    : QDialog(parent, mdlWinSys::kFixedDialogFlags) {
    setFixedSize(440, 340);
    prompt_ = new QLabel(this);
    // The prompt takes the subclass's design name, so each question's prompt is found by its own
    // name.
    prompt_->setObjectName(promptName);
    prompt_->setGeometry(12, 8, 416, 36);
    prompt_->setWordWrap(true);
    txtInfo_ = new QPlainTextEdit(this);
    txtInfo_->setObjectName("txtInfo");
    txtInfo_->setGeometry(12, 48, 416, 244);
    txtInfo_->setReadOnly(true);
    // Without wrapping, each picture name stays on its one line and long names scroll sideways.
    txtInfo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(i == 0 ? "cmdArray0" : "cmdArray1");
        button->setGeometry(i == 0 ? 128 : 234, 302, 78, 26);
        // i is captured by value, so each button reports its own index.
        connect(button, &QPushButton::clicked, this, [this, i] { cmdArray_Click(i); });
        cmdArray_[static_cast<std::size_t>(i)] = button;
    }
    mdlWinSys::SetConfirmButton(*this, *cmdArray_[0]);
}

void PicNamesDialog::setInfo(const std::string& info) { txtInfo_->setPlainText(QString::fromStdString(info)); }

void PicNamesDialog::SetCaptions() {
    const clsLanguage& t = gLanguage();
    setWindowTitle(QString::fromStdString(t.S_ProductName()));
    cmdArray_[0]->setText(QString::fromStdString(t.G_Ok()));
    cmdArray_[1]->setText(QString::fromStdString(t.G_Cancel()));
}

void PicNamesDialog::showEvent(QShowEvent* event) {
    mdlMain::gDialogAnswer = 0;
    QDialog::showEvent(event);
}

void PicNamesDialog::cmdArray_Click(int index) {
    // Only OK, index 0, gives 1; accept and reject then set the dialog's own result to match.
    mdlMain::gDialogAnswer = index == 0 ? 1 : 0;
    if (index == 0)
        accept();
    else
        reject();
}
