#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QDialog;
class QWidget;

// What the workbench's dialogs use of the open workbench window (mdlMain::gTypesettingForm).
class TypesettingForm {
public:
    virtual ~TypesettingForm() = default;

    // Position of the current device among the main window's devices, from 0.
    virtual int16_t CurDeviceIdx() const = 0;
    // The sheet holds no picture / was changed since it was prepared or last saved.
    virtual bool PaperIsEmpty() const = 0;
    virtual bool PaperIsDirty() const = 0;
    // Removes every placed picture, asking first when ask is set.
    virtual void ClearPaper(bool ask) = 0;
    // Makes the folder the current one and shows its pictures ("" forgets the last request).
    virtual void LoadPicList(const std::string& path) = 0;
    // Puts the main window's current (stored) layout on a freshly prepared sheet.
    virtual void LoadOldLayout() = 0;
    // A new empty layout for the device at idx (-1: the current device); ok tells whether it was made.
    virtual void ChangeDevice(int16_t idx, bool& ok) = 0;
    // The input folder of the current device.
    virtual std::string GetCurDeviceInPath() const = 0;
    // Adds the folder to the folder history; true when it is in the history afterwards.
    virtual bool AddLsJl(const std::string& path) = 0;
};

// The open workbench as its dialogs use it; null while none is open.
TypesettingForm* CurTypesettingForm();

// The browser of stored layouts belongs to the main window's folder: the program installs a
// factory that makes it for the workbench, which shows it modally over itself.
namespace workbench {

using OwnedDialogFactory = std::function<std::unique_ptr<QDialog>(QWidget* owner)>;

// Installs the factory (an empty function removes it) and returns the one it replaces.
OwnedDialogFactory SetOldLayoutViewFactory(OwnedDialogFactory factory);
// Makes the browser and shows it modally; nothing without a factory.
void ShowOldLayoutView(QWidget* owner);

}  // namespace workbench
