/*
 * Builds a modal Qt form from a printer's capabilities, seeds each row from the stored CUPS
 * options and, on OK, writes the chosen values back into those options. Rows appear only for
 * choices the printer offers, and copies is the one row always shown. Chosen() turns the widgets
 * back into options: it sets each offered choice and removes the option of each choice that has no
 * row. ShowPrinterSettingsDialog then refreshes the settings header from the options. The paper
 * combo and the two size fields are tied together by FollowMedia, which is connected before the
 * paper is selected so that the fields follow the selection.
 */
#include "platform/printing/PrinterSettingsDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

#include "platform/QtText.h"
#include "platform/printing/PrinterChoices.h"

namespace printing {
namespace {

// Item data of the extra custom-size entry in the paper combo; ChosenMedia compares against it to
// tell a typed size from a listed paper name.
const char* const kCustomEntry = "custom";

// Labels the known colour keywords; any other mode is shown as its own keyword.
QString ColorModeLabel(const std::string& mode) {
    if (mode == "color") return "Colour";
    if (mode == "monochrome") return "Monochrome";
    if (mode == "auto") return "Automatic";
    return Q(mode);
}

// Codes 3, 4 and 5 get names; any other quality code is shown as its digits.
QString QualityLabel(int quality) {
    switch (quality) {
        case 3: return "Draft";
        case 4: return "Normal";
        case 5: return "High";
        default: return QString::number(quality);
    }
}

// Selects the entry whose data is value; the first entry when none is.
void Select(QComboBox* combo, const std::string* value) {
    // A null value and an unmatched one both give -1, which max turns into index 0, so a combo
    // with entries never stays unselected.
    const int at = value ? combo->findData(Q(*value)) : -1;
    combo->setCurrentIndex(std::max(at, 0));
}

// The settings dialog: one row per choice the printer offers.
class PrinterSettingsDialog : public QDialog {
public:
    // caps_ is kept as a member because FollowMedia and ChosenMedia read the paper list and the
    // custom limits after construction.
    PrinterSettingsDialog(QWidget* owner, const std::string& printer, const PrinterCapabilities& caps,
                          const CupsOptions& options)
        : QDialog(owner), caps_(caps) {
        setWindowTitle(Q("Printer settings - " + printer));
        form_ = new QFormLayout(this);
        AddMediaRows(options);
        AddChoiceRows(options);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->setObjectName("buttons");
        form_->addRow(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }

    // The options with the dialog's choices put in.
    CupsOptions Chosen(CupsOptions options) const {
        // A choice whose combo was never made gives an empty value, so its option is removed
        // rather than kept from before; copies is always written because its spin box always
        // exists.
        SetOrRemove(options, kOptMedia, ChosenMedia());
        SetOrRemove(options, kOptResolution, ComboValue(resolution_));
        SetOrRemove(options, kOptColorMode, ComboValue(colorMode_));
        SetOrRemove(options, kOptQuality, ComboValue(quality_));
        SetOrRemove(options, kOptSource, ComboValue(source_));
        SetOption(options, kOptCopies, std::to_string(copies_->value()));
        return options;
    }

private:
    QComboBox* AddCombo(const char* label, const char* name) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(name);
        form_->addRow(label, combo);
        return combo;
    }

    // Limits arrive in hundredths of a millimetre and are shown in millimetres with one decimal:
    // 2540 gives 25.4 mm.
    QDoubleSpinBox* AddSize(const char* label, const char* name, int minimum, int maximum) {
        auto* spin = new QDoubleSpinBox(this);
        spin->setObjectName(name);
        spin->setDecimals(1);
        spin->setSuffix(" mm");
        spin->setRange(minimum / 100.0, maximum / 100.0);
        form_->addRow(label, spin);
        return spin;
    }

