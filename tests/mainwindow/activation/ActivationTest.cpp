// Start-up activation: the activation list, the shared-printer choice and the progress list,
// on a real database, with a printer device on the CUPS PDF queue.
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "mainwindow/DeviceActivation.h"
#include "mainwindow/DeviceTestHost.h"
#include "mainwindow/clsActivationDeviceArray.h"
#include "mainwindow/frmActivationDevice.h"
#include "mainwindow/frmExclusive.h"
#include "model/mdlDevMode.h"
#include "platform/printing/CupsTestSupport.h"
#include "platform/printing/PrinterChoices.h"
#include "tools/TestDataFolder.h"

namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Answers the modal dialogs of the activation as they come: each kind of dialog has its
// action, run once the dialog is active and its condition holds; a dialog without an action
// is closed and counted.
class ModalScript {
public:
    using Act = std::function<void(QDialog*)>;
    using Ready = std::function<bool(QDialog*)>;

    // A dialog still waiting after this long fails the test and is closed, so a test never hangs.
    static constexpr int kPatienceMs = 60000;

    // Registers the action for dialogs of a class, keyed by the class name from their meta-object;
    // registering a class again replaces its action, and no ready condition means act at once.
    void On(const char* className, Act act, Ready ready = {}) { acts_[className] = {std::move(act), std::move(ready)}; }
    int Unexpected() const { return unexpected_; }

    // A 5 ms timer polls for the active modal dialog; its ticks are delivered by the dialog's own
    // event loop, so the script answers dialogs while the activation code blocks in them.
    ModalScript() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Only a visible, active dialog is handled, and the kHandled property makes sure each
            // dialog is acted on at most once even while it stays open.
            if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow() || dialog->property(kHandled).toBool()) return;
            auto it = acts_.find(dialog->metaObject()->className());
            // A dialog of an unregistered class is counted, marked and rejected, so the test goes
            // on and can check Unexpected().
            if (it == acts_.end()) {
                ++unexpected_;
                dialog->setProperty(kHandled, true);
                dialog->reject();
                return;
            }
            // The patience clock restarts only when a different dialog comes up, so each dialog
            // gets its own kPatienceMs.
            if (dialog != waiting_) {
                waiting_ = dialog;
                since_.start();
            }
            if (it->second.second && !it->second.second(dialog)) {
                if (since_.elapsed() < kPatienceMs) return;
                ADD_FAILURE() << dialog->metaObject()->className() << " never became ready";
                // After the failure the class's action becomes a plain reject without a condition;
                // the replacement stays, so later dialogs of that class are rejected at once.
                it->second = {[](QDialog* d) { d->done(QDialog::Rejected); }, {}};
            }
            // Marked before the action runs, so a timer tick during the action cannot act on the
            // same dialog again.
            dialog->setProperty(kHandled, true);
            it->second.first(dialog);
        });
        timer_.start(5);
    }

private:
    QTimer timer_;
    std::map<std::string, std::pair<Act, Ready>> acts_;
    static constexpr const char* kHandled = "modalScriptHandled";
    // Only compared against the current dialog, never dereferenced.
    QDialog* waiting_ = nullptr;
    QElapsedTimer since_;
    int unexpected_ = 0;
};

// The texts of the first three columns of each top-level row, in list order.
Rows ListRows(QTreeWidget* list) {
    Rows rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        auto* item = list->topLevelItem(i);
        rows.push_back({item->text(0).toStdString(), item->text(1).toStdString(), item->text(2).toStdString()});
    }
    return rows;
}

// Clicks an item's check box with the mouse.
void ClickCheckBox(QTreeWidget* tree, QTreeWidgetItem* item) {
    // Builds the same style option the view uses for a checkable item, so the style returns this
    // item's check box rectangle; the click goes to the viewport, whose coordinates visualItemRect
    // uses.
    QStyleOptionViewItem option;
    option.initFrom(tree);
    option.rect = tree->visualItemRect(item);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text(0);
    const QRect box = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
}

// Walks every item depth-first and returns the first whose key-role data matches; the keys are "P"
// plus the printer name and "D" plus the device id, and a miss is a test failure with a null
// result.
QTreeWidgetItem* Node(QTreeWidget* tree, const QString& key) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, frmExclusive::kKeyRole).toString() == key) return *it;
    ADD_FAILURE() << key.toStdString();
    return nullptr;
}

