#pragma once
// Shared by the device dialog tests: a main window stand-in over the real device collection
// and printer list, a language catalogue whose texts name their keys, and the message log.
#include <QApplication>
#include <QDate>
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/clsLanguage.h"
#include "core/mdlMainMsg.h"
#include "mainwindow/DeviceHost.h"
#include "mainwindow/clsActivationDeviceArray.h"
#include "model/clsDevices.h"
#include "model/clsPrinter.h"
#include "model/clsPrinters.h"
#include "support/Screens.h"
#include "support/TempDir.h"

namespace devicetest {

// The main window's device members as the window will have them: storing shows the error
// with the collection's reason, starting a printer device applies its stored settings.
class TestHost : public DeviceHost {
public:
    TestHost() { gDeviceHost = this; }
    ~TestHost() override { gDeviceHost = nullptr; }
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    clsDevices* Devices() override { return &devices; }
    clsPrinters* Printers() override { return &printers; }
    clsActivationDeviceArray& ActivationDeviceArray() override { return activation; }

    bool AddDevice(clsDevice& dev) override {
        dev.NewLayoutName = "(" + std::to_string(dev.Bh) + ")" + QDate::currentDate().toString("yyMMdd").toStdString() + "-1";
        if (devices.AddDevice(dev)) return true;
        mdlMain::ShowErr(mdlMain::WithReason(gLanguage().F_Main_AddDeviceErr(), devices.ErrInfo()));
        return false;
    }
    bool EditDevice(clsDevice& dev) override {
        if (devices.EditDevice(dev)) return true;
        mdlMain::ShowErr(mdlMain::WithReason(gLanguage().F_Main_EditDeviceErr(), devices.ErrInfo()));
        return false;
    }
    bool SetDeviceState(int32_t deviceId, int16_t state) override {
        stateCalls.emplace_back(deviceId, state);
        if (onStateCall) onStateCall(deviceId, state);
        if (state < 0 || state > 1) return false;
        const auto dev = devices.GetDeviceById(deviceId);
        if (dev && !dev->Printer.empty() && state != 0) {
            clsPrinter printer;
            printer.setName(dev->Printer);
            if (!printer.LoadCfgFromFile(deviceId)) return false;
        }
        return devices.SetDeviceStateById(deviceId, state);
    }

    clsDevices devices;
    clsPrinters printers;
    clsActivationDeviceArray activation;
    std::vector<std::pair<int32_t, int16_t>> stateCalls;
    std::function<void(int32_t, int16_t)> onStateCall;
};

// A catalogue in Folder whose every text is "{Key}"; texts that take values show them as
// "{Key}n1|n2|n3", so a test sees the key and every value.
inline bool LoadKeyLanguage(const std::string& folder) {
    std::string text = "[LanguageID]\nID=2\n[Language]\n";
#define QUORVEL_TEST_TEXT(name) text += #name "={" #name "}\n";
#define QUORVEL_TEST_FORMAT(name) text += #name "={" #name "}&n1|&n2|&n3\n";
    QUORVEL_LANGUAGE_KEYS(QUORVEL_TEST_TEXT, QUORVEL_TEST_FORMAT)
#undef QUORVEL_TEST_TEXT
#undef QUORVEL_TEST_FORMAT
    const std::string file = folder + "/KeyLanguage.ini";
    return testsupport::WriteFile(file, text) && gLanguage().LoadLanguage(file);
}

// The program's own language file, as delivered beside the program.
inline bool LoadDeliveredLanguage() {
    return gLanguage().LoadLanguage(QCoreApplication::applicationDirPath().toStdString() + "/Language.ini");
}

// Visible labels, buttons and group titles whose text is empty or cut off, by name.
inline std::vector<std::string> CutTexts(QWidget& window) {
    std::vector<std::string> cut;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisible() || !label->pixmap().isNull() || label->wordWrap()) continue;
        if (label->text().isEmpty() || label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
            cut.push_back(label->objectName().toStdString() + ": " + label->text().toStdString());
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || !button->icon().isNull()) continue;
        if (button->text().isEmpty() || button->fontMetrics().horizontalAdvance(button->text()) + 8 > button->width())
            cut.push_back(button->objectName().toStdString() + ": " + button->text().toStdString());
    }
    for (QGroupBox* group : window.findChildren<QGroupBox*>())
        if (group->isVisible() && group->fontMetrics().horizontalAdvance(group->title()) > group->width())
            cut.push_back(group->objectName().toStdString() + ": " + group->title().toStdString());
    return cut;
}

// Records every message dialog's kind and text instead of showing it.
class MessageLog {
public:
    MessageLog() {
        mdlMain::SetMsgHook([this](mdlMain::MsgKind kind, const std::string& text) {
            entries.emplace_back(kind, text);
            return int16_t(1);
        });
    }
    ~MessageLog() { mdlMain::SetMsgHook({}); }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    // "err: text" / "info: text" of every message, in order, joined by newlines.
    std::string Text() const {
        std::string all;
        for (const auto& [kind, text] : entries)
            all += std::string(all.empty() ? "" : "\n") + (kind == mdlMain::MsgKind::Err ? "err: " : "info: ") + text;
        return all;
    }
    void Clear() { entries.clear(); }

    std::vector<std::pair<mdlMain::MsgKind, std::string>> entries;
};

// Shows a window at a fixed size and waits until it is active, so focus works as for an operator.
inline bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Keeps what the window shows as <name>.png, for looking at it, when asked.
inline void SaveScreenshot(QWidget& window, const std::string& name) {
    testsupport::KeepScreen(window, QString::fromStdString(name));
}

// The name of the widget holding the focus.
inline std::string FocusName() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName().toStdString() : "<none>";
}

}  // namespace devicetest