    void AddMediaRows(const CupsOptions& options) {
        // No paper row when there is neither a listed paper nor a custom size, leaving media_
        // null; ChosenMedia then gives an empty value and the media option is removed.
        if (caps_.media.empty() && !caps_.customSize) return;
        media_ = AddCombo("Paper size", "media");
        for (const auto& m : caps_.media) media_->addItem(Q(m.label), Q(m.name));
        const std::string* stored = FindOption(options, kOptMedia);
        std::string media = PrinterMedia(caps_, stored ? *stored : caps_.defaultMedia);
        // The custom entry and the size fields must exist before the branch below, which selects
        // that entry and writes the fields.
        if (caps_.customSize) AddCustomRows();
        int width = 0, length = 0;
        // A stored name that matches no listed paper is read as a size. When the printer takes
        // custom sizes, the custom entry is selected and the fields get that size in millimetres.
        // Selecting it runs FollowMedia first, so setValue clamps the size into the printer's
        // custom limits.
        if (media_->findData(Q(media)) < 0 && caps_.customSize && MediaSizeOf(media, width, length)) {
            media_->setCurrentIndex(media_->findData(kCustomEntry));
            width_->setValue(width / 100.0);
            length_->setValue(length / 100.0);
        } else {
            // An empty name falls back to the printer's default paper; a name that still matches
            // nothing ends on the first entry through Select.
            if (media.empty()) media = PrinterMedia(caps_, caps_.defaultMedia);
            Select(media_, &media);
        }
    }

    // The size fields show the chosen paper's size; only a custom size is typed in them.
    void AddCustomRows() {
        // Appended after the listed papers, so for a printer with no listed paper it is the only
        // entry.
        media_->addItem("Custom size", kCustomEntry);
        width_ = AddSize("Paper width", "customWidth", caps_.customMinWidth, caps_.customMaxWidth);
        length_ = AddSize("Paper length", "customLength", caps_.customMinLength, caps_.customMaxLength);
        // Connected here and called once so the fields already match the entry shown first; the
        // selections made later in AddMediaRows reach FollowMedia through the signal.
        connect(media_, &QComboBox::currentIndexChanged, this, &PrinterSettingsDialog::FollowMedia);
        FollowMedia();
    }

    void FollowMedia() {
        const QString chosen = media_->currentData().toString();
        const bool custom = chosen == kCustomEntry;
        // A listed paper shows its size read-only; only the custom entry makes the fields
        // editable.
        width_->setEnabled(custom);
        length_->setEnabled(custom);
        if (custom) {
            // Starts from the paper shown, held to what the printer takes.
            width_->setRange(caps_.customMinWidth / 100.0, caps_.customMaxWidth / 100.0);
            // Resetting the range also undoes any widening ShowSize made for a listed paper.
            length_->setRange(caps_.customMinLength / 100.0, caps_.customMaxLength / 100.0);
            return;
        }
        // A name not in the list leaves the fields as they were.
        for (const auto& m : caps_.media)
            if (Q(m.name) == chosen) {
                ShowSize(width_, m.width);
                ShowSize(length_, m.length);
            }
    }

    // A listed paper may lie outside the custom limits: the field shows it as it is.
    static void ShowSize(QDoubleSpinBox* spin, int hundredthsOfMm) {
        // Widens the range before setting the value, because setValue clamps: with a custom
        // maximum of 300 mm, a 420 mm paper raises the maximum to 420 so the field shows 420, not
        // 300.
        const double mm = hundredthsOfMm / 100.0;
        spin->setRange(std::min(spin->minimum(), mm), std::max(spin->maximum(), mm));
        spin->setValue(mm);
    }

