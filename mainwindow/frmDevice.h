#pragma once
#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "mainwindow/DeviceChecks.h"
#include "mainwindow/DeviceInput.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class clsDevice;

// The modal editor of one output device: add mode starts from defaults, edit mode from a
// stored device. OK checks the entries, stores the device through the main window and keeps
// the device's printer settings file; the printer settings button captures the printer's
// settings, from which the paper size and resolution are taken. Neither Enter nor Escape
// presses a button; Enter moves to the next field.
class frmDevice : public QDialog {
    Q_OBJECT

public:
    explicit frmDevice(QWidget* parent = nullptr);
    ~frmDevice() override;

    // Edit mode: the device collection's own record, given before setIsAdd.
    void setEditDevice(std::shared_ptr<clsDevice> device);
    // Chooses the mode and fills the dialog (once); set exactly once per use.
    void setIsAdd(bool isAdd);

    // The five colour boxes as whole numbers, and written back, for the colour dialog.
    void GetColor(int16_t& r, int16_t& g, int16_t& b, int16_t& brightness, int16_t& contrast) const;
    void SetColorChange(int16_t r, int16_t g, int16_t b, int16_t brightness, int16_t contrast);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The closing steps, whichever way the dialog closes.
    void done(int result) override;

private:
    // frmDevice.cpp: controls, captions, filling and the output modes.
    void CreateControls();
    void ArrangeControls();
    void SetTabOrder();
    void ConnectControls();
    void SetCaptions();
    QLineEdit* AddBox(const char* name, int maxLength, DeviceInput::TextRule rule);
    QComboBox* AddList(const char* name);
    QPushButton* AddButton(const char* name, const QString& text);
    QLabel* AddLabel(const char* name);
    void LoadSequence();
    void InitNewDevice();
    void ShowDevice();
    void SelectOutMode(int index);
    void optOutMode_Click(int index);
    void FillYesNo(QComboBox* list, bool yes);
    void FillPicFormats();
    void ClearPicFormats();
    void FillPrinterList();
    int OutMode() const;

    // frmDeviceStore.cpp: OK and Cancel, the checks, storing and the printer settings.
    void cmdArray_Click(int index);
    bool ValidateInput();
    DeviceChecks::Entries ReadEntries() const;
    void KeepPrinterSettingsFile();
    void cmdPrinterSet_Click();
    void DropCapture();
    QWidget* FocusTarget(DeviceChecks::Field field) const;

    // frmDeviceChoosers.cpp: the folder, profile and colour buttons.
    void cmdInPath_Click();
    void cmdOutPath_Click();
    void cmdSelectIccFile_Click();
    void cmdSelectPicIccFile_Click();
    void ChooseIccFile(QLineEdit* box);
    void cmdRGB_Click();

    bool m_IsAdd = false;
    bool filled_ = false;
    std::shared_ptr<clsDevice> m_Device;
    std::string m_DmPrinter;
    std::vector<std::uint8_t> m_Dm;
    std::unordered_map<QObject*, DeviceInput::TextRule> rules_;

    QLabel* lblCaption = nullptr;
    QGroupBox* fraDevice = nullptr;
    QGroupBox* fraOutMode = nullptr;
    QGroupBox* fraIcc = nullptr;
    QGroupBox* fraPath = nullptr;
    QGroupBox* fraColor = nullptr;
    QLineEdit* txtBh = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtDpi = nullptr;
    QLineEdit* txtWidth = nullptr;
    QLineEdit* txtHeight = nullptr;
    QLineEdit* txtPrinteMargin = nullptr;
    QLineEdit* txtPrinteWidthRevise = nullptr;
    QLineEdit* txtPrinteHeightRevise = nullptr;
    QComboBox* cboWidthAutoCut = nullptr;
    QComboBox* cboHeightAutoCut = nullptr;
    QComboBox* cboCenter = nullptr;
    QComboBox* cboRotate180 = nullptr;
    QRadioButton* optOutMode[2] = {};
    QComboBox* cboPic = nullptr;
    QComboBox* cboPrinter = nullptr;
    QPushButton* cmdPrinterSet = nullptr;
    QLineEdit* txtIccFile = nullptr;
    QPushButton* cmdSelectIccFile = nullptr;
    QLineEdit* txtPicIccFile = nullptr;
    QPushButton* cmdSelectPicIccFile = nullptr;
    QLineEdit* txtInPath = nullptr;
    QPushButton* cmdInPath = nullptr;
    QLineEdit* txtOutPath = nullptr;
    QPushButton* cmdOutPath = nullptr;
    QLineEdit* txtR = nullptr;
    QLineEdit* txtG = nullptr;
    QLineEdit* txtB = nullptr;
    QLineEdit* txtBrightness = nullptr;
    QLineEdit* txtContrast = nullptr;
    QPushButton* cmdRGB = nullptr;
    QPushButton* cmdArray[2] = {};
    // Field labels by their control's name, for the captions.
    std::unordered_map<std::string, QLabel*> labels_;
};
