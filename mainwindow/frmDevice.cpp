// The device editor's controls, captions, filling and output modes.
#include "mainwindow/frmDevice.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <tuple>

#include "core/clsLanguage.h"
#include "core/mdlDirSelect.h"
#include "core/mdlMain.h"
#include "core/mdlMainKeys.h"
#include "core/mdlWinSys.h"
#include "mainwindow/DeviceHost.h"
#include "model/clsDevice.h"
#include "model/clsDevices.h"
#include "model/clsPrinters.h"
#include "model/mdlPrinter.h"
#include "platform/QtText.h"

namespace {

using DeviceInput::TextRule;

// Indices into optOutMode and ids in the button group; OutMode() returns one of them.
enum OutMode { kImageFile = 0, kPrinter = 1 };

}  // namespace

// The order matters: controls must exist before they are arranged, put in tab order or connected,
// and SetConfirmButton needs cmdArray[0].
frmDevice::frmDevice(QWidget* parent) : QDialog(parent) {
    mdlWinSys::SetUpDialog(*this, nullptr);
    CreateControls();
    ArrangeControls();
    SetTabOrder();
    // The boxes and lists take Return to move on (the event filter eats it), so Return presses OK
    // only from OK itself or a control without a use for it; Escape is Cancel.
    mdlWinSys::SetConfirmButton(*this, *cmdArray[0]);
    ConnectControls();
}

frmDevice::~frmDevice() {
    // The children are deleted later by the QObject base destructor, so the filters are removed
    // first; otherwise events sent during that deletion would reach this object's eventFilter.
    for (auto& [watched, rule] : rules_) watched->removeEventFilter(this);
}

// The box is registered in rules_ so eventFilter can normalise its text on focus-out; maxLength
// caps what can be typed.
QLineEdit* frmDevice::AddBox(const char* name, int maxLength, TextRule rule) {
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    box->installEventFilter(this);
    rules_[box] = rule;
    return box;
}

QComboBox* frmDevice::AddList(const char* name) {
    auto* list = new QComboBox(this);
    list->setObjectName(name);
    list->installEventFilter(this);
    // Lists are registered with Keep so they get the Return handling; only QLineEdits are ever
    // normalised.
    rules_[list] = TextRule::Keep;
    return list;
}

QPushButton* frmDevice::AddButton(const char* name, const QString& text) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    return button;
}

QLabel* frmDevice::AddLabel(const char* name) {
    auto* label = new QLabel(this);
    label->setObjectName(name);
    // Labels are keyed by object name, so ArrangeControls and SetCaptions find them with
    // labels_.at, which throws on a name that is missing.
    labels_[name] = label;
    return label;
}

