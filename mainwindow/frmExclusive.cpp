/*
 * Builds and runs the start-up dialog that picks the device to work on each shared printer. The
 * constructor lays out a title, a one-column checkable tree and OK, then Form_Load sets the
 * captions. SetData turns the device collection's group list into printer nodes with unchecked
 * device children. tvExclusive_NodeCheck keeps every printer checked and unchecks a printer's
 * other devices when one is checked. cmdOk_Click hands the checked devices' ids to the activation
 * list.
 */
#include "mainwindow/frmExclusive.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "core/clsLanguage.h"
#include "core/mdlWinSys.h"
#include "mainwindow/DeviceHost.h"
#include "mainwindow/clsActivationDeviceArray.h"
#include "model/clsDevice.h"
#include "model/clsDevices.h"
#include "platform/QtText.h"

namespace {

bool IsPrinterNode(const QTreeWidgetItem* node) {
    // Keys are set only by AddPrinterNode ("P" first) and SetData ("D" first), so the first letter
    // tells the two kinds apart.
    return node->data(0, frmExclusive::kKeyRole).toString().startsWith('P');
}

}  // namespace

frmExclusive::frmExclusive(QWidget* parent) : QDialog(parent) {
    mdlWinSys::SetUpDialog(*this, nullptr);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName("lblTitle");
    lblTitle->setWordWrap(true);
    tvExclusive = new QTreeWidget(this);
    tvExclusive->setObjectName("tvExclusive");
    tvExclusive->setHeaderHidden(true);
    tvExclusive->setColumnCount(1);
    cmdOk = new QPushButton(this);
    cmdOk->setObjectName("cmdOk");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(lblTitle);
    outer->addWidget(tvExclusive, 1);
    outer->addLayout(buttons);
    resize(400, 340);
    mdlWinSys::SetConfirmButton(*this, *cmdOk);

    // itemChanged also fires for the handler's own setCheckState calls, which is why
    // tvExclusive_NodeCheck guards itself with checking_.
    connect(tvExclusive, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int column) {
        if (column == 0) tvExclusive_NodeCheck(node);
    });
    connect(cmdOk, &QPushButton::clicked, this, &frmExclusive::cmdOk_Click);
    Form_Load();
}

void frmExclusive::Form_Load() {
    setWindowTitle(Q(gLanguage().F_Exclusive_Caption()));
    cmdOk->setText(Q(gLanguage().G_Ok()));
}

int frmExclusive::CountGroups(const std::vector<int32_t>& ids) {
    return int(std::count_if(ids.begin(), ids.end(), [](int32_t id) { return id < 0; }));
}

QTreeWidgetItem* frmExclusive::AddPrinterNode(int32_t deviceId) {
    const auto device = gDeviceHost->Devices()->GetDeviceById(deviceId);
    const QString printer = device ? Q(device->Printer) : QString();
    auto* node = new QTreeWidgetItem(tvExclusive, QStringList{printer});
    // A DeviceId the collection no longer holds gives a printer node with an empty name, still
    // keyed "P".
    node->setData(0, kKeyRole, "P" + printer);
    node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
    node->setCheckState(0, Qt::Checked);
    return node;
}

void frmExclusive::SetData(const std::vector<int32_t>& ids) {
    // The title is set before the empty check, so an empty list still shows a count of 0.
    lblTitle->setText(Q(gLanguage().F_Exclusive_Title(std::to_string(CountGroups(ids)))));
    if (ids.empty()) return;
    // Without the blocker each setCheckState while building would run tvExclusive_NodeCheck.
    const QSignalBlocker block(tvExclusive);
    QTreeWidgetItem* printer = AddPrinterNode(ids[0]);
    QTreeWidgetItem* last = printer;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // A -1 with nothing after it ends the list like -100, since the next group's printer would
        // be read past the end. Example: {5, 7, -1, 9, -100} gives printer(5) with devices 5 and
        // 7, then printer(9) with device 9.
        if (ids[i] == -100 || (ids[i] == -1 && i + 1 >= ids.size())) {
            tvExclusive->scrollToItem(last);
            tvExclusive->expandItem(printer);
            break;
        }
        if (ids[i] == -1) {
            tvExclusive->expandItem(printer);
            printer = last = AddPrinterNode(ids[i + 1]);
            continue;
        }
        const auto device = gDeviceHost->Devices()->GetDeviceById(ids[i]);
        // Unknown ids and negative markers other than -1 and -100 add no node.
        if (!device || ids[i] < 0) continue;
        auto* node = new QTreeWidgetItem(printer, QStringList{Q(device->Name)});
        node->setData(0, kKeyRole, "D" + QString::number(ids[i]));
        node->setData(0, kDeviceIdRole, ids[i]);
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(0, Qt::Unchecked);
        last = node;
    }
}

// Printer nodes stay checked; a device checked unchecks the other devices of its printer.
void frmExclusive::tvExclusive_NodeCheck(QTreeWidgetItem* node) {
    // Set before any setCheckState below, so the itemChanged those calls raise returns here at
    // once.
    if (checking_) return;
    checking_ = true;
    tvExclusive->setCurrentItem(node);
    if (IsPrinterNode(node)) {
        if (node->checkState(0) != Qt::Checked) node->setCheckState(0, Qt::Checked);
    } else if (node->checkState(0) == Qt::Checked && node->parent()) {
        // Siblings are compared by key, so the node just checked keeps its check.
        QTreeWidgetItem* printer = node->parent();
        const QString key = node->data(0, kKeyRole).toString();
        for (int i = 0; i < printer->childCount(); ++i)
            if (printer->child(i)->data(0, kKeyRole).toString() != key) printer->child(i)->setCheckState(0, Qt::Unchecked);
    }
    checking_ = false;
}

void frmExclusive::cmdOk_Click() {
    clsActivationDeviceArray& activation = gDeviceHost->ActivationDeviceArray();
    // The iterator visits printer nodes too; only checked device nodes pass their DeviceId on.
    for (QTreeWidgetItemIterator it(tvExclusive); *it; ++it)
        if (!IsPrinterNode(*it) && (*it)->checkState(0) == Qt::Checked)
            activation.SetActivationFlag((*it)->data(0, kDeviceIdRole).toInt());
    accept();
}
