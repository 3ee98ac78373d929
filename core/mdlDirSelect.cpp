#include "core/mdlDirSelect.h"

#include <QDir>
#include <QFileDialog>

#include "core/TextTrim.h"

namespace mdlDirSelect {

std::string BrowseForFolder(QWidget* owner, const std::string& initialPath) {
    std::string start = TrimBlanks(initialPath);
    if (start.empty() || start.back() != '/') start += '/';

    QFileDialog dialog(owner);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setWindowTitle(QString());
    const QString startDir = QString::fromStdString(start);
    if (QDir(startDir).exists()) dialog.setDirectory(startDir);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return "";

    std::string chosen = TrimBlanks(QDir::cleanPath(dialog.selectedFiles().first()).toStdString());
    if (!chosen.empty() && chosen.back() != '/') chosen += '/';
    return chosen;
}

}  // namespace mdlDirSelect
