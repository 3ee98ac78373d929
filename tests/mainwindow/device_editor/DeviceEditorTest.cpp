// The device editor window: defaults, display of a stored device, output modes, leaving and
// entering boxes, the checks of OK with their texts and focus, storing, Cancel.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <functional>
#include <map>
#include <vector>

#include "EditorFixture.h"
#include "support/ProfileFiles.h"

using namespace editortest;

namespace {

using Editor = EditorFixture;

// This builds a device with fixed colour and printer values for the display tests. The number also
// gives the name, "Stored 3" for 3.
clsDevice StoredDevice(int16_t bh, const std::string& printer, float width, const std::string& in,
                       const std::string& out = "") {
    clsDevice d;
    d.Bh = bh;
    d.Name = "Stored " + std::to_string(bh);
    d.Dpi = 300;
    d.InchWidth = width;
    d.InchHeight = 10;
    d.HeightAutoCut = true;
    d.Center = true;
    d.r = 10;
    d.G = -20;
    d.Brightness = 5;
    d.InPath = in;
    // A printer device keeps no output folder; only an image-file device is given out.
    d.OutPath = printer.empty() ? out : "";
    d.Printer = printer;
    d.PrinteMargin = 2.5f;
    d.PrinteWidthRevise = -3;
    d.PrinteHeightRevise = 12;
    return d;
}

}  // namespace

TEST_F(Editor, ANewDeviceStartsFromTheDefaults) {
    for (int16_t stored : {0, 7}) {
        if (stored) {
            clsDevice d = StoredDevice(stored, "", 8, In());
            // With device number 7 stored, the new editor proposes 8; with none stored, it
            // proposes 1.
            ASSERT_TRUE(host_.devices.AddDevice(d));
        }
        auto dialog = OpenAdd();
        QWidget& d = *dialog;
        EXPECT_EQ(Text(d, "txtBh"), stored ? "8" : "1");
        const std::map<std::string, std::string> texts{
            {"txtName", ""}, {"txtDpi", "0"}, {"txtWidth", "0.0"}, {"txtHeight", "0.0"}, {"txtIccFile", ""},
            {"txtPicIccFile", ""}, {"txtInPath", ""}, {"txtOutPath", ""}, {"txtR", "0"}, {"txtG", "0"},
            {"txtB", "0"}, {"txtBrightness", "0"}, {"txtContrast", "0"}};
        for (const auto& [name, text] : texts) EXPECT_EQ(Text(d, name.c_str()), text) << name;
        const std::map<std::string, int> lists{
            {"cboWidthAutoCut", 0}, {"cboHeightAutoCut", 1}, {"cboCenter", 1}, {"cboRotate180", 0}};
        for (const auto& [name, index] : lists) {
            EXPECT_EQ(Find<QComboBox>(d, name.c_str())->currentIndex(), index) << name;
            // Item 1 of each yes/no list is "{G_Yes}", so the default indexes of 1 mean that
            // height auto-cut and centring start on.
            EXPECT_EQ(Find<QComboBox>(d, name.c_str())->itemText(1), "{G_Yes}") << name;
        }
        EXPECT_TRUE(Find<QRadioButton>(d, "optOutMode0")->isChecked());
        EXPECT_EQ(Find<QComboBox>(d, "cboPic")->currentText(), "Jpg");
        EXPECT_EQ(Find<QComboBox>(d, "cboPrinter")->count(), 0);
        // In image-file mode the printer list is empty and disabled.
        EXPECT_FALSE(Find<QComboBox>(d, "cboPrinter")->isEnabled());
        EXPECT_EQ(Find<QLabel>(d, "lblCaption")->text(), "{F_Device_Title}{F_Device_New}");
        EXPECT_EQ(d.windowTitle(), "{F_Device_Caption}");
    }
    EXPECT_EQ(log_.Text(), "");
}

