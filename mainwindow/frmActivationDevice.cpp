/*
 * A dialog that starts the flagged devices once it is first shown. The constructor builds the list
 * and a disabled OK, and Form_Load arms m_Activated. showEvent then queues Form_Activate, which
 * runs the starts once, writes one row per device with its outcome and a title with the failure
 * count, and finally enables OK. While working_ is set, Escape and the close box are refused.
 */
#include "mainwindow/frmActivationDevice.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

#include "core/clsLanguage.h"
#include "core/mdlWinSys.h"
#include "mainwindow/DeviceHost.h"
#include "mainwindow/clsActivationDeviceArray.h"
#include "model/clsDevice.h"
#include "model/clsDevices.h"
#include "platform/QtText.h"

namespace {

// Column indices of the tree, used for the widths, the row texts and the stored DeviceId.
enum Column { kDevice, kPrinter, kState };

}  // namespace

frmActivationDevice::frmActivationDevice(QWidget* parent) : QDialog(parent) {
    mdlWinSys::SetUpDialog(*this, nullptr);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName("lblTitle");
    lvDevice = new QTreeWidget(this);
    lvDevice->setObjectName("lvDevice");
    lvDevice->setRootIsDecorated(false);
    lvDevice->setColumnCount(3);
    // Fixed headers of the design, not from the language file.
    lvDevice->setHeaderLabels({"设备", "打印机", "激活状态"});
    lvDevice->setColumnWidth(kDevice, 96);
    lvDevice->setColumnWidth(kPrinter, 200);
    lvDevice->setColumnWidth(kState, 200);
    cmdOk = new QPushButton(this);
    cmdOk->setObjectName("cmdOk");
    // OK stays disabled until Form_Activate has finished every start.
    cmdOk->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(lblTitle);
    outer->addWidget(lvDevice, 1);
    outer->addLayout(buttons);
    resize(540, 320);
    mdlWinSys::SetConfirmButton(*this, *cmdOk);

    connect(cmdOk, &QPushButton::clicked, this, &frmActivationDevice::cmdOk_Click);
    // Form_Load arms m_Activated, so only the first show triggers the starts.
    Form_Load();
}

void frmActivationDevice::Form_Load() {
    setWindowTitle(Q(gLanguage().F_ActivationDevice_Caption()));
    cmdOk->setText(Q(gLanguage().G_Ok()));
    m_Activated = true;
}

void frmActivationDevice::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The zero-delay timer runs Form_Activate only after the show has gone back to the event loop;
    // later shows find m_Activated cleared and do nothing.
    if (m_Activated) QTimer::singleShot(0, this, &frmActivationDevice::Form_Activate);
}

void frmActivationDevice::Form_Activate() {
    if (!m_Activated) return;
    // The flag is cleared before any work, so a second queued call returns at once.
    m_Activated = false;
    working_ = true;
    const clsLanguage& t = gLanguage();
    lblTitle->setText(Q(t.F_ActivationDevice_TitleWorking()));
    int failures = 0;
    DeviceHost& host = *gDeviceHost;
    const clsActivationDeviceArray::FlagMap& flags = host.ActivationDeviceArray().AllDevice();
    for (std::size_t i = 0; i < flags.Count(); ++i) {
        // Unflagged devices and DeviceIds no longer found among the devices are skipped; neither
        // adds a row or counts as a failure.
        if (!flags.At(i)) continue;
        const int32_t id = flags.KeyAt(i);
        const std::shared_ptr<clsDevice> dev = host.Devices()->GetDeviceById(id);
        if (!dev) continue;
        auto* row = new QTreeWidgetItem(lvDevice, QStringList{Q(dev->Name), Q(dev->Printer), Q(t.F_ActivationDevice_InfoWorking())});
        // The row keeps the DeviceId in its UserRole data on the device column.
        row->setData(kDevice, Qt::UserRole, id);
        // Lets the new row paint before the start blocks; reject and closeEvent keep the dialog
        // open during these nested event loops.
        QCoreApplication::processEvents();
        // The device is asked for state 1, and the start's own result counts only for printer
        // devices.
        const bool started = host.SetDeviceState(id, 1);
        // An image-file device needs nothing but its state, so it always counts as started.
        const bool ok = started || !clsDevices::IsPrinterDevice(*dev);
        row->setText(kState, Q(ok ? t.F_ActivationDevice_InfoOk() : t.F_ActivationDevice_InfoErr()));
        if (!ok) ++failures;
        QCoreApplication::processEvents();
    }
    // Example: two printers that fail to start give the error title built from "2"; with none
    // failing, the OK title is shown.
    lblTitle->setText(Q(failures == 0 ? t.F_ActivationDevice_TitleOk()
                                      : t.F_ActivationDevice_TitleErr(std::to_string(failures))));
    // Clearing working_ here, before OK is enabled, is what lets Escape and the close box work
    // again.
    working_ = false;
    cmdOk->setEnabled(true);
}

void frmActivationDevice::cmdOk_Click() { accept(); }

void frmActivationDevice::reject() {
    if (!working_) QDialog::reject();
}

void frmActivationDevice::closeEvent(QCloseEvent* event) {
    if (working_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