    void AddChoiceRows(const CupsOptions& options) {
        if (!caps_.resolutions.empty()) {
            resolution_ = AddCombo("Resolution", "resolution");
            // Equal axes show one number ("600 dpi") and unequal axes show both ("600 x 1200
            // dpi"); the item data is always the FormatResolution text.
            for (const auto& r : caps_.resolutions)
                resolution_->addItem(r.x == r.y ? QString("%1 dpi").arg(r.x) : QString("%1 x %2 dpi").arg(r.x).arg(r.y),
                                     Q(FormatResolution(r)));
            Resolution chosen;
            const std::string* value = FindOption(options, kOptResolution);
            // The stored text is parsed and formatted again so that it matches the item data
            // however it was spelled; an unparsable value becomes empty.
            const std::string normal = value && ParseResolution(*value, chosen) ? FormatResolution(chosen) : "";
            Select(resolution_, value ? &normal : nullptr);
        }
        if (!caps_.colorModes.empty()) {
            colorMode_ = AddCombo("Colour", "colorMode");
            for (const auto& mode : caps_.colorModes) colorMode_->addItem(ColorModeLabel(mode), Q(mode));
            Select(colorMode_, FindOption(options, kOptColorMode));
        }
        if (!caps_.qualities.empty()) {
            quality_ = AddCombo("Quality", "quality");
            for (int q : caps_.qualities) quality_->addItem(QualityLabel(q), QString::number(q));
            Select(quality_, FindOption(options, kOptQuality));
        }
        if (!caps_.sources.empty()) {
            source_ = AddCombo("Paper source", "source");
            for (const auto& s : caps_.sources) source_->addItem(Q(s), Q(s));
            Select(source_, FindOption(options, kOptSource));
        }
        copies_ = new QSpinBox(this);
        copies_->setObjectName("copies");
        copies_->setRange(1, caps_.maxCopies);
        const std::string* copies = FindOption(options, kOptCopies);
        // The spin box clamps on setValue, so a stored count that atoi reads as 0, or as a
        // non-number, shows as 1, and one above maxCopies shows as maxCopies.
        copies_->setValue(copies ? std::atoi(copies->c_str()) : 1);
        form_->addRow("Copies", copies_);
    }

    static std::string ComboValue(const QComboBox* combo) {
        // A null combo means the row was not offered; the empty result makes SetOrRemove drop the
        // option.
        return combo ? combo->currentData().toString().toStdString() : std::string();
    }

    std::string ChosenMedia() const {
        // Any paper other than the custom entry, and a missing paper row, return the combo's item
        // data.
        if (!media_ || media_->currentData().toString() != kCustomEntry) return ComboValue(media_);
        // Millimetres go back to hundredths with rounding, so 210.0 mm becomes 21000 even when the
        // product lands just below it in floating point.
        return CustomMediaName(static_cast<int>(std::lround(width_->value() * 100)),
                               static_cast<int>(std::lround(length_->value() * 100)));
    }

    static void SetOrRemove(CupsOptions& options, const char* name, const std::string& value) {
        if (value.empty()) RemoveOption(options, name);
        else SetOption(options, name, value);
    }

    PrinterCapabilities caps_;
    QFormLayout* form_ = nullptr;
    QComboBox* media_ = nullptr;
    QDoubleSpinBox* width_ = nullptr;
    QDoubleSpinBox* length_ = nullptr;
    QComboBox* resolution_ = nullptr;
    QComboBox* colorMode_ = nullptr;
    QComboBox* quality_ = nullptr;
    QComboBox* source_ = nullptr;
    QSpinBox* copies_ = nullptr;
};

}  // namespace

int ShowPrinterSettingsDialog(QWidget* owner, const std::string& printer, const PrinterCapabilities& caps,
                              PrinterSettings& settings) {
    // A dialog needs a widget application; with none, or with only a QCoreApplication, nothing is
    // shown.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return kDialogFailed;
    PrinterSettingsDialog dialog(owner, printer, caps, settings.options);
    // Cancel and closing the window both return here, before settings is touched.
    if (dialog.exec() != QDialog::Accepted) return kDialogCancelled;
    // Chosen starts from the stored options, so options outside the dialog's six names pass
    // through unchanged.
    settings.options = dialog.Chosen(settings.options);
    settings.printerName = printer;
    // The header is rebuilt last, once the options and the name are final, since it is derived
    // from the options.
    UpdateHeaderFromOptions(settings);
    return kDialogAccepted;
}

}  // namespace printing
