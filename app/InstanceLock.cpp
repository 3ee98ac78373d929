#include "app/InstanceLock.h"

#include <QStandardPaths>

#include "core/clsPath.h"

InstanceLock::InstanceLock() = default;

std::string InstanceLock::LockFile() {
    std::string folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
    if (folder.empty()) folder = gPath().MyDataPath();
    return folder.empty() ? std::string() : folder + "/Quorvel.lock";
}

bool InstanceLock::Acquire() {
    const std::string file = LockFile();
    if (file.empty()) return true;
    lock_ = std::make_unique<QLockFile>(QString::fromStdString(file));
    // Held for the whole run: only a lock whose process has gone counts as stale, never by age.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) return true;
    return lock_->error() != QLockFile::LockFailedError;
}
