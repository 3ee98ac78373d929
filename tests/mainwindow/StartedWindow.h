#pragma once
// Shows the main window as the start-up does and waits for its first activation, which starts
// the devices; their progress list is closed as soon as it can be.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

#include "mainwindow/frmActivationDevice.h"
#include "mainwindow/frmMainNew.h"
#include "support/WaitUntil.h"

namespace mainwindowtest {

inline void ShowStarted(frmMainNew& window) {
    using namespace std::chrono_literals;
    auto* closer = new QTimer(&window);
    closer->setInterval(5);
    QObject::connect(closer, &QTimer::timeout, [] {
        auto* progress = qobject_cast<frmActivationDevice*>(QApplication::activeModalWidget());
        QPushButton* ok = progress ? progress->findChild<QPushButton*>("cmdOk") : nullptr;
        if (ok && ok->isEnabled()) ok->click();
    });
    closer->start();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(testsupport::WaitUntil(
        [&window] { return !window.FirstActivatePending() && !QApplication::activeModalWidget(); }, 30s));
}

}  // namespace mainwindowtest
