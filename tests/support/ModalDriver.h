#pragma once
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace dialogtest {

// Runs Act on the next modal dialog once it is shown and active (focus and default button are
// settled only then); with a class name, on the next one of that class. Act must close it in the
// end.
inline void OnModal(std::function<void(QDialog*)> act, const char* className = nullptr) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act, className] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow()) return;
        if (className && !dialog->inherits(className)) return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

inline QPushButton* Button(QDialog* dialog, const char* name) { return dialog->findChild<QPushButton*>(name); }

}  // namespace dialogtest
