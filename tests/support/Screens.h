#pragma once
// Pictures of windows for people to look at, written only when asked: the variable
// QUORVEL_SCREENS names the folder they go to. A test run without it writes none.
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QWidget>

namespace testsupport {

// Saves what the widget shows as <QUORVEL_SCREENS>/<name>.png when the variable names a folder.
inline void KeepScreen(QWidget& widget, const QString& name) {
    const QByteArray folder = qgetenv("QUORVEL_SCREENS");
    if (folder.isEmpty()) return;
    const QDir dir(QString::fromUtf8(folder));
    if (dir.mkpath(".")) widget.grab().save(dir.filePath(name + ".png"));
}

}  // namespace testsupport
