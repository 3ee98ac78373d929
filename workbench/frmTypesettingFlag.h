#pragma once
#include <QDialog>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QRadioButton;

// Asks how a picture whose resolution differs from the device's is sized on the sheet: by its
// pixels (0) or by its physical size (1, the preset choice). Its texts are fixed. Closed
// through its frame it gives no answer.
class frmTypesettingFlag : public QDialog {
    Q_OBJECT

public:
    explicit frmTypesettingFlag(QWidget* parent = nullptr);

    // The picture's path, shown in the question.
    void setFileInfo(const std::string& FileInfo);
    // The operator's choice once confirmed.
    std::optional<int16_t> Answer() const { return answer_; }

    QLabel* lblCation() const { return lblCation_; }
    QRadioButton* optFlag(int index) const { return optFlag_.at(static_cast<std::size_t>(index)); }
    QPushButton* cmdOK() const { return cmdOK_; }

private:
    void cmdOK_Click();

    QLabel* lblCation_ = nullptr;
    std::array<QRadioButton*, 2> optFlag_{};
    QPushButton* cmdOK_ = nullptr;
    std::optional<int16_t> answer_;
};