class Activation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data_.Ok());
        ASSERT_TRUE(devicetest::LoadKeyLanguage(dir_.str()));
        // The DeviceP folder under the test data is made here before any test stores a device.
        fs::create_directories(fs::path(data_.DataPath()) / "DeviceP");
    }

    // Stores devices named "Dev <n>" for these printers ("" an image-file device), then loads
    // them as the program does at start-up: all stopped. Their ids in order.
    std::vector<int32_t> Devices(const std::vector<std::string>& printers) {
        std::vector<int32_t> ids;
        // A separate collection stores the devices, so the host's collection sees them only
        // through the reload at the end, as at start-up.
        clsDevices store;
        EXPECT_TRUE(store.Config());
        for (std::size_t i = 0; i < printers.size(); ++i) {
            clsDevice d;
            // Bh runs from 1 and names from "Dev 1" in list order, which the tests' expected rows
            // rely on.
            d.Bh = int16_t(i + 1);
            d.Name = "Dev " + std::to_string(i + 1);
            d.Printer = printers[i];
            EXPECT_TRUE(store.AddDevice(d)) << store.ErrInfo();
            ids.push_back(d.DeviceId);
        }
        EXPECT_TRUE(host_.devices.Config()) << host_.devices.ErrInfo();
        return ids;
    }

    // The PDF queue's current settings as the device's settings file.
    static bool WriteSettingsFile(int32_t id) {
        // Queries the PDF queue's capabilities and defaults from CUPS and writes them encoded to
        // the device's .Tdc path; a failed query writes nothing and gives false.
        printing::CupsPrinterService cups;
        printing::PrinterCapabilities caps;
        printing::CupsOptions defaults;
        std::string error;
        if (!cups.GetCapabilities(cupstest::kPdfQueue, caps, error) ||
            !cups.GetDefaultOptions(cupstest::kPdfQueue, defaults, error))
            return false;
        const auto block = printing::EncodeSettings(printing::SettingsFromDefaults(cupstest::kPdfQueue, caps, defaults));
        return mdlDevMode::WriteBytesToFile(mdlDevMode::TdcFilePath(id), block);
    }

    std::vector<int16_t> States(const std::vector<int32_t>& ids) {
        std::vector<int16_t> states;
        // The states from the host's collection, in the order of ids.
        for (int32_t id : ids) states.push_back(host_.devices.GetDeviceStateById(id));
        return states;
    }

    // Records the progress list once its OK is enabled, then presses OK.
    void RecordProgress() {
        // The action runs only after the ready condition holds, that is once every device has been
        // handled and OK is enabled.
        script_.On(
            "frmActivationDevice",
            [this](QDialog* d) {
                progressRows_ = ListRows(d->findChild<QTreeWidget*>("lvDevice"));
                progressTitle_ = d->findChild<QLabel*>("lblTitle")->text().toStdString();
                QTest::mouseClick(d->findChild<QPushButton*>("cmdOk"), Qt::LeftButton);
            },
            [](QDialog* d) { return d->findChild<QPushButton*>("cmdOk")->isEnabled(); });
    }

    testdb::TestDataFolder data_;
    testsupport::TempDir dir_;
    // Sets gDeviceHost to itself for its lifetime and records each SetDeviceState call.
    devicetest::TestHost host_;
    // Message dialogs go to the log instead of appearing, so they never reach the script and can
    // be checked through log_.Text().
    devicetest::MessageLog log_;
    ModalScript script_;
    Rows progressRows_;
    std::string progressTitle_;
};

}  // namespace

TEST(ActivationDeviceArray, FlagsAndCountsTheDevicesToStart) {
    clsActivationDeviceArray array;
    // Device 2 is then added again with true and keeps false; 9 is flagged twice but counted once;
    // 7 was never added, so flagging it changes nothing.
    for (int32_t id : {4, 2, 9}) array.AddDevice(id, false);
    array.AddDevice(2, true);  // present: keeps its flag
    array.SetActivationFlag(9);
    array.SetActivationFlag(9);
    array.SetActivationFlag(7);  // absent: nothing
    EXPECT_EQ(array.DeviceNum(), 3);
    EXPECT_EQ(array.ActivationNum(), 2);
    std::vector<std::pair<int32_t, bool>> entries(array.AllDevice().begin(), array.AllDevice().end());
    // The entries keep the order of first adding, not id order.
    EXPECT_EQ(entries, (std::vector<std::pair<int32_t, bool>>{{4, false}, {2, false}, {9, true}}));
}

