#pragma once
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

// While it lives, the calling thread obeys the permission bits of files and folders even as
// root: the capabilities that let root read and search anything (CAP_DAC_OVERRIDE,
// CAP_DAC_READ_SEARCH) leave the thread's effective set and come back when it ends. They stay
// permitted, so taking them back needs no privilege. Capabilities are per thread on Linux: other
// threads (the kit's workers) keep theirs.
class NoReadOverride {
public:
    NoReadOverride() {
        if (::syscall(SYS_capget, &header_, kept_) != 0) return;
        __user_cap_data_struct lowered[2] = {kept_[0], kept_[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) lowered[cap / 32].effective &= ~(1u << (cap % 32));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~NoReadOverride() {
        if (lowered_) ::syscall(SYS_capset, &header_, kept_);
    }
    NoReadOverride(const NoReadOverride&) = delete;
    NoReadOverride& operator=(const NoReadOverride&) = delete;

    // False when the thread's capabilities could not be changed.
    bool Lowered() const { return lowered_; }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct kept_[2]{};
    bool lowered_ = false;
};

}  // namespace testsupport
