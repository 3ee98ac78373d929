#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class clsDevice;
class clsDeviceMainInPaths;
class clsDevices;
class clsLayout;
class clsLayouts;
class clsPrinters;
class clsSave;
struct CopyCountChange;

// What the workbench and its dialogs use of the main window, which owns the model for the whole
// run. The objects are the main window's own: callers keep no pointer beyond the call, except
// the workbench, which works on CurLayout while it is open. Before the main window has loaded,
// and after a failed load for what was not made yet, the object reads are null.
class MainForm {
public:
    virtual ~MainForm() = default;

    virtual clsLayouts* Layouts() = 0;
    virtual clsDevices* Devices() = 0;
    // Made empty on its first read.
    virtual clsDeviceMainInPaths* MainInPaths() = 0;
    // The job queue.
    virtual clsSave* ObjSave() = 0;
    // The layout being made or edited: a new record from BuildLayout, or a copy of a stored
    // layout from LoadOldLayout that the collection takes over only once it has been stored.
    virtual std::shared_ptr<clsLayout> CurLayout() = 0;
    virtual clsPrinters* Printers() = 0;

    // The Edit command: opens the workbench on the selected stored layout.
    virtual void BeginOldTypeseting() = 0;
    // Makes a stored layout the current one; false (with a message shown) when it is unknown
    // or is waiting or working.
    virtual bool LoadOldLayout(int32_t LayoutId) = 0;
    // Stores CurLayout with its details, as a new or a changed layout, and records the copy-count
    // changes counts (given their ChangeIds) in the same transaction; false (with a message
    // shown) when it could not be stored.
    virtual bool SaveCurLayout(std::vector<CopyCountChange>* counts = nullptr) = 0;
    // Writes the size columns of the lists in the configured length unit.
    virtual void RefreshUnitsShow() = 0;
    // What became of a stored layout sent for output.
    enum class Sent {
        Queued,    // its Wait stored and its job queued (or it was queued already)
        Stopped,   // its device is stopped: not sent (SavePic marks it stopped), to be output once the device works
        Declined,  // its last job may have printed its page, and the operator chose not to print it again
        Refused,   // the device is unknown or the database did not take the layout's Wait (message shown)
    };
    // Sends a stored layout for output: queued when its device works, else marked stopped (the
    // caller says so). A printer layout whose last job may have printed its page is queued only
    // when the operator says so.
    virtual Sent SavePic(int32_t LayoutId, int32_t DeviceId) = 0;
    // Releases the preview picture of the selected layout.
    virtual void FreeCurImage() = 0;
    // Makes CurLayout a new, empty layout for the device; false for no device.
    virtual bool BuildLayout(const clsDevice* dev) = 0;
};

// The main window while it exists; null before it is made and after it has unloaded.
extern MainForm* gMainForm;