TEST(ExclusiveGroups, CountsTheClosingMarks) {
    // -1 closes a group and -100 the last one, so {1, 3, -1, 2, 5, -100} gives 2 and an empty list
    // 0.
    const std::pair<std::vector<int32_t>, int> cases[] = {
        {{}, 0}, {{1, 2, -100}, 1}, {{1, 3, -1, 2, 5, -100}, 2}, {{1, 2, -1, 3, 4, -1, 5, 6, -100}, 3}};
    for (const auto& [ids, groups] : cases) EXPECT_EQ(frmExclusive::CountGroups(ids), groups);
}

TEST_F(Activation, TheTreeOffersOneWorkingDevicePerSharedPrinter) {
    // Lab A serves Devs 1 and 3 and Lab B Devs 2 and 5; Lab C has one device and makes no group,
    // so two groups.
    const auto ids = Devices({"Lab A", "Lab B", "Lab A", "Lab C", "Lab B"});
    std::vector<int32_t> groups;
    ASSERT_EQ(host_.devices.GetExclusiveArray(groups), 2);
    frmExclusive dialog;
    dialog.SetData(groups);
    ASSERT_TRUE(devicetest::ShowActive(dialog));
    // The count 2 fills &n1; &n2 and &n3 get no value and stay as written in the key catalogue.
    EXPECT_EQ(dialog.findChild<QLabel*>("lblTitle")->text(), "{F_Exclusive_Title}2|&n2|&n3");
    EXPECT_EQ(dialog.windowTitle(), "{F_Exclusive_Caption}");
    auto* tree = dialog.findChild<QTreeWidget*>("tvExclusive");
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    const std::vector<std::pair<QString, QStringList>> expected{{"Lab A", {"Dev 1", "Dev 3"}}, {"Lab B", {"Dev 2", "Dev 5"}}};
    for (int i = 0; i < 2; ++i) {
        QTreeWidgetItem* printer = tree->topLevelItem(i);
        EXPECT_EQ(printer->text(0), expected[i].first);
        EXPECT_EQ(printer->data(0, frmExclusive::kKeyRole).toString(), "P" + expected[i].first);
        EXPECT_EQ(printer->checkState(0), Qt::Checked);
        EXPECT_TRUE(printer->isExpanded());
        QStringList children;
        for (int c = 0; c < printer->childCount(); ++c) {
            children << printer->child(c)->text(0);
            EXPECT_EQ(printer->child(c)->checkState(0), Qt::Unchecked);
        }
        EXPECT_EQ(children, expected[i].second);
    }

    // key(n) is the tree key of "Dev n": "D" followed by its id.
    auto key = [&](int n) { return "D" + QString::number(ids[std::size_t(n - 1)]); };
    auto checked = [&] {
        std::vector<std::string> names;
        for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::Checked); *it; ++it)
            names.push_back((*it)->text(0).toStdString());
        return names;
    };
    // Each click is followed by the checked names in tree order: within a printer at most one
    // device stays checked, and printer rows cannot be unchecked.
    const std::pair<QString, std::vector<std::string>> clicks[] = {
        {key(1), {"Lab A", "Dev 1", "Lab B"}},
        {key(3), {"Lab A", "Dev 3", "Lab B"}},  // checking 3 unchecks 1
        {key(2), {"Lab A", "Dev 3", "Lab B", "Dev 2"}},  // B's choice leaves A's alone
        {key(3), {"Lab A", "Lab B", "Dev 2"}},  // none checked under A is allowed
        {"PLab A", {"Lab A", "Lab B", "Dev 2"}},  // printers stay checked
        {key(5), {"Lab A", "Lab B", "Dev 5"}},
    };
    for (const auto& [node, after] : clicks) {
        ClickCheckBox(tree, Node(tree, node));
        EXPECT_EQ(checked(), after) << node.toStdString();
    }
    // The devices are listed before OK, so OK can flag the chosen one: Dev 5 is the only device
    // left checked, hence one activation.
    for (int32_t id : ids) host_.activation.AddDevice(id, false);
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOk"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(host_.activation.ActivationNum(), 1);
    // Find returns the stored flag for an id; only index 4, Dev 5, must be true.
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(*host_.activation.AllDevice().Find(ids[i]), i == 4) << i;
}