TEST_F(Editor, AStoredDeviceShowsItsValuesInTheLengthUnit) {
    clsDevice printerDevice = StoredDevice(3, "QuorvelNoSuchPrinter", 8.3f, In());
    clsDevice fileDevice = StoredDevice(4, "", 12, In(), Out());
    ASSERT_TRUE(host_.devices.AddDevice(printerDevice));
    ASSERT_TRUE(host_.devices.AddDevice(fileDevice));
    struct Case {
        int32_t id;
        int16_t unit;
        const char* width;
        int mode;
    };
    // In centimetres the widths are multiplied by 2.54 and shown to one decimal. 8.3 in gives
    // 21.082, shown 21.1, and 12 in gives 30.48, shown 30.5.
    const Case cases[] = {{printerDevice.DeviceId, 1, "21.1", 1}, {fileDevice.DeviceId, 0, "12", 0},
                          {printerDevice.DeviceId, 0, "8.3", 1}, {fileDevice.DeviceId, 1, "30.5", 0}};
    for (const Case& c : cases) {
        // The length unit is a global that the editor reads when it opens, so it is set before
        // each opening.
        mdlMain::gLenUnit = c.unit;
        auto dialog = OpenEdit(c.id);
        QWidget& d = *dialog;
        EXPECT_EQ(Text(d, "txtWidth"), c.width);
        EXPECT_TRUE(Find<QRadioButton>(d, c.mode ? "optOutMode1" : "optOutMode0")->isChecked());
        // A printer that is not installed: printer mode without a selection, and no message.
        EXPECT_EQ(Find<QComboBox>(d, "cboPrinter")->currentIndex(), -1);
        EXPECT_EQ(Text(d, "txtR"), "10");
        EXPECT_EQ(Text(d, "txtG"), "-20");
        EXPECT_EQ(Text(d, "txtBrightness"), "5");
        EXPECT_EQ(Find<QComboBox>(d, "cboHeightAutoCut")->currentIndex(), 1);
        EXPECT_EQ(Find<QLabel>(d, "lblCaption")->text(), "{F_Device_Title}{F_Device_Edit}");
        EXPECT_EQ(Find<QLabel>(d, "lblWidth")->text(), c.unit ? "{F_Device_CmW}" : "{F_Device_InchW}");
        if (c.mode == 1) {
            EXPECT_EQ(Text(d, "txtPrinteMargin"), "2.5");
            EXPECT_EQ(Text(d, "txtPrinteHeightRevise"), "12");
            EXPECT_EQ(Text(d, "txtOutPath"), "");
        } else {
            EXPECT_EQ(Text(d, "txtOutPath"), Out());
        }
    }
    EXPECT_EQ(log_.Text(), "");
}

TEST_F(Editor, TheOutputModesSwitchTheirControls) {
    struct State {
        const char* name;
        bool enabled;
        const char* text;  // nullptr: not checked
    };
    // Printer mode shows DPI 300 as disabled and resets the rotation to "{G_No}", although it was
    // set to yes before the switch.
    const std::vector<State> printer{
        {"cboPic", false, ""},        {"cboPrinter", true, nullptr},     {"cmdPrinterSet", true, nullptr},
        {"txtDpi", false, "300"},     {"txtWidth", true, "8.0"},         {"txtHeight", true, "10.0"},
        {"txtPrinteMargin", true, "0"}, {"txtPrinteWidthRevise", true, "0"}, {"txtPrinteHeightRevise", true, "10"},
        {"txtOutPath", false, ""},    {"cmdOutPath", false, nullptr},    {"cboRotate180", false, "{G_No}"}};
    const std::vector<State> imageFile{
        {"cboPic", true, "Jpg"},      {"cboPrinter", false, ""},         {"cmdPrinterSet", false, nullptr},
        {"txtDpi", true, "300"},      {"txtWidth", true, "8.0"},         {"txtHeight", true, "10.0"},
        {"txtPrinteMargin", false, "0"}, {"txtPrinteWidthRevise", false, "0"}, {"txtPrinteHeightRevise", false, "0"},
        {"txtOutPath", true, ""},     {"cmdOutPath", true, nullptr},     {"cboRotate180", true, "{G_No}"}};
    // The enabled state is always checked, the text only when it is given. Widgets that are not
    // lists are read as line edits.
    auto expect = [](QWidget& d, const std::vector<State>& states, const char* mode) {
        for (const State& s : states) {
            auto* w = Find<QWidget>(d, s.name);
            EXPECT_EQ(w->isEnabled(), s.enabled) << mode << " " << s.name;
            if (!s.text) continue;
            const QString text = qobject_cast<QComboBox*>(w) ? static_cast<QComboBox*>(w)->currentText()
                                                             : static_cast<QLineEdit*>(w)->text();
            EXPECT_EQ(text.toStdString(), s.text) << mode << " " << s.name;
        }
    };
    auto dialog = OpenAdd();
    QWidget& d = *dialog;
    FillValid(d);
    // The rotation is set to yes first, so the printer state below proves that the mode switch
    // resets it.
    Find<QComboBox>(d, "cboRotate180")->setCurrentIndex(1);
    ChooseMode(d, 1);
    expect(d, printer, "printer");
    // The margin typed in printer mode is back to "0" once image-file mode is chosen.
    Type(d, "txtPrinteMargin", "3");
    ChooseMode(d, 0);
    expect(d, imageFile, "image file");
}

