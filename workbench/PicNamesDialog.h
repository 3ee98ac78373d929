#pragma once
#include <QDialog>

#include <array>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The arrangement both picture-list questions share: a prompt, the list of pictures in a
// read-only box, and the buttons cmdArray(0) OK and cmdArray(1) Cancel, which set the shared
// dialog answer to 1 and 0 and close. The answer is no from the moment the list shows, so a
// list closed without an answer (Escape, the frame) never reads as an earlier yes.
class PicNamesDialog : public QDialog {
    Q_OBJECT

public:
    // The pictures, one a line.
    void setInfo(const std::string& info);

    QLabel* Prompt() const { return prompt_; }
    QPlainTextEdit* txtInfo() const { return txtInfo_; }
    QPushButton* cmdArray(int index) const { return cmdArray_.at(static_cast<std::size_t>(index)); }

protected:
    PicNamesDialog(QWidget* parent, const char* promptName);
    // The caption and the button texts from the catalogue.
    void SetCaptions();
    void showEvent(QShowEvent* event) override;

private:
    void cmdArray_Click(int index);

    QLabel* prompt_ = nullptr;
    QPlainTextEdit* txtInfo_ = nullptr;
    std::array<QPushButton*, 2> cmdArray_{};
};
