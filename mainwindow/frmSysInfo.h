#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// The about box: product name, copyright line and the program's version; OK closes it.
class frmSysInfo : public QDialog {
    Q_OBJECT

public:
    explicit frmSysInfo(QWidget* parent = nullptr);

    // "Ver: " and the major, minor and revision numbers of a version text such as "1.2.15";
    // parts the text lacks count as 0.
    static QString VersionText(const QString& version);

private:
    QLabel* lblName = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* lblVer = nullptr;
    QPushButton* cmdOk = nullptr;
};