TEST_F(Editor, LeavingABoxNormalisesItAndEnterMovesOn) {
    auto dialog = OpenAdd();
    QWidget& d = *dialog;
    struct Case {
        const char* box;
        const char* typed;
        const char* shown;
    };
    // On leaving a box: "abc" gives 0, -250 is clamped to -100, 12.34 is cut to one decimal, 12.3.
    // The sign of -7 is dropped, the name is trimmed, "1e3" keeps 1 and 9.95 rounds to 10.0. The
    // profile path is kept with its spaces.
    const Case cases[] = {{"txtDpi", "abc", "0"},      {"txtR", "-250", "-100"}, {"txtWidth", "12.34", "12.3"},
                          {"txtBh", "-7", "7"},         {"txtName", "  Lab  ", "Lab"}, {"txtContrast", "1e3", "1"},
                          {"txtHeight", "9.95", "10.0"}, {"txtIccFile", " a.icc ", " a.icc "}};
    for (const Case& c : cases) {
        Type(d, c.box, c.typed);
        // Tab leaves the box, which is what triggers the normalisation.
        QTest::keyClick(Find(d, c.box), Qt::Key_Tab);
        EXPECT_EQ(Text(d, c.box), c.shown) << c.box;
    }
    // Enter: the next field of the tab order, never a button press.
    const std::pair<const char*, const char*> enter[] = {
        {"txtName", "txtDpi"}, {"txtDpi", "cboCenter"}, {"cboCenter", "cboRotate180"}, {"txtContrast", "cmdArray0"}};
    for (const auto& [from, to] : enter) {
        Find<QWidget>(d, from)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Find<QWidget>(d, from), Qt::Key_Return);
        // Return on the last colour box moves focus to cmdArray0 without pressing it.
        EXPECT_EQ(devicetest::FocusName(), to) << from;
    }
    // Enter in a box or a list presses no button and closes nothing (Escape cancels, as in
    // every dialog).
    for (const char* at : {"txtName", "txtContrast", "cboCenter"})
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            QWidget* w = Find<QWidget>(d, at);
            w->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w, key);
            EXPECT_TRUE(d.isVisible()) << at << " " << key;
        }
    EXPECT_EQ(log_.Text(), "");
    // No Enter stored a device or showed a message.
    EXPECT_EQ(host_.devices.DeviceNum(), 0);
}

