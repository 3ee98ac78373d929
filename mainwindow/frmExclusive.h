#pragma once
#include <QDialog>

#include <cstdint>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The start-up choice of the one device that works on each shared printer: a checkable tree
// with the printers (always checked) and their devices (at most one checked per printer).
// OK flags the checked devices in the main window's activation list; closing the dialog any
// other way flags none.
class frmExclusive : public QDialog {
    Q_OBJECT

public:
    // Item data of the tree's nodes: the node's key ("P" & printer, "D" & DeviceId) and, on
    // device nodes, the DeviceId.
    static constexpr int kKeyRole = Qt::UserRole + 1;
    static constexpr int kDeviceIdRole = Qt::UserRole;

    explicit frmExclusive(QWidget* parent = nullptr);

    // The shared-printer groups as the device collection gives them: each group's DeviceIds
    // closed by -1, the last group by -100.
    void SetData(const std::vector<int32_t>& ids);

    // The number of groups: the entries below 0.
    static int CountGroups(const std::vector<int32_t>& ids);

private:
    void Form_Load();
    QTreeWidgetItem* AddPrinterNode(int32_t deviceId);
    void tvExclusive_NodeCheck(QTreeWidgetItem* node);
    void cmdOk_Click();

    QLabel* lblTitle = nullptr;
    QTreeWidget* tvExclusive = nullptr;
    QPushButton* cmdOk = nullptr;
    bool checking_ = false;
};
