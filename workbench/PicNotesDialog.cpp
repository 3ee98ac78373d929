/*
 * Builds the fixed layout that the note dialogs share and fills its lists from the language
 * catalogue. Subclasses supply the list names and captions, and handle the buttons through the
 * pure cmdArray_Click. The lists stay empty until SetCaptions runs after construction.
 */
#include "workbench/PicNotesDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "core/clsLanguage.h"
#include "core/mdlWinSys.h"
#include "platform/QtText.h"

PicNotesDialog::PicNotesDialog(QWidget* parent, const char* locationName, const char* widthName, bool withTitle)
    : QDialog(parent, mdlWinSys::kFixedDialogFlags) {
    mdlWinSys::SetUpDialog(*this, nullptr);
    // With a title, every control below it moves down 30 pixels and the dialog grows by as much:
    // height 166 instead of 136.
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

    // A label and its list on one line of the frame.
    const auto row = [this](QLabel*& label, const char* labelName, QComboBox*& list, const char* listName, int y) {
        // Both controls are children of frame_, so y counts inside the frame, and frame_ has to
        // exist before the rows are made; the label sits 2 pixels below its list's top so their
        // texts line up.
        label = new QLabel(frame_);
        label->setObjectName(labelName);
        label->setGeometry(10, y + 2, 84, 20);
        list = new QComboBox(frame_);
        list->setObjectName(listName);
        list->setGeometry(98, y, 166, 22);
    };
    row(lblLocation_, "lblLocation", location_, locationName, 18);
    row(lblSize_, "lblSize", width_, widthName, 50);

    const int buttonsTop = 102 + top;
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(i == 0 ? "cmdArray0" : "cmdArray1");
        button->setGeometry(i == 0 ? 58 : 154, buttonsTop, 78, 24);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdArray_Click(i); });
        cmdArray_[static_cast<std::size_t>(i)] = button;
    }
    mdlWinSys::SetConfirmButton(*this, *cmdArray_[0]);
}

void PicNotesDialog::SetCaptions(const std::string& caption, const std::string& location, const std::string& width) {
    const clsLanguage& t = gLanguage();
    setWindowTitle(Q(caption));
    lblLocation_->setText(Q(location));
    lblSize_->setText(Q(width));
    cmdArray_[0]->setText(Q(t.G_Ok()));
    cmdArray_[1]->setText(Q(t.G_Cancel()));
    // Cleared first, so calling again replaces the entries instead of adding a second set. The
    // order no, bottom, right makes positions 0, 1, 2 the location codes.
    location_->clear();
    for (const std::string* entry : {&t.G_Notes_No(), &t.G_Notes_Bottom(), &t.G_Notes_Right()})
        location_->addItem(Q(*entry));
    width_->clear();
    // Entries run from 1 to 10 mm, so position 4 reads 5 mm.
    for (int mm = 1; mm <= 10; ++mm) width_->addItem(QString::number(mm) + Q(t.G_Mm()));
}