// Each row starts from a complete image-file device, types its changes and presses OK.
TEST_F(Editor, OkChecksTheEntriesInOrder) {
    const std::string in = In(), out = Out(), missing = pics_.file("missing") + "/";
    const std::string icc = testsupport::kSrgbProfile;
    struct Row {
        const char* name;
        int16_t unit;
        std::vector<std::pair<const char*, std::string>> typed;
        std::string message;  // "" for a row that stores the device
        const char* focus;
        float storedWidth = 0, storedHeight = 0;  // inches; 0: not looked at
    };
    // Inch limits are 5 to 120. The centimetre limits are the same lengths times 2.54, 12.7 to
    // 304.8, and the check is made on the centimetre value: 12.6 cm is refused although it rounds
    // to 5.0 in. 304.0 cm is stored as 119.7 in, from 119.685. Folders given without a trailing
    // slash are stored with it.
    const std::vector<Row> rows{
        {"number 0", 0, {{"txtBh", "0"}}, "err: {F_Device_BhRange}", "txtBh"},
        {"no name", 0, {{"txtName", " "}}, "err: {F_Device_NameEmpty}", "txtName"},
        {"dpi 99", 0, {{"txtDpi", "99"}}, "err: {F_Device_DPIRange0}100|300|&n3", "txtDpi"},
        {"dpi 100", 0, {{"txtDpi", "100"}}, "", nullptr},
        {"dpi 300", 0, {{"txtDpi", "300"}}, "", nullptr},
        {"dpi 301", 0, {{"txtDpi", "301"}}, "err: {F_Device_DPIRange0}100|300|&n3", "txtDpi"},
        // The limits the message gives are those applied, in the unit shown, both allowed.
        {"width 4.9 in", 0, {{"txtWidth", "4.9"}}, "err: {F_Device_WRange0}5|120|{G_In}", "txtWidth"},
        {"width 5.0 in", 0, {{"txtWidth", "5.0"}}, "", nullptr, 5.0f},
        {"width 120.0 in", 0, {{"txtWidth", "120.0"}}, "", nullptr, 120.0f},
        {"width 120.1 in", 0, {{"txtWidth", "120.1"}}, "err: {F_Device_WRange0}5|120|{G_In}", "txtWidth"},
        {"height 4.9 in", 0, {{"txtHeight", "4.9"}}, "err: {F_Device_HRange0}5|120|{G_In}", "txtHeight"},
        {"height 5.0 in", 0, {{"txtHeight", "5.0"}}, "", nullptr, 0, 5.0f},
        {"height 120.0 in", 0, {{"txtHeight", "120.0"}}, "", nullptr, 0, 120.0f},
        {"height 120.1 in", 0, {{"txtHeight", "120.1"}}, "err: {F_Device_HRange0}5|120|{G_In}", "txtHeight"},
        {"width 12.0 cm", 1, {{"txtWidth", "12.0"}}, "err: {F_Device_WRange0}12.7|304.8|{G_Cm}", "txtWidth"},
        {"width 12.6 cm", 1, {{"txtWidth", "12.6"}}, "err: {F_Device_WRange0}12.7|304.8|{G_Cm}", "txtWidth"},
        {"width 12.7 cm", 1, {{"txtWidth", "12.7"}}, "", nullptr, 5.0f},
        {"width 304.0 cm", 1, {{"txtWidth", "304.0"}}, "", nullptr, 119.7f},
        {"width 304.8 cm", 1, {{"txtWidth", "304.8"}}, "", nullptr, 120.0f},
        {"width 304.9 cm", 1, {{"txtWidth", "304.9"}}, "err: {F_Device_WRange0}12.7|304.8|{G_Cm}", "txtWidth"},
        {"height 12.6 cm", 1, {{"txtHeight", "12.6"}}, "err: {F_Device_HRange0}12.7|304.8|{G_Cm}", "txtHeight"},
        {"height 12.7 cm", 1, {{"txtHeight", "12.7"}}, "", nullptr, 0, 5.0f},
        {"height 304.8 cm", 1, {{"txtHeight", "304.8"}}, "", nullptr, 0, 120.0f},
        {"height 304.9 cm", 1, {{"txtHeight", "304.9"}}, "err: {F_Device_HRange0}12.7|304.8|{G_Cm}", "txtHeight"},
        {"no device profile", 0, {{"txtIccFile", pics_.file("none.icc")}}, "err: {F_Device_IccFileNoExists}", "txtIccFile"},
        {"no picture profile", 0, {{"txtIccFile", icc}, {"txtPicIccFile", pics_.file("none.icc")}}, "err: {F_Device_PicIccFileNoExists}", "txtPicIccFile"},
        {"profiles", 0, {{"txtIccFile", icc}, {"txtPicIccFile", icc}}, "", nullptr},
        {"no input folder", 0, {{"txtInPath", ""}}, "err: {F_Device_MastInPath}", "txtInPath"},
        {"a disk root", 0, {{"txtInPath", "/"}}, "err: {F_Device_AllowedRoot}", "txtInPath"},
        {"input folder too long", 0, {{"txtInPath", "/" + std::string(199, 'a')}}, "err: {F_Device_AllowedINPathLen}", "txtInPath"},
        {"a missing input folder", 0, {{"txtInPath", missing}}, "err: {F_Device_NoInPath}", "txtInPath"},
        {"no output folder", 0, {{"txtOutPath", ""}}, "err: {F_Device_MastOutPath}", "txtOutPath"},
        {"a missing output folder", 0, {{"txtOutPath", missing}}, "err: {F_Device_NoOutPath}", "txtOutPath"},
        {"output equal to input", 0, {{"txtOutPath", in}}, "err: {F_Device_AllowedSame}", "cmdArray0"},
        {"output equal once closed", 0, {{"txtInPath", pics_.file("in")}, {"txtOutPath", in}}, "err: {F_Device_AllowedSame}", "cmdArray0"},
        {"folders without their slash", 0, {{"txtInPath", pics_.file("in")}, {"txtOutPath", pics_.file("out")}}, "", nullptr},
    };
    // Stored devices accumulate over the rows, and each new one is given the next number. The n-th
    // storing row is therefore looked up by number n.
    int16_t nextBh = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mdlMain::gLenUnit = row.unit;
        log_.Clear();
        auto dialog = OpenAdd();
        QWidget& d = *dialog;
        FillValid(d);
        // 25.4 cm is exactly 10 in, which sets both lengths in range before the row's own change.
        if (row.unit == 1) {
            Type(d, "txtWidth", "25.4");
            Type(d, "txtHeight", "25.4");
        }
        for (const auto& [box, text] : row.typed) Type(d, box, text);
        ClickOk(d);
        EXPECT_EQ(log_.Text(), row.message);
        // A refused row keeps the dialog open, puts the focus on the named field and skips the
        // storing checks.
        if (row.focus) {
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(devicetest::FocusName(), row.focus);
            continue;
        }
        EXPECT_FALSE(d.isVisible());
        const auto stored = StoredByBh(nextBh++);
        ASSERT_TRUE(stored);
        // Every storing row ends with the same folders. This includes the row that typed them
        // without their trailing slash.
        EXPECT_EQ(stored->InPath, in);
        EXPECT_EQ(stored->OutPath, out);
        if (row.storedWidth) {
            EXPECT_FLOAT_EQ(stored->InchWidth, row.storedWidth);
        }
        if (row.storedHeight) {
            EXPECT_FLOAT_EQ(stored->InchHeight, row.storedHeight);
        }
    }
}