void frmDevice::CreateControls() {
    lblCaption = new QLabel(this);
    lblCaption->setObjectName("lblCaption");
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(11);
    lblCaption->setFont(bold);
    fraDevice = new QGroupBox(this);
    fraDevice->setObjectName("fraDevice");
    fraOutMode = new QGroupBox(this);
    fraOutMode->setObjectName("fraOutMode");
    // This frame's title is fixed here, and SetCaptions never changes it.
    fraIcc = new QGroupBox("ICC", this);
    fraIcc->setObjectName("fraIcc");
    fraPath = new QGroupBox(this);
    fraPath->setObjectName("fraPath");
    fraColor = new QGroupBox(this);
    fraColor->setObjectName("fraColor");

    const TextRule trim = TextRule::Trim, keep = TextRule::Keep;
    // The number and letter caps and each box's text rule decide what focus-out leaves in it, such
    // as whole numbers without sign for the number and dpi, or one decimal for the sizes.
    txtBh = AddBox("txtBh", 4, TextRule::WholeWithoutSign);
    txtName = AddBox("txtName", 50, trim);
    txtDpi = AddBox("txtDpi", 4, TextRule::WholeWithoutSign);
    txtWidth = AddBox("txtWidth", 5, TextRule::OneDecimalWithoutSign);
    txtHeight = AddBox("txtHeight", 5, TextRule::OneDecimalWithoutSign);
    cboWidthAutoCut = AddList("cboWidthAutoCut");
    cboHeightAutoCut = AddList("cboHeightAutoCut");
    cboCenter = AddList("cboCenter");
    cboRotate180 = AddList("cboRotate180");
    txtPrinteMargin = AddBox("txtPrinteMargin", 4, TextRule::OneDecimal);
    txtPrinteWidthRevise = AddBox("txtPrinteWidthRevise", 3, TextRule::Whole);
    txtPrinteHeightRevise = AddBox("txtPrinteHeightRevise", 3, TextRule::Whole);

    // The group makes the two radio buttons exclusive, and its ids 0 and 1 match kImageFile and
    // kPrinter.
    auto* modes = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        optOutMode[i] = new QRadioButton(this);
        optOutMode[i]->setObjectName(QString("optOutMode%1").arg(i));
        modes->addButton(optOutMode[i], i);
    }
    cboPic = AddList("cboPic");
    cboPrinter = AddList("cboPrinter");
    cmdPrinterSet = AddButton("cmdPrinterSet", QString());
    cmdPrinterSet->setIcon(QIcon::fromTheme("document-print", style()->standardIcon(QStyle::SP_FileDialogDetailedView)));

    txtIccFile = AddBox("txtIccFile", 255, keep);
    cmdSelectIccFile = AddButton("cmdSelectIccFile", "...");
    txtPicIccFile = AddBox("txtPicIccFile", 255, keep);
    cmdSelectPicIccFile = AddButton("cmdSelectPicIccFile", "...");
    txtInPath = AddBox("txtInPath", 200, trim);
    cmdInPath = AddButton("cmdInPath", "...");
    txtOutPath = AddBox("txtOutPath", 200, trim);
    cmdOutPath = AddButton("cmdOutPath", "...");

    txtR = AddBox("txtR", 4, TextRule::Correction);
    txtG = AddBox("txtG", 4, TextRule::Correction);
    txtB = AddBox("txtB", 4, TextRule::Correction);
    txtBrightness = AddBox("txtBrightness", 4, TextRule::Correction);
    txtContrast = AddBox("txtContrast", 4, TextRule::Correction);
    cmdRGB = AddButton("cmdRGB", QString());
    cmdArray[0] = AddButton("cmdArray0", QString());
    cmdArray[1] = AddButton("cmdArray1", QString());

    // These names must match the strings that ArrangeControls and SetCaptions pass to labels_.at.
    for (const char* name : {"lblBh", "lblName", "lblDpi", "lblCenter", "lblRotate180", "lblWidth", "lblHeight",
                             "lblPrinteMargin", "lblPrinteWidthRevise", "lblPrinteHeightRevise", "lblWidthAutoCut",
                             "lblHeightAutoCut", "lblIccFile", "lblPicIccFile", "lblInPath", "lblOutPath", "lblR", "lblG",
                             "lblB", "lblBrightness", "lblContrast"})
        AddLabel(name);
}

