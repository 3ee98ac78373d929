#pragma once
#include <QDialog>

#include <string>

#include "workbench/UnTypesetPics.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class clsDeviceMainInPaths;

// Lists the pictures of the devices' input folders that stand on no saved layout yet, for one
// input folder or for all of them. Opened from the workbench, OK can also put the folders of
// the pictures found into the workbench's folder history.
class frmUnTypeSetting : public QDialog {
    Q_OBJECT

public:
    explicit frmUnTypeSetting(QWidget* parent = nullptr);

    // True when the main window opens the window, false for the workbench; set before showing.
    void setFromMain(bool fromMain) { FromMain = fromMain; }

    // The unplaced pictures of one root and the folders of it that could not be read.
    UnTypesetPics::Found SearchUnTypesetPics(const std::string& root);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetCaptions();
    void Form_Load();
    void Form_Unload();
    void cmdSearch_Click();
    void cmdExit_Click();

    bool FromMain = false;
    bool loaded_ = false;
    bool toLsJlTag_ = false;  // the box's value when the window loaded
    clsDeviceMainInPaths* m_MainInPaths = nullptr;
    std::string found_;  // the pictures listed, as their paths' bytes, for the history

    QLabel* lblTitle = nullptr;
    QLabel* lblPath = nullptr;
    QComboBox* cboPaths = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPlainTextEdit* txtList = nullptr;
    QProgressBar* stpBar = nullptr;
    QCheckBox* chkToLsJl = nullptr;
    QPushButton* cmdExit = nullptr;
};