// Each row starts from a complete image-file device, gives its profiles and presses OK.
TEST_F(Editor, OkRefusesProfilesTheWorkersCannotUse) {
    const testsupport::ProfileFiles files(pics_);
    ASSERT_TRUE(files.ok);
    const std::string srgb = testsupport::kSrgbProfile, adobe = testsupport::kAdobeRgbProfile;
    const std::string cmyk = testsupport::kCmykProfile;
    struct Row {
        std::string icc, picIcc;
        std::string message;  // "" for a row that stores the device
        const char* focus;
    };
    // The device profile is checked before the picture profile. A bad picture profile focuses its
    // own box, and the last row stores.
    const std::vector<Row> rows{
        {files.junk, "", "err: {F_Device_IccUnreadable0}" + files.junk + "|&n2|&n3", "txtIccFile"},
        {files.empty, "", "err: {F_Device_IccUnreadable0}" + files.empty + "|&n2|&n3", "txtIccFile"},
        {cmyk, "", "err: {F_Device_IccNotRgb0}" + cmyk + "|&n2|&n3", "txtIccFile"},
        {files.lab, "", "err: {F_Device_IccNotRgb0}" + files.lab + "|&n2|&n3", "txtIccFile"},
        {files.grey, "", "err: {F_Device_IccNotRgb0}" + files.grey + "|&n2|&n3", "txtIccFile"},
        {srgb, files.junk, "err: {F_Device_IccUnreadable0}" + files.junk + "|&n2|&n3", "txtPicIccFile"},
        {srgb, files.empty, "err: {F_Device_IccUnreadable0}" + files.empty + "|&n2|&n3", "txtPicIccFile"},
        {srgb, cmyk, "err: {F_Device_PicIccNotRgb0}" + cmyk + "|&n2|&n3", "txtPicIccFile"},
        {srgb, files.lab, "err: {F_Device_PicIccNotRgb0}" + files.lab + "|&n2|&n3", "txtPicIccFile"},
        {srgb, files.grey, "err: {F_Device_PicIccNotRgb0}" + files.grey + "|&n2|&n3", "txtPicIccFile"},
        {srgb, adobe, "", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.icc + " | " + row.picIcc);
        log_.Clear();
        auto dialog = OpenAdd();
        QWidget& d = *dialog;
        FillValid(d);
        Type(d, "txtIccFile", row.icc);
        Type(d, "txtPicIccFile", row.picIcc);
        ClickOk(d);
        EXPECT_EQ(log_.Text(), row.message);
        if (row.focus) {
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(devicetest::FocusName(), row.focus);
            // A refused profile stores nothing, so the collection stays empty.
            EXPECT_EQ(host_.devices.DeviceNum(), 0);
            continue;
        }
        EXPECT_FALSE(d.isVisible());
        // Only the last row stores, so it is always device number 1.
        const auto stored = StoredByBh(1);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->Icc, srgb);
        EXPECT_EQ(stored->PicDefaultIcc, adobe);
    }
}