void frmDevice::ArrangeControls() {
    // Puts a label at column c and its field at c+1, so each grid row holds two label/field pairs,
    // at columns 0–1 and 2–3.
    auto row = [this](QGridLayout* grid, int r, int c, const char* label, QWidget* field) {
        grid->addWidget(labels_.at(label), r, c);
        grid->addWidget(field, r, c + 1);
    };
    constexpr int kNumberWidth = 70, kButtonWidth = 32;
    for (QLineEdit* box : {txtBh, txtDpi, txtWidth, txtHeight, txtPrinteMargin, txtPrinteWidthRevise,
                           txtPrinteHeightRevise, txtR, txtG, txtB, txtBrightness, txtContrast})
        box->setFixedWidth(kNumberWidth);
    for (QPushButton* b : {cmdSelectIccFile, cmdSelectPicIccFile, cmdInPath, cmdOutPath, cmdPrinterSet})
        b->setFixedWidth(kButtonWidth);

    auto* modeGrid = new QGridLayout(fraOutMode);
    modeGrid->addWidget(optOutMode[kImageFile], 0, 0);
    // The image format list spans two columns, so it lines up with the printer list plus its
    // settings button on the row below.
    modeGrid->addWidget(cboPic, 0, 1, 1, 2);
    modeGrid->addWidget(optOutMode[kPrinter], 1, 0);
    modeGrid->addWidget(cboPrinter, 1, 1);
    modeGrid->addWidget(cmdPrinterSet, 1, 2);
    modeGrid->setColumnStretch(1, 1);

    auto* device = new QGridLayout(fraDevice);
    device->addWidget(fraOutMode, 0, 0, 1, 4);
    const std::tuple<int, int, const char*, QWidget*> cells[] = {
        {1, 0, "lblBh", txtBh},
        {1, 2, "lblName", txtName},
        {2, 0, "lblDpi", txtDpi},
        {2, 2, "lblCenter", cboCenter},
        {3, 0, "lblWidth", txtWidth},
        {3, 2, "lblHeight", txtHeight},
        {4, 0, "lblWidthAutoCut", cboWidthAutoCut},
        {4, 2, "lblHeightAutoCut", cboHeightAutoCut},
        {5, 0, "lblRotate180", cboRotate180},
        {5, 2, "lblPrinteMargin", txtPrinteMargin},
        {6, 0, "lblPrinteWidthRevise", txtPrinteWidthRevise},
        {6, 2, "lblPrinteHeightRevise", txtPrinteHeightRevise},
    };
    // Fills rows 1..6 of the device frame below the output-mode frame, which spans all four
    // columns of row 0.
    for (const auto& [r, c, label, field] : cells) row(device, r, c, label, field);
    device->setColumnStretch(3, 1);
    // The stretch on the empty row 7 keeps the field rows packed at the top.
    device->setRowStretch(7, 1);

    // A file row is a label, a path box and a browse button in columns 0..2.
    auto fileRow = [this](QGridLayout* grid, int r, const char* label, QLineEdit* box, QPushButton* button) {
        grid->addWidget(labels_.at(label), r, 0);
        grid->addWidget(box, r, 1);
        grid->addWidget(button, r, 2);
    };
    auto* icc = new QGridLayout(fraIcc);
    fileRow(icc, 0, "lblIccFile", txtIccFile, cmdSelectIccFile);
    fileRow(icc, 1, "lblPicIccFile", txtPicIccFile, cmdSelectPicIccFile);
    auto* path = new QGridLayout(fraPath);
    fileRow(path, 0, "lblInPath", txtInPath, cmdInPath);
    fileRow(path, 1, "lblOutPath", txtOutPath, cmdOutPath);

    auto* color = new QGridLayout(fraColor);
    row(color, 0, 0, "lblR", txtR);
    row(color, 0, 2, "lblG", txtG);
    row(color, 0, 4, "lblB", txtB);
    row(color, 1, 0, "lblBrightness", txtBrightness);
    row(color, 1, 2, "lblContrast", txtContrast);
    // The preview button takes columns 4–5 of the second colour row, the place B has in the first
    // row.
    color->addWidget(cmdRGB, 1, 4, 1, 2);

    auto* right = new QVBoxLayout;
    right->addWidget(fraIcc);
    right->addWidget(fraPath);
    right->addWidget(fraColor);
    right->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdArray[0]);
    buttons->addWidget(cmdArray[1]);
    right->addLayout(buttons);

    auto* columns = new QHBoxLayout;
    columns->addWidget(fraDevice, 1);
    columns->addLayout(right, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(lblCaption);
    outer->addLayout(columns);
    setMinimumWidth(860);
}

void frmDevice::SetTabOrder() {
    // setTabOrder is applied to each neighbouring pair in this array, so the array's order is the
    // Tab order; the browse buttons and radio buttons come after OK and Cancel.
    QWidget* const order[] = {cboPic, cboPrinter, txtBh, txtName, txtDpi, cboCenter, cboRotate180, txtWidth,
                              txtHeight, txtPrinteMargin, txtPrinteWidthRevise, txtPrinteHeightRevise,
                              cboWidthAutoCut, cboHeightAutoCut, txtIccFile, txtPicIccFile, txtInPath, txtOutPath,
                              txtR, txtG, txtB, txtBrightness, txtContrast, cmdArray[0], cmdArray[1],
                              cmdSelectIccFile, cmdRGB, cmdOutPath, cmdInPath, cmdSelectPicIccFile, cmdPrinterSet,
                              optOutMode[kImageFile], optOutMode[kPrinter]};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void frmDevice::ConnectControls() {
    for (int i = 0; i < 2; ++i) {
        // toggled fires for the button turning off as well; only the one turning on applies its
        // mode.
        connect(optOutMode[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) optOutMode_Click(i);
        });
        connect(cmdArray[i], &QPushButton::clicked, this, [this, i] { cmdArray_Click(i); });
    }
    connect(cmdPrinterSet, &QPushButton::clicked, this, &frmDevice::cmdPrinterSet_Click);
    connect(cmdInPath, &QPushButton::clicked, this, &frmDevice::cmdInPath_Click);
    connect(cmdOutPath, &QPushButton::clicked, this, &frmDevice::cmdOutPath_Click);
    connect(cmdSelectIccFile, &QPushButton::clicked, this, &frmDevice::cmdSelectIccFile_Click);
    connect(cmdSelectPicIccFile, &QPushButton::clicked, this, &frmDevice::cmdSelectPicIccFile_Click);
    connect(cmdRGB, &QPushButton::clicked, this, &frmDevice::cmdRGB_Click);
}

