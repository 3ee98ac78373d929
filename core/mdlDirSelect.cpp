/*
 * Links the folder dialog to its callers and keeps a path's raw bytes on a line edit as a dynamic
 * property beside the text shown for them.
 */
#include "core/mdlDirSelect.h"

#include <QLineEdit>

#include "core/PathText.h"
#include "core/TextTrim.h"
#include "core/frmDirSelect.h"

namespace mdlDirSelect {
namespace {

constexpr const char* kKeptPath = "keptPath";

std::string WithSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

}  // namespace

std::string BrowseForFolder(QWidget* owner, const std::string& initialPath) {
    frmDirSelect dialog(owner);
    dialog.SelectFolder(initialPath);
    if (dialog.exec() != QDialog::Accepted) return "";
    return dialog.Chosen();
}

void ShowFolder(QLineEdit* box, const std::string& path) {
    box->setProperty(kKeptPath, PathText::Keep(path));
    box->setText(PathText::Shown(path));
}

std::string FolderOf(const QLineEdit* box) {
    const std::string kept = TrimBlanks(PathText::Kept(box->property(kKeptPath)));
    const std::string typed = TrimBlanks(box->text().toStdString());
    // The kept bytes count only while the text still matches: kept "/a/b" shown as "/a/b" matches
    // typed "/a/b/", since both ends are trimmed and given a slash.
    if (!kept.empty() && WithSlash(TrimBlanks(PathText::Shown(kept).toStdString())) == WithSlash(typed)) {
        // The box may have gained the "/" that folders end in.
        return typed.back() == '/' ? WithSlash(kept) : kept;
    }
    return typed;
}

}  // namespace mdlDirSelect
