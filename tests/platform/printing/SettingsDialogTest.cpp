/*
 * Runs the Qt printer settings dialog inside its own modal loop and works it through its
 * children's object names. RunDialog queues a zero-delay timer that fires once
 * ShowPrinterSettingsDialog is waiting in that loop. The timer finds the active modal dialog and
 * hands it to act, which accepts or rejects it so the call returns. The tests check that accepting
 * merges the edited choices into the settings and their header fields, that cancelling leaves them
 * alone, and how the custom size fields follow the chosen paper.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTimer>

#include <functional>

#include "platform/printing/PrinterSettingsDialog.h"

using namespace printing;

namespace {

// Sizes are in hundredths of a millimetre, so custom paper may be 10 mm to 500 mm each way.
PrinterCapabilities Caps() {
    PrinterCapabilities caps;
    caps.media = {{"iso_a4_210x297mm", "A4", 21000, 29700}, {"iso_a5_148x210mm", "A5", 14800, 21000}};
    caps.defaultMedia = "iso_a4_210x297mm";
    caps.customSize = true;
    caps.customMinWidth = caps.customMinLength = 1000;
    caps.customMaxWidth = caps.customMaxLength = 50000;
    caps.resolutions = {{300, 300}, {600, 600}};
    caps.qualities = {3, 4, 5};
    caps.sources = {"main", "manual"};
    caps.maxCopies = 9;
    return caps;
}

// Runs the dialog, with act applied to it once it shows; act ends it with accept or reject.
int RunDialog(PrinterSettings& settings, const std::function<void(QDialog*)>& act) {
    // settings and act are captured by reference, which holds because ShowPrinterSettingsDialog
    // does not return until the dialog ends. A failed ASSERT here only leaves the lambda, so act
    // is not run.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
    return ShowPrinterSettingsDialog(nullptr, "Lab", Caps(), settings);
}

void Choose(QDialog* d, const char* combo, const QString& data) {
    auto* box = d->findChild<QComboBox*>(combo);
    ASSERT_NE(box, nullptr) << combo;
    // findData gives -1 when no entry carries that item data, and the next check turns that into a
    // failure.
    const int at = box->findData(data);
    ASSERT_GE(at, 0) << data.toStdString();
    box->setCurrentIndex(at);
}

}  // namespace

TEST(SettingsDialog, AcceptReplacesEditedOptionsAndKeepsOthers) {
    PrinterSettings s;
    s.options = {{"x-private", "keep"}, {"media", "iso_a4_210x297mm"}, {"printer-resolution", "300dpi"}};
    const int result = RunDialog(s, [](QDialog* d) {
        EXPECT_EQ(d->findChild<QComboBox*>("media")->currentData().toString(), "iso_a4_210x297mm");
        Choose(d, "resolution", "600dpi");
        Choose(d, "media", "iso_a5_148x210mm");
        Choose(d, "quality", "5");
        Choose(d, "source", "manual");
        d->findChild<QSpinBox*>("copies")->setValue(4);
        d->accept();
    });
    ASSERT_EQ(result, kDialogAccepted);
    // Options already present keep their place and take the new value, and x-private is untouched.
    // Choices that were absent follow in the order set.
    EXPECT_EQ(s.options, (CupsOptions{{"x-private", "keep"}, {"media", "iso_a5_148x210mm"}, {"printer-resolution", "600dpi"},
                                      {"print-quality", "5"}, {"media-source", "manual"}, {"copies", "4"}}));
    EXPECT_EQ(s.printerName, "Lab");
    // A5's 148 mm becomes 1480 tenths. printQuality takes the 600 dpi resolution, not the quality
    // code 5.
    EXPECT_EQ(s.paperWidth, 1480);
    EXPECT_EQ(s.printQuality, 600);
    EXPECT_EQ(s.copies, 4);
}

TEST(SettingsDialog, CustomPaperSize) {
    PrinterSettings s;
    s.options = {{"media", "custom_152.4x203.2mm_152.4x203.2mm"}};
    // A media name that is not in the list selects the custom entry, with sizes taken from the
    // name and editable fields. The typed 254 mm becomes 2540 tenths.
    const int result = RunDialog(s, [](QDialog* d) {
        auto* width = d->findChild<QDoubleSpinBox*>("customWidth");
        auto* length = d->findChild<QDoubleSpinBox*>("customLength");
        EXPECT_EQ(d->findChild<QComboBox*>("media")->currentData().toString(), "custom");
        EXPECT_TRUE(width->isEnabled());
        EXPECT_DOUBLE_EQ(width->value(), 152.4);
        length->setValue(254.0);
        d->accept();
    });
    ASSERT_EQ(result, kDialogAccepted);
    EXPECT_EQ(s.paperSize, kPaperCustom);
    EXPECT_EQ(s.paperWidth, 1524);
    EXPECT_EQ(s.paperLength, 2540);
}

// The size fields show the size of the paper chosen, greyed; a custom size starts from the
// paper shown and is typed within the printer's limits.
TEST(SettingsDialog, SizeFieldsShowTheChosenPaper) {
    struct Step {
        QString media;
        double width, length;
        bool editable;
    };
    // Choosing custom keeps the size of the paper shown before it, here A5, as its starting point.
    const Step steps[] = {
        {"iso_a4_210x297mm", 210.0, 297.0, false},
        {"iso_a5_148x210mm", 148.0, 210.0, false},
        {"custom", 148.0, 210.0, true},
        {"iso_a4_210x297mm", 210.0, 297.0, false},
    };
    PrinterSettings s;
    s.options = {{"media", "iso_a4_210x297mm"}};
    RunDialog(s, [&](QDialog* d) {
        auto* width = d->findChild<QDoubleSpinBox*>("customWidth");
        auto* length = d->findChild<QDoubleSpinBox*>("customLength");
        for (const Step& step : steps) {
            SCOPED_TRACE(step.media.toStdString());
            Choose(d, "media", step.media);
            EXPECT_DOUBLE_EQ(width->value(), step.width);
            EXPECT_DOUBLE_EQ(length->value(), step.length);
            EXPECT_EQ(width->isEnabled(), step.editable);
            EXPECT_EQ(length->isEnabled(), step.editable);
        }
        Choose(d, "media", "custom");
        width->setValue(5.0);  // below the printer's 10 mm
        // The spin box clamps to the printer's minimum instead of taking the typed value.
        EXPECT_DOUBLE_EQ(width->value(), 10.0);
        d->reject();
    });
}

// A paper of the list larger than any custom size the printer takes still shows its own size.
TEST(SettingsDialog, ListedPaperOutsideTheCustomLimitsShowsItsSize) {
    PrinterSettings s;
    s.options = {{"media", "iso_a0_841x1189mm"}};
    // The dialog is shown directly here rather than through RunDialog, because this test needs
    // capabilities with an extra A0 paper. The timer is queued first so it fires inside the
    // dialog's modal loop.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->findChild<QComboBox*>("media")->currentData().toString(), "iso_a0_841x1189mm");
        EXPECT_DOUBLE_EQ(d->findChild<QDoubleSpinBox*>("customWidth")->value(), 841.0);
        EXPECT_DOUBLE_EQ(d->findChild<QDoubleSpinBox*>("customLength")->value(), 1189.0);
        d->reject();
    });
    PrinterCapabilities caps = Caps();
    caps.media.push_back({"iso_a0_841x1189mm", "A0", 84100, 118900});
    caps.customMaxWidth = caps.customMaxLength = 50000;
    EXPECT_EQ(ShowPrinterSettingsDialog(nullptr, "Lab", caps, s), kDialogCancelled);
}

TEST(SettingsDialog, CancelLeavesSettingsAlone) {
    PrinterSettings s;
    s.options = {{"printer-resolution", "300dpi"}};
    const int result = RunDialog(s, [](QDialog* d) {
        Choose(d, "resolution", "600dpi");
        d->reject();
    });
    EXPECT_EQ(result, kDialogCancelled);
    // The 600dpi chosen before reject does not reach the settings.
    EXPECT_EQ(s.options, (CupsOptions{{"printer-resolution", "300dpi"}}));
}
