#pragma once
#include <QDialog>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The arrangement both note dialogs share: a location list (no strip, below, right; the
// position is the location code) and a width list (1 to 10 mm; position p is p + 1 mm), each
// with its label, in a frame, and the buttons cmdArray(0) OK and cmdArray(1) Cancel.
class PicNotesDialog : public QDialog {
    Q_OBJECT

public:
    QComboBox* LocationList() const { return location_; }
    QComboBox* WidthList() const { return width_; }
    QLabel* lblLocation() const { return lblLocation_; }
    QLabel* lblSize() const { return lblSize_; }
    QPushButton* cmdArray(int index) const { return cmdArray_.at(static_cast<std::size_t>(index)); }

protected:
    // The lists get their design names; a title line above the frame when withTitle.
    PicNotesDialog(QWidget* parent, const char* locationName, const char* widthName, bool withTitle);
    // Captions and list entries from the catalogue; the dialog's own texts are set by the caller.
    void SetCaptions(const std::string& caption, const std::string& location, const std::string& width);
    QLabel* lblTitle() const { return lblTitle_; }

    virtual void cmdArray_Click(int index) = 0;

private:
    QLabel* lblTitle_ = nullptr;
    QGroupBox* frame_ = nullptr;
    QLabel* lblLocation_ = nullptr;
    QLabel* lblSize_ = nullptr;
    QComboBox* location_ = nullptr;
    QComboBox* width_ = nullptr;
    std::array<QPushButton*, 2> cmdArray_{};
};
