#pragma once
#include <QDialog>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;

// What the three message dialogs share: a fixed, non-resizable frame with the product name as
// caption, the message label lblInfo, the icon placeholder Image1 with the system icon on it,
// and buttons that Enter presses while they hold the focus. Escape closes the dialog without an
// answer: for a question that is no.
// A message longer than the label's design rectangle grows the label and the dialog (the
// buttons move down, and right when it grows wider) so that the whole text is shown; a message
// still taller than the screen allows (a long list of files) scrolls inside the label's place.
class MsgDialog : public QDialog {
    Q_OBJECT

public:
    // Puts the message into lblInfo as plain text and sizes the dialog to it.
    void ShowInfo(const std::string& text);

    QLabel* lblInfo() const { return lblInfo_; }
    QWidget* Image1() const { return image1_; }

protected:
    // Client size, placeholder, label rectangle (pixels) and the system icon's position.
    MsgDialog(QSize client, QRect image1, QRect label, int32_t iconPosition);
    // A push button at that rectangle, named and labelled.
    QPushButton* AddButton(const char* name, QRect rect, const std::string& text);

private:
    void FitText();
    // The width of the message's widest line, as lblInfo draws it.
    int WidestLine() const;
    // Puts lblInfo into a scroll area of width x height at the label's place.
    void ScrollText(int width, int height);

    QLabel* lblInfo_ = nullptr;
    QWidget* image1_ = nullptr;
    QSize client_;  // the design sizes, which a short message keeps
    QRect label_;
    std::vector<std::pair<QPushButton*, QRect>> buttons_;
};
