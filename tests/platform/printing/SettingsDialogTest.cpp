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
    EXPECT_EQ(s.options, (CupsOptions{{"x-private", "keep"}, {"media", "iso_a5_148x210mm"}, {"printer-resolution", "600dpi"},
                                      {"print-quality", "5"}, {"media-source", "manual"}, {"copies", "4"}}));
    EXPECT_EQ(s.printerName, "Lab");
    EXPECT_EQ(s.paperWidth, 1480);
    EXPECT_EQ(s.printQuality, 600);
    EXPECT_EQ(s.copies, 4);
}

TEST(SettingsDialog, CustomPaperSize) {
    PrinterSettings s;
    s.options = {{"media", "custom_152.4x203.2mm_152.4x203.2mm"}};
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

TEST(SettingsDialog, CancelLeavesSettingsAlone) {
    PrinterSettings s;
    s.options = {{"printer-resolution", "300dpi"}};
    const int result = RunDialog(s, [](QDialog* d) {
        Choose(d, "resolution", "600dpi");
        d->reject();
    });
    EXPECT_EQ(result, kDialogCancelled);
    EXPECT_EQ(s.options, (CupsOptions{{"printer-resolution", "300dpi"}}));
}