TEST_F(Editor, WhatTheChecksMendStaysAfterAFailedCheck) {
    auto dialog = OpenAdd();
    QWidget& d = *dialog;
    FillValid(d);
    // Without a device profile the picture profile is emptied. The input folder gains its slash,
    // and the missing output folder gains its slash before it is refused.
    Type(d, "txtPicIccFile", "/icc/pictures.icc");
    Type(d, "txtInPath", pics_.file("in"));
    Type(d, "txtOutPath", pics_.file("missing"));
    ClickOk(d);
    EXPECT_EQ(log_.Text(), "err: {F_Device_NoOutPath}");
    EXPECT_EQ(Text(d, "txtPicIccFile"), "");  // no device profile, no picture profile
    EXPECT_EQ(Text(d, "txtInPath"), In());
    EXPECT_EQ(Text(d, "txtOutPath"), pics_.file("missing") + "/");
}

TEST_F(Editor, OkStoresEveryFieldOfANewDevice) {
    const std::string tdc = Tdc(1);
    fs::create_directories(fs::path(tdc).parent_path());
    // A settings file is left under id 1 before storing. It must be gone after the image-file
    // device takes that id.
    testsupport::WriteFile(tdc, "left over");
    auto dialog = OpenAdd();
    QWidget& d = *dialog;
    FillValid(d);
    Type(d, "txtBh", "12");
    Find<QComboBox>(d, "cboWidthAutoCut")->setCurrentIndex(1);
    Find<QComboBox>(d, "cboRotate180")->setCurrentIndex(1);
    for (const auto& [box, text] : {std::pair{"txtR", "7"}, {"txtG", "-8"}, {"txtB", "9"}, {"txtBrightness", "-10"},
                                   {"txtContrast", "11"}})
        Type(d, box, text);
    ClickOk(d);
    ASSERT_EQ(log_.Text(), "");
    const auto dev = StoredByBh(12);
    ASSERT_TRUE(dev);
    // The first stored device receives id 1.
    EXPECT_EQ(dev->DeviceId, 1);
    EXPECT_EQ(dev->Name, "Lab");
    EXPECT_EQ(dev->Dpi, 300);
    EXPECT_FLOAT_EQ(dev->InchWidth, 8);
    EXPECT_FLOAT_EQ(dev->InchHeight, 10);
    EXPECT_TRUE(dev->WidthAutoCut);
    EXPECT_TRUE(dev->HeightAutoCut);
    EXPECT_TRUE(dev->Center);
    EXPECT_TRUE(dev->Rotate180);
    // Saturation has no box, so it is stored as 0.
    EXPECT_EQ((std::vector<int>{dev->r, dev->G, dev->B, dev->Brightness, dev->Contrast, dev->Saturation}),
              (std::vector<int>{7, -8, 9, -10, 11, 0}));
    EXPECT_EQ((std::vector<int>{dev->sR, dev->sG, dev->sB, dev->hR, dev->hG, dev->hB}), std::vector<int>(6, 0));
    EXPECT_EQ(dev->Printer, "");
    // The layout name starts with the device number in parentheses.
    EXPECT_EQ(dev->NewLayoutName.substr(0, 4), "(12)");
    EXPECT_EQ(host_.devices.GetDeviceStateById(1), 1);
    // An image-file device has no printer settings file, not even one left under its id.
    EXPECT_FALSE(fs::exists(tdc));
}