void frmDevice::SetCaptions() {
    const clsLanguage& t = gLanguage();
    // gLenUnit 0 selects the inch captions for width and height; any other value selects the
    // centimetre ones.
    const bool inch = mdlMain::gLenUnit == 0;
    setWindowTitle(Q(t.F_Device_Caption()));
    lblCaption->setText(Q(t.F_Device_Title()));
    fraDevice->setTitle(Q(t.F_Device_Frame1()));
    fraOutMode->setTitle(Q(t.F_Device_Frame4()));
    optOutMode[kImageFile]->setText(Q(t.F_Device_optOutMode1()));
    optOutMode[kPrinter]->setText(Q(t.F_Device_optOutMode2()));
    cmdPrinterSet->setToolTip(Q(t.F_Device_PrinterSet()));
    const std::pair<const char*, const std::string&> captions[] = {
        {"lblBh", t.F_Device_Bh()},
        {"lblName", t.F_Device_Name()},
        {"lblDpi", t.F_Device_DPI()},
        {"lblCenter", t.F_Device_Center()},
        {"lblRotate180", t.F_Device_Rotate180()},
        {"lblWidth", inch ? t.F_Device_InchW() : t.F_Device_CmW()},
        {"lblHeight", inch ? t.F_Device_InchH() : t.F_Device_CmH()},
        {"lblPrinteMargin", t.F_Device_PrinteMargin()},
        {"lblPrinteWidthRevise", t.F_Device_PrinteWidthRevise()},
        {"lblPrinteHeightRevise", t.F_Device_PrinteHeightRevise()},
        {"lblWidthAutoCut", t.F_Device_AllowWCut()},
        {"lblHeightAutoCut", t.F_Device_AllowHCut()},
        {"lblIccFile", t.F_Device_IccFile()},
        {"lblPicIccFile", t.F_Device_PicIccFile()},
        {"lblInPath", t.F_Device_InPath()},
        {"lblOutPath", t.F_Device_OutPath()},
        {"lblR", t.F_Device_R()},
        {"lblG", t.F_Device_G()},
        {"lblB", t.F_Device_B()},
        {"lblBrightness", t.F_Device_Brightness()},
        {"lblContrast", t.F_Device_Contrast()},
    };
    // Each caption is set through labels_.at, which throws if a name here has no label.
    for (const auto& [label, text] : captions) labels_.at(label)->setText(Q(text));
    fraPath->setTitle(Q(t.F_Device_Frame2()));
    fraColor->setTitle(Q(t.F_Device_Frame3()));
    cmdRGB->setText(Q(t.F_Device_Preview()));
    cmdArray[0]->setText(Q(t.G_Ok()));
    cmdArray[1]->setText(Q(t.G_Cancel()));
}

// setEditDevice must be called before the first setIsAdd, because that call fills the form from
// m_Device.
void frmDevice::setEditDevice(std::shared_ptr<clsDevice> device) { m_Device = std::move(device); }

void frmDevice::setIsAdd(bool isAdd) {
    m_IsAdd = isAdd;
    // Only the first call fills the form; later calls change m_IsAdd and append to the caption
    // again.
    if (!filled_) {
        filled_ = true;
        LoadSequence();
    }
    const clsLanguage& t = gLanguage();
    // Appends the new or edit word to the title that SetCaptions set.
    lblCaption->setText(lblCaption->text() + Q(isAdd ? t.F_Device_New() : t.F_Device_Edit()));
}

void frmDevice::LoadSequence() {
    SetCaptions();
    // Adding, or editing without a device, shows a new device's defaults.
    if (m_IsAdd || !m_Device) {
        InitNewDevice();
        m_DmPrinter.clear();
    } else {
        ShowDevice();
        // m_DmPrinter keeps the edited device's printer name; it is empty for a new device.
        m_DmPrinter = m_Device->Printer;
    }
    m_Dm.clear();
}

