#include "platform/automation/FdWatch.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QSocketNotifier>

namespace automation {

namespace {
// The notifier whose activation is running on this thread, so that a watch destroyed
// from inside it hands its notifier to the event loop instead of deleting it under Qt's feet.
thread_local const QSocketNotifier* tActive = nullptr;
}  // namespace

std::unique_ptr<FdWatch> FdWatch::Create(int fd, std::function<void()> onReadable) {
    if (fd < 0 || QAbstractEventDispatcher::instance() == nullptr) return nullptr;
    return std::unique_ptr<FdWatch>(new FdWatch(fd, std::move(onReadable)));
}

FdWatch::FdWatch(int fd, std::function<void()> onReadable)
    : notifier_(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read)) {
    QSocketNotifier* n = notifier_.get();
    QObject::connect(n, &QSocketNotifier::activated, n, [n, fn = std::move(onReadable)]() {
        const QSocketNotifier* outer = tActive;
        tActive = n;
        auto call = fn;  // the watch (and this slot's owner) may be gone when it returns
        call();
        tActive = outer;
    });
}

FdWatch::~FdWatch() {
    notifier_->setEnabled(false);
    QObject::disconnect(notifier_.get(), nullptr, nullptr, nullptr);
    if (tActive == notifier_.get()) notifier_.release()->deleteLater();
}

void FdWatch::SetEnabled(bool enabled) { notifier_->setEnabled(enabled); }

void FdWatch::Post(std::function<void()> fn) {
    QMetaObject::invokeMethod(notifier_.get(), std::move(fn), Qt::QueuedConnection);
}

}  // namespace automation

