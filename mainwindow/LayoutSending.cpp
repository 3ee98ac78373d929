/*
 * Sends one layout to its device's queue through checks in a fixed order: a layout already waiting
 * or working, a stopped device, the operator's answer, and storing the Wait row. Only after all of
 * these is the job added.
 */
#include "mainwindow/LayoutSending.h"

#include "core/clsLanguage.h"
#include "core/clsState.h"
#include "core/mdlMainMsg.h"
#include "mainwindow/LayoutProgress.h"
#include "model/clsDevices.h"
#include "model/clsLayout.h"
#include "model/clsLayouts.h"
#include "model/clsSave.h"

namespace LayoutSending {

bool AsksFirst(const clsLayout& layout, bool printer) { return printer && layout.OutputIsUnconfirmed(); }

MainForm::Sent Send(clsLayouts& layouts, const clsDevices& devices, clsSave& queue, const clsLayout& layout) {
    if (layout.State == gState().Wait() || layout.State == gState().Working()) return MainForm::Sent::Queued;
    // The question comes when the layout is sent, once its device works.
    if (devices.GetDeviceStateById(layout.DeviceId) == 0) return MainForm::Sent::Stopped;
    const auto dev = devices.GetDeviceById(layout.DeviceId);
    const bool printer = devices.IsPrinterLayout(layout);
    if (AsksFirst(layout, printer) && mdlMain::AskYesNo(gLanguage().F_Main_PrintAgain0(layout.Name)) != 1)
        return MainForm::Sent::Declined;
    if (!LayoutProgress::StoreWait(layouts, layout)) return MainForm::Sent::Refused;
    // Only a printer layout passes its device's printer name; an image-file layout passes an empty
    // string.
    queue.Add(layout.LayoutId, layout.DeviceId, printer ? dev->Printer : std::string());
    return MainForm::Sent::Queued;
}

}  // namespace LayoutSending
