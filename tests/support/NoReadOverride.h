#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace testsupport {

// While it lives, every thread of the process (the kit's decoding threads too) obeys the
// permission bits of files and folders even when the tests run as root: the effective user
// becomes the unprivileged user nobody, which glibc applies to every thread of the process and
// which takes the capabilities that let root read and search anything (CAP_DAC_OVERRIDE,
// CAP_DAC_READ_SEARCH) out of each thread's effective set; they come back with the effective
// user 0 when it ends. Before that, every folder and file of tree gives its group and others the
// rights its owner has, so that the process reaches what the owner may and no more: a file or
// folder barred by its mode stays barred. Not as root, the user stays as it is.
class NoReadOverride {
public:
    explicit NoReadOverride(const std::string& tree) {
        if (::geteuid() != 0) return;
        std::error_code ec;
        AsOwner(tree);
        for (std::filesystem::recursive_directory_iterator it(tree, ec), end; !ec && it != end; it.increment(ec))
            AsOwner(it->path().string());
        switched_ = ::seteuid(kNobody) == 0;
    }
    ~NoReadOverride() {
        if (switched_ && ::seteuid(0) != 0) std::abort();  // the rest of the run would not be root
    }
    NoReadOverride(const NoReadOverride&) = delete;
    NoReadOverride& operator=(const NoReadOverride&) = delete;

    // True when no thread of the process may read past permission bits: neither capability is in
    // any thread's effective set.
    bool Lowered() const {
        constexpr unsigned long long kOverrides = (1ull << 1) | (1ull << 2);  // CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH
        std::error_code ec;
        int threads = 0;
        for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec)) {
            std::ifstream status(it->path() / "status");
            bool read = false;
            for (std::string line; std::getline(status, line);) {
                if (line.rfind("CapEff:", 0) != 0) continue;
                if (std::stoull(line.substr(7), nullptr, 16) & kOverrides) return false;
                read = true;
            }
            if (!read) return false;
            ++threads;
        }
        return !ec && threads > 0;
    }

private:
    static constexpr uid_t kNobody = 65534;

    static void AsOwner(const std::string& path) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return;
        const mode_t owner = (st.st_mode & S_IRWXU) >> 6;
        ::chmod(path.c_str(), (st.st_mode & ~mode_t(S_IRWXG | S_IRWXO)) | (owner << 3) | owner);
    }

    bool switched_ = false;
};

// Gives each folder every right of its owner again when it ends, so that the test's temporary
// tree can be removed whatever the test barred. Declared before a NoReadOverride, it ends after
// it, as root.
class Unbar {
public:
    explicit Unbar(std::vector<std::string> folders) : folders_(std::move(folders)) {}
    ~Unbar() {
        std::error_code ec;
        for (const std::string& folder : folders_) std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    }
    Unbar(const Unbar&) = delete;
    Unbar& operator=(const Unbar&) = delete;

private:
    std::vector<std::string> folders_;
};

// The errno of opening path to read it; 0 when it opens.
inline int OpenError(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

}  // namespace testsupport
