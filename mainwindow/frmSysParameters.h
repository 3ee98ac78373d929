#pragma once
#include <QDialog>

#include <array>
#include <string>
#include <vector>

#include "mainwindow/SysParameters.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

// The program settings of the configuration file. The dialog opens read-only; Change unlocks
// the value controls, Save puts them into the running configuration and the file (and has the
// main window show its sizes in the unit now set), Cancel puts the controls back and closes.
class frmSysParameters : public QDialog {
    Q_OBJECT

public:
    explicit frmSysParameters(QWidget* parent = nullptr);

    // The 13 value controls, in the order of the settings table.
    const std::vector<QWidget*>& ValueControls() const { return values_; }
    QPushButton* cmdSysSeting(int index) const { return cmdSysSeting_.at(std::size_t(index)); }

private:
    void SetCaptions();
    void Form_Load();
    void FillLists();
    void ShowValues(const SysParameters& p);
    SysParameters ReadValues() const;
    // Viewing (false): values locked, only Change; changing (true): values, Save and Cancel.
    void SetChanging(bool changing);
    void cboWorkModel_Click();
    void cmdSysSeting_Click(int index);

    QLabel* lblLocation = nullptr;
    QLabel* lblSize = nullptr;
    QLabel* lblSoLong = nullptr;
    QLabel* lblWorkModel = nullptr;
    QLabel* lblWorkDisk = nullptr;
    QLabel* lblDepth = nullptr;
    QLabel* lblAreaFormat = nullptr;
    QLabel* lblShowUnits = nullptr;
    QLabel* lblTypesetingFlag = nullptr;
    QComboBox* cboPicNotes_Location = nullptr;
    QComboBox* cboPicNotes_Width = nullptr;
    QComboBox* cboPicNotes_Hold = nullptr;
    QComboBox* cboWorkModel = nullptr;
    QComboBox* cboWorkDisk = nullptr;
    QComboBox* cboPathSelect_Depth = nullptr;
    QComboBox* cboAreaFormat_Format = nullptr;
    QComboBox* cboUnits_LenUnit = nullptr;
    QComboBox* cboTypesettingFlag_TypesettingFlag = nullptr;
    QCheckBox* chkPicCopy_AutoReset = nullptr;
    QCheckBox* chkAllowAotoCut = nullptr;
    QCheckBox* chkAllowSelectOutPath = nullptr;
    QCheckBox* chkAllowTypesettingFlag = nullptr;
    std::array<QPushButton*, 3> cmdSysSeting_{};
    std::vector<QWidget*> values_;
    std::vector<std::string> disks_;  // the work disk list's entries
};