TEST_F(Editor, AFailedStoreKeepsTheDialogOpen) {
    clsDevice taken = StoredDevice(5, "", 8, In());
    // Number 5 is already taken, so both the add and the edit below collide with it.
    ASSERT_TRUE(host_.devices.AddDevice(taken));
    {
        auto dialog = OpenAdd();
        QWidget& d = *dialog;
        FillValid(d);
        Type(d, "txtBh", "5");
        ClickOk(d);
        // The message joins the editor's key with the collection's own error text, which names the
        // repeated number.
        EXPECT_EQ(log_.Text(), "err: {F_Main_AddDeviceErr}\n" + host_.devices.ErrInfo());
        EXPECT_NE(host_.devices.ErrInfo().find("{C_Devices_BHRepeat}"), std::string::npos);
        EXPECT_TRUE(d.isVisible());
        // The typed values stay in the open dialog, so the user can correct them.
        EXPECT_EQ(Text(d, "txtName"), "Lab");
    }
    clsDevice other = StoredDevice(6, "", 8, In(), Out());
    ASSERT_TRUE(host_.devices.AddDevice(other));
    log_.Clear();
    auto dialog = OpenEdit(other.DeviceId);
    QWidget& d = *dialog;
    Type(d, "txtBh", "5");
    Type(d, "txtName", "Renamed");
    ClickOk(d);
    // rfind(..., 0) == 0 checks only the prefix, since the collection's text follows it.
    EXPECT_EQ(log_.Text().rfind("err: {F_Main_EditDeviceErr}\n", 0), 0u);
    EXPECT_TRUE(d.isVisible());
    // The collection's record holds the stored values again.
    EXPECT_EQ(host_.devices.GetDeviceById(other.DeviceId)->Name, "Stored 6");
}

TEST_F(Editor, EditingChangesTheCollectionsOwnRecord) {
    clsDevice stored = StoredDevice(3, "", 8, In(), Out());
    ASSERT_TRUE(host_.devices.AddDevice(stored));
    // The record is fetched before editing. The checks below prove that OK changes this same
    // object, not a copy.
    const auto record = host_.devices.GetDeviceById(stored.DeviceId);
    mdlMain::gLenUnit = 1;
    auto dialog = OpenEdit(stored.DeviceId);
    QWidget& d = *dialog;
    Type(d, "txtName", "Renamed");
    // 29.7 cm / 2.54 = 11.69, which is stored as 11.7 in.
    Type(d, "txtHeight", "29.7");
    ClickOk(d);
    ASSERT_EQ(log_.Text(), "");
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(record->Name, "Renamed");
    EXPECT_FLOAT_EQ(record->InchHeight, 11.7f);
    EXPECT_FLOAT_EQ(record->InchWidth, 8.0f);  // 20.3 cm shown, 8.0 in stored
    EXPECT_EQ(StoredByBh(3)->Name, "Renamed");
    // The layout name is kept on an edit.
    EXPECT_EQ(StoredByBh(3)->NewLayoutName, stored.NewLayoutName);
}

