// The device editor's OK and Cancel, its checks, the storing and the printer settings.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/TextTrim.h"
#include "core/clsLanguage.h"
#include "core/mdlDirSelect.h"
#include "core/mdlMain.h"
#include "core/mdlMainMsg.h"
#include "mainwindow/DeviceHost.h"
#include "mainwindow/frmDevice.h"
#include "model/clsDevice.h"
#include "model/clsPrinter.h"
#include "model/mdlDevMode.h"
#include "platform/QtText.h"

DeviceChecks::Entries frmDevice::ReadEntries() const {
    DeviceChecks::Entries e;
    e.printerMode = OutMode() == 1;
    e.lenUnit = mdlMain::gLenUnit;
    e.bh = S(txtBh->text());
    e.name = S(txtName->text());
    e.dpi = S(txtDpi->text());
    e.width = S(txtWidth->text());
    e.height = S(txtHeight->text());
    e.widthAutoCut = cboWidthAutoCut->currentIndex() == 1;
    e.heightAutoCut = cboHeightAutoCut->currentIndex() == 1;
    e.center = cboCenter->currentIndex() == 1;
    e.rotate180 = cboRotate180->currentIndex() == 1;
    e.printer = S(cboPrinter->currentText());
    e.dmPrinter = m_DmPrinter;
    e.icc = mdlDirSelect::FolderOf(txtIccFile);
    e.picIcc = mdlDirSelect::FolderOf(txtPicIccFile);
    e.inPath = mdlDirSelect::FolderOf(txtInPath);
    e.outPath = mdlDirSelect::FolderOf(txtOutPath);
    e.r = S(txtR->text());
    e.g = S(txtG->text());
    e.b = S(txtB->text());
    e.brightness = S(txtBrightness->text());
    e.contrast = S(txtContrast->text());
    e.margin = S(txtPrinteMargin->text());
    e.widthRevise = S(txtPrinteWidthRevise->text());
    e.heightRevise = S(txtPrinteHeightRevise->text());
    return e;
}

QWidget* frmDevice::FocusTarget(DeviceChecks::Field field) const {
    using DeviceChecks::Field;
    switch (field) {
        case Field::Bh: return txtBh;
        case Field::Name: return txtName;
        case Field::Dpi: return txtDpi;
        case Field::Width: return txtWidth;
        case Field::Height: return txtHeight;
        case Field::Printer: return cboPrinter;
        case Field::PrinterSet: return cmdPrinterSet;
        case Field::Icc: return txtIccFile;
        case Field::PicIcc: return txtPicIccFile;
        case Field::InPath: return txtInPath;
        case Field::OutPath: return txtOutPath;
        case Field::None: return nullptr;
    }
    return nullptr;
}

bool frmDevice::ValidateInput() {
    DeviceChecks::Entries e = ReadEntries();
    const DeviceChecks::Result result = DeviceChecks::Validate(e);
    // What the checks mended stays in the boxes, also after a failed check.
    for (auto [box, text] : {std::pair{txtPicIccFile, &e.picIcc}, {txtInPath, &e.inPath}, {txtOutPath, &e.outPath}})
        if (box->text() != Q(*text)) box->setText(Q(*text));
    if (result.passed) return true;
    if (result.information) mdlMain::ShowInfo(result.message);
    else mdlMain::ShowErr(result.message);
    if (QWidget* target = FocusTarget(result.focus)) target->setFocus(Qt::OtherFocusReason);
    return false;
}

void frmDevice::cmdArray_Click(int index) {
    if (index != 0) {
        reject();
        return;
    }
    if (!m_IsAdd && !m_Device) return;  // edit mode without a device: nothing to store into
    if (!ValidateInput()) return;
    if (m_IsAdd) m_Device = std::make_shared<clsDevice>();
    DeviceChecks::FillDevice(ReadEntries(), *m_Device);
    const bool stored = m_IsAdd ? gDeviceHost->AddDevice(*m_Device) : gDeviceHost->EditDevice(*m_Device);
    if (!stored) return;
    KeepPrinterSettingsFile();
    accept();
}

// After a store: an image-file device loses its settings file; settings captured for a
// printer device become its file and, while it works, its printer's defaults. A printer
// device whose settings could not be written or applied is stopped, so that it never works
// without them.
void frmDevice::KeepPrinterSettingsFile() {
    const int32_t id = m_Device->DeviceId;
    const std::string printer = TrimBlanks(S(cboPrinter->currentText()));
    if (printer.empty()) {
        mdlMain::DeleteFileIfExists(mdlDevMode::TdcFilePath(id));
        return;
    }
    if (m_Dm.empty()) return;
    clsPrinter target;
    target.setName(printer);
    const bool working = m_Device->State == 1;
    if (target.WriteDmToFile(id, m_Dm) && (!working || target.LoadCfgFromFile(id))) return;
    mdlMain::ShowErr(gLanguage().F_Device_ErrSetPrinter());
    if (working) gDeviceHost->SetDeviceState(id, 0);
}

// Dropped settings leave known only what the device's stored file holds: nothing in add mode,
// its own printer's settings in edit mode. So OK asks for the settings dialog again rather than
// store a printer device without settings.
void frmDevice::DropCapture() {
    m_DmPrinter = m_IsAdd || !m_Device ? std::string() : m_Device->Printer;
    m_Dm.clear();
}

void frmDevice::cmdPrinterSet_Click() {
    const std::string listed = S(cboPrinter->currentText());
    if (TrimBlanks(listed).empty()) return;
    clsPrinter printer;
    printer.setName(TrimBlanks(listed));
    std::int16_t result = clsPrinter::kCfgCancel;
    const bool ownPrinter = !m_IsAdd && m_Device && !m_Device->Printer.empty() && m_Device->Printer == listed;
    if (ownPrinter && m_Dm.empty() && mdlMain::FileExists(mdlDevMode::TdcFilePath(m_Device->DeviceId))) {
        result = printer.ShowOldCfg(m_Device->DeviceId, this, m_Dm);
    } else {
        if (listed != m_DmPrinter) DropCapture();
        result = printer.ShowCfg(this, m_Dm);
    }
    if (result == clsPrinter::kCfgOk) {
        m_DmPrinter = listed;
        float paperWidth = 0, paperLength = 0;
        std::int16_t xDpi = 0, yDpi = 0;
        mdlDevMode::GetDevModeInfo(m_Dm, paperWidth, paperLength, xDpi, yDpi);
        txtWidth->setText(Q(DeviceInput::FormatShortest(DeviceInput::PaperSize(paperWidth, mdlMain::gLenUnit))));
        txtHeight->setText(Q(DeviceInput::FormatShortest(DeviceInput::PaperSize(paperLength, mdlMain::gLenUnit))));
        txtDpi->setText(QString::number(xDpi));
    } else if (result == clsPrinter::kCfgError) {
        DropCapture();
        mdlMain::ShowErr(gLanguage().F_Device_ErrSetPrinter());
    }
}