void frmDevice::InitNewDevice() {
    SelectOutMode(kImageFile);
    // The proposed number comes from the device collection's GetNextBh.
    txtBh->setText(QString::number(gDeviceHost->Devices()->GetNextBh()));
    txtName->clear();
    txtDpi->setText("0");
    txtWidth->setText("0.0");
    txtHeight->setText("0.0");
    // Defaults: no width cut, height cut on, centred, not rotated.
    FillYesNo(cboWidthAutoCut, false);
    FillYesNo(cboHeightAutoCut, true);
    FillYesNo(cboCenter, true);
    FillYesNo(cboRotate180, false);
    for (QLineEdit* box : {txtIccFile, txtPicIccFile, txtInPath, txtOutPath}) box->clear();
    for (QLineEdit* box : {txtR, txtG, txtB, txtBrightness, txtContrast}) box->setText("0");
}

void frmDevice::ShowDevice() {
    const clsDevice& d = *m_Device;
    // The mode is chosen first because it refills the printer list searched below and resets the
    // margin and revise boxes that are set at the end of this method.
    SelectOutMode(clsDevices::IsPrinterDevice(d) ? kPrinter : kImageFile);
    txtBh->setText(QString::number(d.Bh));
    txtDpi->setText(QString::number(d.Dpi));
    txtName->setText(Q(d.Name));
    // Sizes are stored in inches and shown in the current length unit, in the shortest text.
    txtWidth->setText(Q(DeviceInput::FormatShortest(DeviceInput::ShownSize(d.InchWidth, mdlMain::gLenUnit))));
    txtHeight->setText(Q(DeviceInput::FormatShortest(DeviceInput::ShownSize(d.InchHeight, mdlMain::gLenUnit))));
    FillYesNo(cboWidthAutoCut, d.WidthAutoCut);
    FillYesNo(cboHeightAutoCut, d.HeightAutoCut);
    FillYesNo(cboCenter, d.Center);
    FillYesNo(cboRotate180, d.Rotate180);
    // findText gives -1 when the device's printer is not installed, which leaves no printer
    // selected.
    cboPrinter->setCurrentIndex(cboPrinter->findText(Q(d.Printer), Qt::MatchExactly | Qt::MatchCaseSensitive));
    mdlDirSelect::ShowFolder(txtIccFile, d.Icc);
    mdlDirSelect::ShowFolder(txtPicIccFile, d.PicDefaultIcc);
    mdlDirSelect::ShowFolder(txtInPath, d.InPath);
    mdlDirSelect::ShowFolder(txtOutPath, d.OutPath);
    txtR->setText(QString::number(d.r));
    txtG->setText(QString::number(d.G));
    txtB->setText(QString::number(d.B));
    txtBrightness->setText(QString::number(d.Brightness));
    txtContrast->setText(QString::number(d.Contrast));
    txtPrinteMargin->setText(Q(DeviceInput::FormatShortest(d.PrinteMargin)));
    txtPrinteWidthRevise->setText(QString::number(d.PrinteWidthRevise));
    txtPrinteHeightRevise->setText(QString::number(d.PrinteHeightRevise));
}

void frmDevice::FillYesNo(QComboBox* list, bool yes) {
    list->clear();
    list->addItem(Q(gLanguage().G_No()));
    list->addItem(Q(gLanguage().G_Yes()));
    // Entry 0 is No and entry 1 is Yes, so the index is the flag.
    list->setCurrentIndex(yes ? 1 : 0);
}

void frmDevice::FillPicFormats() {
    cboPic->clear();
    // Jpg is the only image format offered.
    cboPic->addItem("Jpg");
    cboPic->setCurrentIndex(0);
}

void frmDevice::ClearPicFormats() { cboPic->clear(); }

void frmDevice::FillPrinterList() {
    cboPrinter->clear();
    std::vector<std::string> names;
    // Names are added only when GetPrinterNames reports a positive count; index -1 leaves nothing
    // selected.
    if (mdlPrinter::GetPrinterNames(names) > 0)
        for (const std::string& name : names) cboPrinter->addItem(Q(name));
    cboPrinter->setCurrentIndex(-1);
}

// Reads the printer button only; any other state counts as image file.
int frmDevice::OutMode() const { return optOutMode[kPrinter]->isChecked() ? kPrinter : kImageFile; }