// Profiles in a folder named in an old code page are shown with replacement characters and
// kept as their bytes through OK, as folders are.
TEST_F(Editor, ProfilesInAFolderNamedInLatin1AreKeptAsTheirBytes) {
    // The folder name holds bytes that are not valid UTF-8.
    const std::string folder = pics_.file("Farben f\xfcr Ger\xe4te");
    fs::create_directories(folder);
    const std::string icc = folder + "/Ger\xe4t.icc", picIcc = folder + "/Bilder.icc";
    fs::copy_file(testsupport::kAdobeRgbProfile, icc);
    fs::copy_file(testsupport::kSrgbProfile, picIcc);
    clsDevice stored = StoredDevice(3, "", 8, In(), Out());
    stored.Icc = icc;
    stored.PicDefaultIcc = picIcc;
    ASSERT_TRUE(host_.devices.AddDevice(stored));
    auto dialog = OpenEdit(stored.DeviceId);
    QWidget& d = *dialog;
    // The box shows the UTF-8 decoding of those bytes, with replacement characters.
    EXPECT_EQ(Find(d, "txtIccFile")->text(), QString::fromUtf8(icc.data(), qsizetype(icc.size())));
    Type(d, "txtName", "Renamed");
    ClickOk(d);
    ASSERT_EQ(log_.Text(), "");
    EXPECT_FALSE(d.isVisible());
    // OK with the profile boxes untouched stores the original bytes, not the replacement
    // characters shown.
    EXPECT_EQ(StoredByBh(3)->Icc, icc);
    EXPECT_EQ(StoredByBh(3)->PicDefaultIcc, picIcc);
}

TEST_F(Editor, CancelAndTheCloseBoxStoreNothingAndReloadThePrinters) {
    const std::function<void(QDialog&)> closers[] = {
        [](QDialog& d) { Click(d, "cmdArray1"); },
        [](QDialog& d) { d.close(); },
    };
    for (const auto& close : closers) {
        auto dialog = OpenAdd();
        FillValid(*dialog);
        // A device stored behind the editor's back names a printer; closing reloads the list.
        auto c = data_.Open();
        // A device is inserted straight into the database with a printer name, so only a reload of
        // the printer list can find it.
        ASSERT_TRUE(c && c->Execute("insert into Devices (Name, Bh, Printer) values ('x', 90, 'QuorvelNoSuchPrinter')"));
        // The list is emptied first, so the count of 1 after closing shows that closing reloaded
        // it.
        host_.printers.LoadPrinters(std::vector<std::string>{});
        ASSERT_EQ(host_.printers.Nums(), 0);
        close(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(host_.printers.Nums(), 1);
        // The inserted row is removed so that the next way of closing starts from the same state.
        ASSERT_TRUE(c->Execute("delete from Devices"));
    }
    EXPECT_EQ(host_.devices.DeviceNum(), 0);
    EXPECT_EQ(log_.Text(), "");
}

TEST_F(Editor, TheDeliveredTextsFitTheWindow) {
    ASSERT_TRUE(devicetest::LoadDeliveredLanguage());
    // Both length units are checked, in image-file and in printer mode, since their labels differ.
    for (int16_t unit : {0, 1}) {
        mdlMain::gLenUnit = unit;
        auto dialog = OpenAdd();
        devicetest::SaveScreenshot(*dialog, unit ? "frmDevice-cm" : "frmDevice");
        EXPECT_EQ(devicetest::CutTexts(*dialog), std::vector<std::string>{}) << unit;
        ChooseMode(*dialog, 1);
        EXPECT_EQ(devicetest::CutTexts(*dialog), std::vector<std::string>{}) << unit;
    }
}
