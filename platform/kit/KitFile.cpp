#include "platform/kit/KitFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/kit/KitCodes.h"
#include "platform/kit/KitJpeg.h"
#include "platform/kit/KitQtReader.h"

namespace kit {
namespace {

constexpr int64_t kMaxFileBytes = int64_t(1) << 31;

int LibJpegQuality(int qualityFactor) {
    // 2 (finest) .. 255 (coarsest) onto libjpeg's 98 .. 1.
    return 98 - (qualityFactor - 2) * 97 / 253;
}

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n) {
        const ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w, n -= size_t(w);
    }
    return true;
}

}  // namespace

int ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    // Opened without waiting, so that a FIFO or a device cannot hold the reader; only a
    // regular file is read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? KIT_ERR_FILE_NOT_FOUND : KIT_ERR_FILE_READ;
    struct stat st {};
    int rc = KIT_SUCCESS;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) rc = KIT_ERR_FILE_READ;
    else if (st.st_size > kMaxFileBytes) rc = KIT_ERR_IMAGE_TOO_LARGE;
    if (rc == KIT_SUCCESS) {
        bytes.resize(size_t(st.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t r = read(fd, bytes.data() + done, bytes.size() - done);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            done += size_t(r);
        }
        bytes.resize(done);
    }
    close(fd);
    return rc;
}

namespace {

// "folder/" of a path ("./" for a bare name) and its last part.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
    const size_t slash = path.find_last_of('/');
    folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// A short hidden name for a moment in the folder, independent of the target's length.
std::string TemporaryName(const std::string& folder) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device random;
    std::string name = folder + ".qv";
    for (int i = 0; i < 10; ++i) name += kDigits[random() % 36];
    return name;
}

// Gives the complete unnamed file its name: linked straight to the target when there is
// none, else linked under a short temporary name and renamed over the target.
bool Publish(int fd, const std::string& folder, const std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) return false;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string temp = TemporaryName(folder);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        if (rename(temp.c_str(), path.c_str()) == 0) return true;
        unlink(temp.c_str());
        return false;
    }
    return false;
}

// Where the file system has no unnamed files: a named temporary file renamed over the target.
int WriteThroughNamedFile(const std::string& folder, const std::string& path,
                          const std::vector<const std::vector<uint8_t>*>& parts) {
    std::string pattern = folder + ".qvXXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return KIT_ERR_FILE_WRITE;
    bool ok = fchmod(fd, 0644) == 0;
    for (const auto* part : parts) ok = ok && WriteAll(fd, part->data(), part->size());
    ok = (close(fd) == 0) && ok;
    if (ok && rename(temp.data(), path.c_str()) == 0) return KIT_SUCCESS;
    unlink(temp.data());
    return KIT_ERR_FILE_WRITE;
}

}  // namespace

int WriteFileAtomic(const std::string& path, const std::vector<const std::vector<uint8_t>*>& parts) {
    std::string folder, name;
    SplitPath(path, folder, name);
    if (name.empty() || name == "." || name == "..") return KIT_ERR_FILE_WRITE;
    // The data goes to a file without a name, which gets one only when complete: a process
    // that ends half-way leaves nothing in the folder.
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) {
        const bool unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
        return unsupported ? WriteThroughNamedFile(folder, path, parts) : KIT_ERR_FILE_WRITE;
    }
    bool ok = fchmod(fd, 0644) == 0;
    for (const auto* part : parts) ok = ok && WriteAll(fd, part->data(), part->size());
    ok = ok && Publish(fd, folder, path);
    close(fd);
    return ok ? KIT_SUCCESS : KIT_ERR_FILE_WRITE;
}

int LoadBitmap(const std::string& path, KitBitmap& bmp, int bitsPerPixel) {
    FreeBitmap(bmp);
    if (bitsPerPixel != 24) return KIT_ERR_INV_PARAMETER;
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    int rc = ReadWholeFile(path, *bytes);
    if (rc != KIT_SUCCESS) return rc;
    if (bytes->empty()) return KIT_ERR_FILE_FORMAT;
    if (LooksLikeJpeg(*bytes)) return LoadJpeg(bytes, bmp);
    return LoadWithQt(*bytes, bmp);
}

int SaveBitmap(const std::string& path, KitBitmap& bmp, int format, int bitsPerPixel, int qualityFactor,
               const std::vector<uint8_t>* iccProfile) {
    if (format != KIT_FILE_JPEG || bitsPerPixel != 24 || qualityFactor < 2 || qualityFactor > 255)
        return KIT_ERR_INV_PARAMETER;
    int rc = Realize(bmp);
    if (rc != KIT_SUCCESS) return rc;
    std::vector<uint8_t> jpeg;
    rc = EncodeJpeg(bmp, LibJpegQuality(qualityFactor), iccProfile, jpeg);
    if (rc != KIT_SUCCESS) return rc;
    return WriteFileAtomic(path, {&jpeg});
}

int CheckRgbProfile(const std::vector<uint8_t>& p) {
    if (p.size() < 132 || Be32(&p[0]) > p.size() || Be32(&p[0]) < 132) return KIT_ERR_ICC_INVALID;
    if (std::memcmp(&p[36], "acsp", 4) != 0 || std::memcmp(&p[16], "RGB ", 4) != 0) return KIT_ERR_ICC_INVALID;
    return KIT_SUCCESS;
}

int LoadICCProfileFile(const std::string& path, std::vector<uint8_t>& profile) {
    profile.clear();
    if (path.empty()) return KIT_ERR_FILE_NOT_FOUND;
    int rc = ReadWholeFile(path, profile);
    if (rc == KIT_SUCCESS) rc = CheckRgbProfile(profile);
    if (rc != KIT_SUCCESS) profile.clear();
    return rc;
}

int ReadEmbeddedICCProfile(const std::string& path, std::vector<uint8_t>& profile) {
    std::vector<uint8_t> bytes;
    const int rc = ReadWholeFile(path, bytes);
    if (rc != KIT_SUCCESS) return rc;
    return ExtractJpegIccProfile(bytes, profile);
}

int SaveICCProfile(const std::string& path, const std::vector<uint8_t>& profile) {
    int rc = CheckRgbProfile(profile);
    if (rc != KIT_SUCCESS) return rc;
    std::vector<uint8_t> bytes, out;
    if ((rc = ReadWholeFile(path, bytes)) != KIT_SUCCESS) return rc;
    if (!LooksLikeJpeg(bytes)) return KIT_ERR_FILE_FORMAT;
    if ((rc = InsertJpegIccProfile(bytes, profile, out)) != KIT_SUCCESS) return rc;
    return WriteFileAtomic(path, {&out});
}

}  // namespace kit
