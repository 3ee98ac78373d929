#pragma once
#include <QDialog>
#include <QImage>
#include <QRect>
#include <QSize>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

// Shows a picture's cached preview fitted into a 600 x 600 box, with the picture's path.
class frmPicShow : public QDialog {
    Q_OBJECT

public:
    static constexpr int kBox = 600;

    explicit frmPicShow(QWidget* parent = nullptr);

    // The picture's full path; its preview is the thumbnail in its folder's cache.
    void setPicPathFileName(const std::string& PicPathFileName);

    QLineEdit* txtInfo() const { return txtInfo_; }
    QLabel* picShow() const { return picShow_; }
    QPushButton* cmdExit() const { return cmdExit_; }
    // What the box shows: white where nothing is drawn.
    const QImage& Shown() const { return shown_; }

private:
    QLineEdit* txtInfo_ = nullptr;
    QLabel* picShow_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
    QImage shown_;
};

// Where a preview of that size is drawn in the box: its longer side fills the box, centred
// across; sides and offsets rounded halves to even.
QRect PicShowRect(QSize preview);