TEST_F(Activation, SharedPrintersAreChosenAndTheChosenDevicesStarted) {
    REQUIRE_CUPS();
    const std::string pdf = cupstest::kPdfQueue;
    // Devs 1 and 3 share the PDF queue and Devs 2 and 5 a missing printer; Dev 4 has a missing
    // printer of its own, and Devs 6 and 7 are image-file devices.
    const auto ids = Devices({pdf, "QuorvelNoSuchB", pdf, "QuorvelNoSuchC", "QuorvelNoSuchB", "", ""});
    // Only the PDF devices get settings files, so only they can start among the printer devices.
    for (int32_t id : {ids[0], ids[2]}) ASSERT_TRUE(WriteSettingsFile(id));
    // All start as running, so the activation itself has to stop them, which the checks of the
    // first state calls see.
    for (int32_t id : ids) ASSERT_TRUE(host_.devices.SetDeviceStateById(id, 1));  // stopped first
    std::vector<std::string> tree;
    script_.On("frmExclusive", [&](QDialog* d) {
        auto* view = d->findChild<QTreeWidget*>("tvExclusive");
        for (QTreeWidgetItemIterator it(view); *it; ++it) tree.push_back((*it)->text(0).toStdString());
        // Dev 5 is chosen for the missing shared printer and Dev 3 for the PDF queue.
        ClickCheckBox(view, Node(view, "D" + QString::number(ids[4])));
        ClickCheckBox(view, Node(view, "D" + QString::number(ids[2])));
        QTest::mouseClick(d->findChild<QPushButton*>("cmdOk"), Qt::LeftButton);
    });
    RecordProgress();
    StartupDeviceActivation(nullptr);

    EXPECT_EQ(script_.Unexpected(), 0);
    EXPECT_EQ(tree, (std::vector<std::string>{pdf, "Dev 1", "Dev 3", "QuorvelNoSuchB", "Dev 2", "Dev 5"}));
    // Devices in the collection's order, not in the order they were checked.
    const std::string working = "{F_ActivationDevice_InfoOk}", failed = "{F_ActivationDevice_InfoErr}";
    // Dev 4 and Dev 5 fail because their printers have no settings files; Devs 1 and 2, left
    // unchosen, are not listed.
    EXPECT_EQ(progressRows_, (Rows{{"Dev 3", pdf, working},
                                   {"Dev 4", "QuorvelNoSuchC", failed},
                                   {"Dev 5", "QuorvelNoSuchB", failed},
                                   {"Dev 6", "", working},
                                   {"Dev 7", "", working}}));
    // The error title gets the number of failed devices, 2.
    EXPECT_EQ(progressTitle_, "{F_ActivationDevice_TitleErr}2|&n2|&n3");
    // Only Dev 3 and the two image-file devices end up running (1).
    EXPECT_EQ(States(ids), (std::vector<int16_t>{0, 0, 1, 0, 0, 1, 1}));
    // Every device is stopped before any is started.
    ASSERT_GE(host_.stateCalls.size(), ids.size());
    // The first ids.size() calls stop each device in id order.
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(host_.stateCalls[i], (std::pair<int32_t, int16_t>{ids[i], 0}));
    // Five flagged: Devs 3, 4, 5, 6 and 7.
    EXPECT_EQ(host_.activation.ActivationNum(), 5);
    EXPECT_EQ(log_.Text(), "");
}

TEST_F(Activation, WithoutSharedPrintersEveryDeviceIsStartedWithoutAsking) {
    const auto ids = Devices({"", ""});
    RecordProgress();
    StartupDeviceActivation(nullptr);
    EXPECT_EQ(script_.Unexpected(), 0);
    EXPECT_EQ(progressRows_, (Rows{{"Dev 1", "", "{F_ActivationDevice_InfoOk}"}, {"Dev 2", "", "{F_ActivationDevice_InfoOk}"}}));
    EXPECT_EQ(progressTitle_, "{F_ActivationDevice_TitleOk}");
    EXPECT_EQ(States(ids), (std::vector<int16_t>{1, 1}));
}

TEST_F(Activation, ClosingTheChoiceStartsNoDeviceOfASharedPrinter) {
    const auto ids = Devices({"Lab A", "Lab A"});
    // No action is registered for the progress list, so one appearing would be counted as
    // unexpected.
    script_.On("frmExclusive", [](QDialog* d) { d->close(); });
    StartupDeviceActivation(nullptr);
    EXPECT_EQ(script_.Unexpected(), 0);  // nothing to start: no progress list
    EXPECT_EQ(States(ids), (std::vector<int16_t>{0, 0}));
    // Both devices stay in the activation list, neither flagged.
    EXPECT_EQ(host_.activation.DeviceNum(), 2);
    EXPECT_EQ(host_.activation.ActivationNum(), 0);
}

