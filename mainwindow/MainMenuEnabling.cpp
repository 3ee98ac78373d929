/*
 * Works out which Layouts and Device menu items are enabled from whether the lists have rows and
 * from the selected record. It returns plain flag structs for the window to apply.
 */
#include "mainwindow/MainMenuEnabling.h"

#include "core/clsState.h"
#include "model/clsDevice.h"
#include "model/clsLayout.h"

namespace MainMenuEnabling {

LayoutMenus Layouts(bool listHasRows, const clsLayout* current) {
    LayoutMenus m;
    // An empty list leaves only New on, from the struct's defaults.
    if (!listHasRows) return m;
    m.WorkAll = m.StopAll = m.DelAll = m.DWorkAll = m.DStopAll = m.DDelAll = true;
    if (!current) return m;
    const clsState& s = gState();
    // A waiting or working layout can be neither edited nor deleted. Work is only for a stopped
    // layout, and Stop is only for a waiting one.
    const bool busy = current->State == s.Wait() || current->State == s.Working();
    m.Work = current->State == s.Stoped();
    m.Stop = current->State == s.Wait();
    m.Del = m.Edit = !busy;
    return m;
}

DeviceMenus Devices(bool rowSelected) { return {true, rowSelected, rowSelected}; }

std::optional<DeviceWorkMenus> DeviceWork(int rowCount, const clsDevice* selected) {
    if (rowCount == 0) return DeviceWorkMenus{false, false};
    // No value tells the caller to keep the Work and Stop items as they are.
    if (!selected) return std::nullopt;
    return DeviceWorkMenus{selected->State == 0, selected->State != 0};
}

}  // namespace MainMenuEnabling
