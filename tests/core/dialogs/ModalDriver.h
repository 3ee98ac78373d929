#pragma once
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace dialogtest {

// Runs Act on the next modal dialog as soon as it is shown. Act must close it in the end.
inline void OnModal(std::function<void(QDialog*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

inline QPushButton* Button(QDialog* dialog, const char* name) { return dialog->findChild<QPushButton*>(name); }

}  // namespace dialogtest
