#include "core/MsgDialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "core/clsLanguage.h"
#include "core/mdlWinSys.h"

MsgDialog::MsgDialog(QSize client, QRect image1, QRect label, int32_t iconPosition)
    : QDialog(nullptr, mdlWinSys::kFixedDialogFlags) {
    mdlWinSys::SetUpDialog(*this, nullptr);
    setFixedSize(client);
    setSizeGripEnabled(false);
    setWindowTitle(QString::fromStdString(gLanguage().S_ProductName()));

    image1_ = new QWidget(this);
    image1_->setObjectName("Image1");
    image1_->setGeometry(image1);
    image1_->hide();

    lblInfo_ = new QLabel(this);
    lblInfo_->setObjectName("lblInfo");
    lblInfo_->setTextFormat(Qt::PlainText);  // a file name with "<" is shown as it is
    lblInfo_->setWordWrap(true);
    lblInfo_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblInfo_->setGeometry(label);

    mdlWinSys::DrawSysIcon(this, iconPosition, image1.x(), image1.y());
}

void MsgDialog::ShowInfo(const std::string& text) { lblInfo_->setText(QString::fromStdString(text)); }

QPushButton* MsgDialog::AddButton(const char* name, QRect rect, const std::string& text) {
    auto* button = new QPushButton(QString::fromStdString(text), this);
    button->setObjectName(name);
    button->setGeometry(rect);
    button->setAutoDefault(true);  // Enter presses the button that holds the focus
    button->setDefault(false);
    return button;
}

void MsgDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();  // no cancel button: Escape closes nothing
        return;
    }
    QDialog::keyPressEvent(event);
}
