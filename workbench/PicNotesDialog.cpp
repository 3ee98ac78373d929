#include "workbench/PicNotesDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "core/clsLanguage.h"

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

PicNotesDialog::PicNotesDialog(QWidget* parent, const char* locationName, const char* widthName, bool withTitle)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setFont(QFont("Tahoma", 9));
    const int top = withTitle ? 30 : 0;
    setFixedSize(290, 136 + top);
    if (withTitle) {
        lblTitle_ = new QLabel(this);
        lblTitle_->setObjectName("lblTitle");
        lblTitle_->setGeometry(12, 10, 266, 18);
    }
    frame_ = new QGroupBox(this);
    frame_->setObjectName("Frame1");
    frame_->setGeometry(8, 6 + top, 274, 86);

    lblLocation_ = new QLabel(frame_);
    lblLocation_->setObjectName("lblLocation");
    lblLocation_->setGeometry(10, 20, 84, 20);
    location_ = new QComboBox(frame_);
    location_->setObjectName(locationName);
    location_->setGeometry(98, 18, 166, 22);

    lblSize_ = new QLabel(frame_);
    lblSize_->setObjectName("lblSize");
    lblSize_->setGeometry(10, 52, 84, 20);
    width_ = new QComboBox(frame_);
    width_->setObjectName(widthName);
    width_->setGeometry(98, 50, 166, 22);

    const int buttonsTop = 102 + top;
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(i == 0 ? "cmdArray0" : "cmdArray1");
        button->setGeometry(i == 0 ? 58 : 154, buttonsTop, 78, 24);
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdArray_Click(i); });
        cmdArray_[static_cast<std::size_t>(i)] = button;
    }
    cmdArray_[0]->setDefault(true);
}

void PicNotesDialog::SetCaptions(const std::string& caption, const std::string& location, const std::string& width) {
    const clsLanguage& t = gLanguage();
    setWindowTitle(Text(caption));
    lblLocation_->setText(Text(location));
    lblSize_->setText(Text(width));
    cmdArray_[0]->setText(Text(t.G_Ok()));
    cmdArray_[1]->setText(Text(t.G_Cancel()));
    location_->clear();
    for (const std::string* entry : {&t.G_Notes_No(), &t.G_Notes_Bottom(), &t.G_Notes_Right()})
        location_->addItem(Text(*entry));
    width_->clear();
    for (int mm = 1; mm <= 10; ++mm) width_->addItem(QString::number(mm) + Text(t.G_Mm()));
}