TEST_F(Activation, NoDevicesShowNoDialog) {
    Devices({});
    StartupDeviceActivation(nullptr);
    EXPECT_EQ(script_.Unexpected(), 0);
    EXPECT_TRUE(host_.stateCalls.empty());
}

TEST_F(Activation, TheProgressListCannotBeClosedWhileDevicesStart) {
    const auto ids = Devices({"QuorvelNoSuchPrinter", "", ""});
    std::vector<bool> okEnabled;
    // Runs inside each start (state 1) while the progress list is modal, and tries both ways of
    // closing it; it has to stay open.
    host_.onStateCall = [&](int32_t, int16_t state) {
        if (state != 1) return;
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        okEnabled.push_back(d->findChild<QPushButton*>("cmdOk")->isEnabled());
        d->close();   // the close box
        d->reject();  // Escape
        EXPECT_TRUE(d->isVisible());
    };
    bool closedByBox = false;
    script_.On(
        "frmActivationDevice",
        [&](QDialog* d) {
            progressRows_ = ListRows(d->findChild<QTreeWidget*>("lvDevice"));
            progressTitle_ = d->findChild<QLabel*>("lblTitle")->text().toStdString();
            // d->close() returns whether the dialog accepted the close, which it does only when
            // every device is done.
            closedByBox = d->close();  // once every device is done, the close box closes it
        },
        [](QDialog* d) { return d->findChild<QPushButton*>("cmdOk")->isEnabled(); });
    StartupDeviceActivation(nullptr);
    EXPECT_TRUE(closedByBox);
    // One entry per start: three devices, so three disabled OKs.
    EXPECT_EQ(okEnabled, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(progressRows_.size(), 3u);
    // A printer device without its settings file stays stopped.
    EXPECT_EQ(progressRows_[0], (std::vector<std::string>{"Dev 1", "QuorvelNoSuchPrinter", "{F_ActivationDevice_InfoErr}"}));
    // Only the printer device failed, so the title carries 1.
    EXPECT_EQ(progressTitle_, "{F_ActivationDevice_TitleErr}1|&n2|&n3");
    EXPECT_EQ(States(ids), (std::vector<int16_t>{0, 1, 1}));
}

TEST_F(Activation, TheProgressListHasItsFixedHeaders) {
    Devices({""});
    // The first device in the collection is flagged, so the list has a row to show.
    host_.activation.AddDevice(host_.devices.AllDevices().KeyAt(0), true);
    frmActivationDevice dialog;
    auto* list = dialog.findChild<QTreeWidget*>("lvDevice");
    const QTreeWidgetItem* header = list->headerItem();
    // The column headers are fixed texts, not taken from the catalogue, unlike the caption below.
    EXPECT_EQ(header->text(0), "设备");
    EXPECT_EQ(header->text(1), "打印机");
    EXPECT_EQ(header->text(2), "激活状态");
    EXPECT_EQ(list->columnWidth(0), 96);
    EXPECT_EQ(list->columnWidth(1), 200);
    EXPECT_EQ(list->columnWidth(2), 200);
    // A list that has not started its devices keeps OK disabled.
    EXPECT_FALSE(dialog.findChild<QPushButton*>("cmdOk")->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), "{F_ActivationDevice_Caption}");
}

TEST_F(Activation, TheDeliveredTextsFitTheDialogs) {
    ASSERT_TRUE(devicetest::LoadDeliveredLanguage());
    const auto ids = Devices({"Lab A", "Lab A", ""});
    script_.On("frmExclusive", [](QDialog* d) {
        devicetest::SaveScreenshot(*d, "frmExclusive-delivered");
        EXPECT_EQ(devicetest::CutTexts(*d), std::vector<std::string>{});
        // Accepted with no device checked, so neither Lab A device starts, and the states below
        // show only the image-file device running.
        d->accept();
    });
    script_.On(
        "frmActivationDevice",
        [](QDialog* d) {
            devicetest::SaveScreenshot(*d, "frmActivationDevice-delivered");
            EXPECT_EQ(devicetest::CutTexts(*d), std::vector<std::string>{});
            d->accept();
        },
        [](QDialog* d) { return d->findChild<QPushButton*>("cmdOk")->isEnabled(); });
    StartupDeviceActivation(nullptr);
    EXPECT_EQ(States(ids), (std::vector<int16_t>{0, 0, 1}));
}
