#pragma once
#include <string>

class QWidget;

// The folder picker.
namespace mdlDirSelect {

// Opens the folder dialog owned by Owner with InitialPath (trimmed) preselected. The chosen
// folder ending in "/", or "" when the operator cancels. A start folder that does not exist
// leaves the dialog without a selection.
std::string BrowseForFolder(QWidget* owner, const std::string& initialPath);

}  // namespace mdlDirSelect
