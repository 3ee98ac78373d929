/*
 * Computes SHA-256 digests with OpenSSL's EVP interface, either piece by piece through
 * ContentDigest or over a whole file. A failed step clears the context's ok flag, so later Add
 * calls do nothing and Hex returns an empty string. DigestOfFile reads with pread, which leaves
 * the descriptor's offset untouched, and reports the outcome in errno.
 */
#include "platform/files/ContentDigest.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/files/FileSystem.h"

namespace files {

struct ContentDigest::Context {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
    bool ok = false;
    void Start() { ok = md && EVP_DigestInit_ex(md.get(), EVP_sha256(), nullptr) == 1; }
};

ContentDigest::ContentDigest() : context_(std::make_unique<Context>()) { context_->Start(); }

ContentDigest::~ContentDigest() = default;

void ContentDigest::Add(const void* data, std::size_t size) {
    if (context_->ok && size > 0) context_->ok = EVP_DigestUpdate(context_->md.get(), data, size) == 1;
}

std::string ContentDigest::Hex() {
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const bool ok = context_->ok && EVP_DigestFinal_ex(context_->md.get(), bytes, &length) == 1;
    // The context restarts before returning, so the object can digest new data even after
    // finalising failed.
    context_->Start();
    if (!ok) return {};
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text;
}

std::string DigestOfFile(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {};
    // Anything but a regular file is refused with EINVAL, so a pipe or a device is never read
    // here.
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return {};
    }
    int error = 0;
    std::string hex;
    {
        ContentDigest digest;
        // The file is read in 1 MiB chunks, from offset 0 until pread returns 0.
        std::vector<unsigned char> buffer(1 << 20);
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), at);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = errno;
                break;
            }
            if (n == 0) {
                hex = digest.Hex();
                break;
            }
            digest.Add(buffer.data(), std::size_t(n));
            at += n;
        }
    }
    // errno is set only after the block ends, when the digest and the buffer have been freed, so
    // nothing after it changes the reported error. It is 0 after a full read.
    errno = error;
    return hex;
}

std::string DigestThrough(int fd) {
    // A description open for reading is read itself: over SMB a locked file can be read only
    // through the description that holds the lock.
    const int flags = ::fcntl(fd, F_GETFL);
    // A failing F_GETFL, an O_PATH descriptor and a write-only descriptor all fall through to the
    // reopen for reading.
    if (flags >= 0 && !(flags & O_PATH) && (flags & O_ACCMODE) != O_WRONLY) return DigestOfFile(fd);
    const int file = ::open(DescriptorPath(fd).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) return {};
    std::string digest = DigestOfFile(file);
    // errno is saved before close, which may change it.
    const int error = errno;
    ::close(file);
    errno = error;
    return digest;
}

}  // namespace files
