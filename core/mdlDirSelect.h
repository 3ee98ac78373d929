#pragma once
#include <string>

class QLineEdit;
class QWidget;

// The folder picker.
namespace mdlDirSelect {

// Opens the folder dialog owned by Owner with InitialPath (trimmed) preselected. The chosen
// folder ending in "/", or "" when the operator cancels. A start folder that does not exist
// leaves the dialog without a selection. Folders are the file system's bytes, UTF-8 or not.
std::string BrowseForFolder(QWidget* owner, const std::string& initialPath);

// A box that shows a folder (or a file in one, such as a profile): the text shown for the path,
// with the path's bytes kept by the box while that text stands in it, since a folder named in an
// old code page cannot be typed back.
void ShowFolder(QLineEdit* box, const std::string& path);
// The folder (or file) a box names, without blanks around it: the bytes kept while the box shows
// them (also once a "/" is added), else the path typed.
std::string FolderOf(const QLineEdit* box);

}  // namespace mdlDirSelect
