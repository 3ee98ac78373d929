#pragma once
#include <QLockFile>

#include <memory>
#include <string>

// One running program per user: a lock file in the user's runtime folder (the data folder
// when there is none), held for the life of the object. A lock left by a process that has
// ended is taken over.
class InstanceLock {
public:
    InstanceLock();
    // False only when another running program holds the lock. A lock that cannot be made at
    // all (no folder, no rights) does not keep the operator out.
    bool Acquire();

    static std::string LockFile();

private:
    std::unique_ptr<QLockFile> lock_;
};
