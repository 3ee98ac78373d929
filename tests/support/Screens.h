#pragma once
// Pictures of windows for people to look at, written only when asked: the variable
// QUORVEL_SCREENS names the folder they go to. A test run without it writes none.
#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QSize>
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

// Saves the screen of that size as the windows make it up, each drawn at its place over those
// before it, as <QUORVEL_SCREENS>/<name>.png when the variable names a folder: for a dialog or a
// tooltip over its window, which the off-screen platform keeps apart.
inline void KeepScreen(const QList<QWidget*>& windows, QSize screen, const QString& name) {
    const QByteArray folder = qgetenv("QUORVEL_SCREENS");
    if (folder.isEmpty()) return;
    QImage shot(screen, QImage::Format_RGB32);
    shot.fill(Qt::darkGray);
    {
        QPainter painter(&shot);
        for (QWidget* window : windows)
            if (window && window->isVisible()) painter.drawPixmap(window->geometry().topLeft(), window->grab());
    }
    const QDir dir(QString::fromUtf8(folder));
    if (dir.mkpath(".")) shot.save(dir.filePath(name + ".png"));
}

}  // namespace testsupport
