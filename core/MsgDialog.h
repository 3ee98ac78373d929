#pragma once
#include <QDialog>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <string>

class QLabel;
class QPushButton;

// What the three message dialogs share: a fixed, non-resizable frame with the product name as
// caption, the message label lblInfo, the icon placeholder Image1 with the system icon on it,
// and buttons that Enter presses while they hold the focus. Escape closes nothing.
class MsgDialog : public QDialog {
    Q_OBJECT

public:
    // Puts the message into lblInfo as plain text.
    void ShowInfo(const std::string& text);

    QLabel* lblInfo() const { return lblInfo_; }
    QWidget* Image1() const { return image1_; }

protected:
    // Client size, placeholder, label rectangle (pixels) and the system icon's position.
    MsgDialog(QSize client, QRect image1, QRect label, int32_t iconPosition);
    // A push button at that rectangle, named and labelled.
    QPushButton* AddButton(const char* name, QRect rect, const std::string& text);

    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* lblInfo_ = nullptr;
    QWidget* image1_ = nullptr;
};
