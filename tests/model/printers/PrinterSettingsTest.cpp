/*
 * Exercises clsPrinter's settings dialogs and stored settings blocks against the test PDF queue in
 * CUPS. A DialogDriver answers the modal dialog from the event loop while ShowCfg or ShowOldCfg
 * blocks, and the resulting byte block is decoded to check options, copy count and the header read
 * by GetDevModeInfo. The fixture points XDG_DATA_HOME at a temporary folder holding
 * Quorvel/DeviceP, where WriteDmToFile stores blocks that ShowOldCfg and LoadCfgFromFile read
 * back. A last test puts a fake service in effect to see how the same calls fail and what they
 * leave in the block.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>

#include "../../platform/printing/CupsTestSupport.h"
#include "FakePrinterService.h"
#include "model/clsPrinter.h"
#include "model/mdlDevMode.h"
#include "platform/printing/PrinterSettingsBlock.h"

using Bytes = std::vector<std::uint8_t>;

namespace {

// Acts on the settings dialog once it shows; a dialog that shows unasked fails the test.
class DialogDriver {
public:
    // The driver must exist before the call that opens the dialog: its zero-delay shot fires once
    // that call's modal loop processes events, then retries every 10 ms until a QDialog is the
    // active modal widget.
    explicit DialogDriver(std::function<void(QDialog*)> act) : act_(std::move(act)) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return timer_.start(10);
            shown_ = true;
            // With no action any dialog that shows is a failure, and it is rejected so the blocked
            // call can return.
            if (act_) act_(dialog);
            else {
                ADD_FAILURE() << "the settings dialog showed";
                dialog->reject();
            }
        });
        timer_.start(0);
    }
    bool shown() const { return shown_; }

private:
    std::function<void(QDialog*)> act_;
    QTimer timer_;
    bool shown_ = false;
};

// Picks the entry by its item data, not its visible text; the ASSERTs only leave this helper, so a
// missing box or value fails the test while the caller goes on.
void Choose(QDialog* d, const char* name, const QString& data) {
    auto* box = d->findChild<QComboBox*>(name);
    ASSERT_NE(box, nullptr) << name;
    const int at = box->findData(data);
    ASSERT_GE(at, 0) << data.toStdString();
    box->setCurrentIndex(at);
}

printing::PrinterSettings Decode(const Bytes& dm) {
    printing::PrinterSettings s;
    std::string error;
    // A block that does not decode fails the test, and default settings are returned.
    EXPECT_TRUE(printing::DecodeSettings(dm, s, &error)) << error;
    return s;
}

std::string Option(const Bytes& dm, const char* name) {
    const printing::PrinterSettings s = Decode(dm);
    const std::string* value = printing::FindOption(s.options, name);
    // <unset> tells an absent option apart from one set to an empty string.
    return value ? *value : "<unset>";
}

// A data folder of the test's own with its "DeviceP" folder, and the PDF queue's record.
class PrinterSettings : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_CUPS();
        // data_ is the data home through env_, so settings files written by the printer land in
        // this DeviceP folder.
        std::filesystem::create_directories(data_.path() / "Quorvel" / "DeviceP");
        printer_.setName(cupstest::kPdfQueue);
    }

    // A block from the dialog with 600 dpi and A3 paper.
    Bytes MadeBlock() {
        Bytes dm;
        DialogDriver driver([](QDialog* d) {
            Choose(d, "resolution", "600dpi");
            Choose(d, "media", "iso_a3_297x420mm");
            d->accept();
        });
        // EXPECT rather than ASSERT, since a fatal assertion cannot leave a function that returns
        // a value.
        EXPECT_EQ(printer_.ShowCfg(nullptr, dm), clsPrinter::kCfgOk) << printer_.LastError();
        return dm;
    }

    // Members are built in this order, so the folder exists before env_ points XDG_DATA_HOME at
    // it, and on teardown the variable is restored before the folder goes.
    testsupport::TempDir data_;
    testsupport::ScopedEnv env_{"XDG_DATA_HOME", data_.str()};
    clsPrinter printer_;
};

}  // namespace

TEST_F(PrinterSettings, ShowCfgTakesTheChangeAndForcesOneCopy) {
    Bytes dm;
    DialogDriver driver([](QDialog* d) {
        Choose(d, "resolution", "600dpi");
        d->findChild<QSpinBox*>("copies")->setValue(3);
        d->accept();
    });
    ASSERT_EQ(printer_.ShowCfg(nullptr, dm), clsPrinter::kCfgOk) << printer_.LastError();
    const printing::PrinterSettings s = Decode(dm);
    EXPECT_EQ(Option(dm, "printer-resolution"), "600dpi");
    // The dialog asked for 3 copies, yet the block holds 1 in the copies option, in the copies
    // field and in its fields flag.
    EXPECT_EQ(Option(dm, "copies"), "1");
    EXPECT_EQ(s.copies, 1);
    EXPECT_NE(s.fields & printing::kFieldCopies, 0u);
    EXPECT_EQ(s.printerName, cupstest::kPdfQueue);
    float width = 0, length = 0;
    std::int16_t x = 0, y = 0;
    // The header gives the resolution on both axes from the single 600dpi choice.
    ASSERT_TRUE(mdlDevMode::GetDevModeInfo(dm, width, length, x, y));
    EXPECT_EQ(x, 600);
    EXPECT_EQ(y, 600);
    EXPECT_GT(width, 0);
}

TEST_F(PrinterSettings, ShowCfgStartsFromTheGivenBlock) {
    Bytes dm = MadeBlock();
    DialogDriver driver([](QDialog* d) {
        // The dialog opens on the given block's choices, not on the queue's defaults.
        EXPECT_EQ(d->findChild<QComboBox*>("resolution")->currentData().toString(), "600dpi");
        EXPECT_EQ(d->findChild<QComboBox*>("media")->currentData().toString(), "iso_a3_297x420mm");
        Choose(d, "media", "custom");
        d->findChild<QDoubleSpinBox*>("customWidth")->setValue(152.4);
        d->findChild<QDoubleSpinBox*>("customLength")->setValue(203.2);
        d->accept();
    });
    ASSERT_EQ(printer_.ShowCfg(nullptr, dm), clsPrinter::kCfgOk);
    float width = 0, length = 0;
    std::int16_t x = 0, y = 0;
    mdlDevMode::GetDevModeInfo(dm, width, length, x, y);
    // The header holds paper size at ten times the spin box values, so 152.4 by 203.2 reads as
    // 1524 by 2032; the resolution from the given block stays.
    EXPECT_EQ(width, 1524);
    EXPECT_EQ(length, 2032);
    EXPECT_EQ(x, 600);
}

TEST_F(PrinterSettings, CancelAndDamagedBlocks) {
    const Bytes made = MadeBlock();
    Bytes dm = made;
    {
        DialogDriver driver([](QDialog* d) { d->reject(); });
        EXPECT_EQ(printer_.ShowCfg(nullptr, dm), clsPrinter::kCfgCancel);
        // Cancel leaves the caller's block byte for byte as it was.
        EXPECT_EQ(dm, made);
    }
    // Five bytes off makes the block undecodable: ShowCfg then fails without showing the dialog,
    // empties the block and sets LastError.
    dm.resize(dm.size() - 5);
    DialogDriver none(nullptr);
    EXPECT_EQ(printer_.ShowCfg(nullptr, dm), clsPrinter::kCfgError);
    EXPECT_TRUE(dm.empty());
    EXPECT_FALSE(printer_.LastError().empty());
}

TEST_F(PrinterSettings, StoredSettingsAreShownAgainWithTheirCopyCount) {
    ASSERT_TRUE(printer_.WriteDmToFile(5, MadeBlock()));
    // This incoming block plays no part: the dialog starts from stored file 5.
    Bytes dm{1, 2, 3};
    {
        DialogDriver driver([](QDialog* d) {
            EXPECT_EQ(d->findChild<QComboBox*>("resolution")->currentData().toString(), "600dpi");
            d->findChild<QSpinBox*>("copies")->setValue(4);
            d->accept();
        });
        ASSERT_EQ(printer_.ShowOldCfg(5, nullptr, dm), clsPrinter::kCfgOk) << printer_.LastError();
        // Unlike ShowCfg, the copy count chosen here is kept.
        EXPECT_EQ(Option(dm, "copies"), "4");
        EXPECT_EQ(Decode(dm).copies, 4);
    }
    {
        DialogDriver driver([](QDialog* d) { d->reject(); });
        EXPECT_EQ(printer_.ShowOldCfg(5, nullptr, dm), clsPrinter::kCfgCancel);
        // Cancel here empties the block, where ShowCfg's cancel kept it.
        EXPECT_TRUE(dm.empty());
    }
    DialogDriver none(nullptr);
    dm = {1};
    EXPECT_EQ(printer_.ShowOldCfg(6, nullptr, dm), clsPrinter::kCfgError);  // no file
    EXPECT_TRUE(dm.empty());
}

TEST_F(PrinterSettings, StoredSettingsBecomeTheUsersDefaults) {
    ASSERT_TRUE(printer_.WriteDmToFile(8, MadeBlock()));
    // The stored options become the queue's user defaults, written under a private CUPS
    // configuration and read back through the current printer service.
    cupstest::WithPrivateCupsConfig([&] {
        ASSERT_TRUE(printer_.LoadCfgFromFile(8)) << printer_.LastError();
        printing::CupsOptions defaults;
        std::string error;
        ASSERT_TRUE(printing::CurrentPrinterService().GetDefaultOptions(printer_.Name(), defaults, error)) << error;
        ASSERT_NE(printing::FindOption(defaults, "printer-resolution"), nullptr);
        EXPECT_EQ(*printing::FindOption(defaults, "printer-resolution"), "600dpi");
        EXPECT_EQ(*printing::FindOption(defaults, "media"), "iso_a3_297x420mm");

        EXPECT_FALSE(printer_.LoadCfgFromFile(9));  // no file
        EXPECT_FALSE(printer_.LastError().empty());
        clsPrinter gone;
        gone.setName("QuorvelNoSuchPrinter");
        // A queue unknown to CUPS fails even though stored file 8 exists.
        EXPECT_FALSE(gone.LoadCfgFromFile(8));
    });
}

// With the fake service in effect, ShowCfg fails and keeps the block, ShowOldCfg fails and empties
// it, and LoadCfgFromFile fails.
TEST(PrinterSettingsUnreachable, DialogsGiveErrorAndKeepTheBlock) {
    FakePrinterService service;
    printing::ScopedPrinterService use(service);
    clsPrinter p;
    p.setName("P");
    Bytes dm{1, 2, 3};
    EXPECT_EQ(p.ShowCfg(nullptr, dm), clsPrinter::kCfgError);
    EXPECT_EQ(dm, (Bytes{1, 2, 3}));
    EXPECT_EQ(p.ShowOldCfg(1, nullptr, dm), clsPrinter::kCfgError);
    EXPECT_TRUE(dm.empty());
    EXPECT_FALSE(p.LoadCfgFromFile(1));
}