// The fill routines choose a mode and apply it, also when it was chosen already.
void frmDevice::SelectOutMode(int index) {
    {
        // The blocker keeps toggled from calling optOutMode_Click a second time. The explicit call
        // below also covers a mode that was already checked, when toggled would not fire at all.
        QSignalBlocker block(optOutMode[index]);
        optOutMode[index]->setChecked(true);
    }
    optOutMode_Click(index);
}

void frmDevice::optOutMode_Click(int index) {
    const bool printer = index == kPrinter;
    // Printer mode empties the format list and fills the printers; image-file mode does the
    // reverse, leaving the printer list empty.
    if (printer) ClearPicFormats();
    else FillPicFormats();
    cboPic->setEnabled(!printer);
    if (printer) FillPrinterList();
    else cboPrinter->clear();
    cboPrinter->setEnabled(printer);
    cmdPrinterSet->setEnabled(printer);
    txtDpi->setEnabled(!printer);
    txtWidth->setEnabled(true);
    txtHeight->setEnabled(true);
    // Every mode change resets margin and revision: the height revision is 10 for a printer and 0
    // for an image file, so values shown before a switch are lost.
    txtPrinteMargin->setText("0");
    txtPrinteWidthRevise->setText("0");
    txtPrinteHeightRevise->setText(printer ? "10" : "0");
    for (QWidget* w : {static_cast<QWidget*>(txtPrinteMargin), static_cast<QWidget*>(txtPrinteWidthRevise),
                       static_cast<QWidget*>(txtPrinteHeightRevise)})
        w->setEnabled(printer);
    // A printer has no output folder, so the path is cleared along with its box and button being
    // disabled.
    if (printer) txtOutPath->clear();
    txtOutPath->setEnabled(!printer);
    cmdOutPath->setEnabled(!printer);
    // In printer mode Rotate180 is forced to No whenever the list has entries, then locked.
    if (printer && cboRotate180->count() > 0) cboRotate180->setCurrentIndex(0);
    cboRotate180->setEnabled(!printer);
}

void frmDevice::GetColor(int16_t& r, int16_t& g, int16_t& b, int16_t& brightness, int16_t& contrast) const {
    using DeviceInput::CorrectionOf;
    // Each box's text is turned into a correction value by CorrectionOf.
    r = CorrectionOf(txtR->text().toStdString());
    g = CorrectionOf(txtG->text().toStdString());
    b = CorrectionOf(txtB->text().toStdString());
    brightness = CorrectionOf(txtBrightness->text().toStdString());
    contrast = CorrectionOf(txtContrast->text().toStdString());
}

void frmDevice::SetColorChange(int16_t r, int16_t g, int16_t b, int16_t brightness, int16_t contrast) {
    txtR->setText(QString::number(r));
    txtG->setText(QString::number(g));
    txtB->setText(QString::number(b));
    txtBrightness->setText(QString::number(brightness));
    txtContrast->setText(QString::number(contrast));
}

bool frmDevice::eventFilter(QObject* watched, QEvent* event) {
    auto rule = rules_.find(watched);
    auto* box = qobject_cast<QLineEdit*>(watched);
    switch (event->type()) {
        case QEvent::FocusIn:
            // Entering a box selects all its text, so typing replaces it.
            if (box) mdlMain::SelectAllText(box);
            break;
        case QEvent::FocusOut:
            if (box && rule != rules_.end()) {
                // Focus-out rewrites the text by the box's rule, but only when the result differs
                // from what is already there.
                const QString normal = Q(DeviceInput::Normalise(rule->second, box->text().toStdString()));
                if (normal != box->text()) box->setText(normal);
            }
            break;
        case QEvent::KeyPress: {
            int key = static_cast<QKeyEvent*>(event)->key();
            // EnterToTab takes the key by reference; when it sets it to 0, the press is eaten
            // here, so Return in a box or list never reaches the default OK button.
            mdlMain::EnterToTab(key);
            if (key == 0) return true;
            break;
        }
        default: break;
    }
    return QDialog::eventFilter(watched, event);
}

// Runs for OK, Cancel and Escape alike: it drops the edited device and working data and reloads
// the printers before the dialog closes.
void frmDevice::done(int result) {
    m_Dm.clear();
    m_Device.reset();
    // This is skipped when there is no host or no printer collection.
    if (gDeviceHost && gDeviceHost->Printers()) gDeviceHost->Printers()->LoadPrinters();
    QDialog::done(result);
}
