#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <chrono>
#include <functional>

namespace testsupport {

// Runs the event loop until Done holds or Limit has passed; whether Done held. The limit is a
// bound for a stuck test, never a measure: pass one far above what the wait normally takes.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count()) return done();
        QTest::qWait(10);
    }
    return true;
}

}  // namespace testsupport
