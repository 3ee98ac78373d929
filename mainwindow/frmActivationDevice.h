#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

// The start-up progress list: once shown, it starts every device flagged in the main window's
// activation list, one row per device with its outcome, then shows the number of failures and
// enables OK. It cannot be closed while devices are still being started.
class frmActivationDevice : public QDialog {
    Q_OBJECT

public:
    explicit frmActivationDevice(QWidget* parent = nullptr);

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_Activate();
    void cmdOk_Click();

    bool m_Activated = false;
    bool working_ = false;
    QLabel* lblTitle = nullptr;
    QTreeWidget* lvDevice = nullptr;
    QPushButton* cmdOk = nullptr;
};
