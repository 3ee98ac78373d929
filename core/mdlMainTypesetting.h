#pragma once
#include <functional>
#include <memory>

class QDialog;

// Opening the layout workbench. Core cannot name the workbench window, so the program installs
// a factory that makes one; ShowTypesettingForm makes a new window with it for every opening.
namespace mdlMain {

using TypesettingFormFactory = std::function<std::unique_ptr<QDialog>()>;

// Installs the factory (an empty function removes it) and returns the one it replaces.
TypesettingFormFactory SetTypesettingFormFactory(TypesettingFormFactory factory);

// The open workbench while ShowTypesettingForm runs; null otherwise.
extern QDialog* gTypesettingForm;

// Makes a new workbench window, shows it modally without an owner and returns once it has
// closed and been released. Nothing happens without a factory, when the factory makes no
// window, or while a workbench is already open.
void ShowTypesettingForm();

}  // namespace mdlMain
