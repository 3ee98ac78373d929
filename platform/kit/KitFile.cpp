#include "platform/kit/KitFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/files/ReplaceFile.h"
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

// Picture files' bytes, kept for the next pictures: a fresh buffer costs a page fault on the
// first touch of every page, paid on the thread that then decodes.
class FileBuffers {
public:
    using Buffer = std::unique_ptr<std::vector<uint8_t>>;
    ~FileBuffers() { gone_ = true; }
    // Pictures may be freed after this at the process's end: their buffers then just go.
    static bool Gone() { return gone_; }

    Buffer Take() {
        std::lock_guard lock(mutex_);
        if (kept_.empty()) return std::make_unique<std::vector<uint8_t>>();
        auto largest = std::max_element(kept_.begin(), kept_.end(),
                                        [](const Buffer& a, const Buffer& b) { return a->capacity() < b->capacity(); });
        Buffer b = std::move(*largest);
        kept_.erase(largest);
        b->clear();
        return b;
    }
    void Give(Buffer b) {
        if (b->capacity() > kMaxBytes) return;
        std::lock_guard lock(mutex_);
        if (kept_.size() < kMaxKept) kept_.push_back(std::move(b));
    }

private:
    static constexpr size_t kMaxKept = 4;
    static constexpr size_t kMaxBytes = size_t(32) << 20;
    static inline std::atomic<bool> gone_{false};
    std::mutex mutex_;
    std::vector<Buffer> kept_;
};

FileBuffers& TheFileBuffers() {
    static FileBuffers buffers;
    return buffers;
}

// An empty buffer for a picture file's bytes, given back to the kept ones when the last user
// lets it go.
std::shared_ptr<std::vector<uint8_t>> PictureFileBuffer() {
    FileBuffers::Buffer b = FileBuffers::Gone() ? std::make_unique<std::vector<uint8_t>>() : TheFileBuffers().Take();
    return std::shared_ptr<std::vector<uint8_t>>(b.release(), [](std::vector<uint8_t>* p) {
        FileBuffers::Buffer owned(p);
        if (!FileBuffers::Gone()) TheFileBuffers().Give(std::move(owned));
    });
}

}  // namespace

namespace {

// Reads a regular file's first `limit` bytes (the whole file when it is shorter); fileSize
// tells how long the file is.
int ReadFileStart(const std::string& path, std::vector<uint8_t>& bytes, int64_t limit, int64_t& fileSize) {
    // Opened without waiting, so that a FIFO or a device cannot hold the reader; only a
    // regular file is read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? KIT_ERR_FILE_NOT_FOUND : KIT_ERR_FILE_READ;
    struct stat st {};
    int rc = KIT_SUCCESS;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) rc = KIT_ERR_FILE_READ;
    else if (st.st_size > kMaxFileBytes) rc = KIT_ERR_IMAGE_TOO_LARGE;
    if (rc == KIT_SUCCESS) {
        fileSize = st.st_size;
        const size_t size = size_t(std::min<int64_t>(st.st_size, limit));
        // Room to spare, so that a kept buffer also takes the next, slightly larger picture.
        if (bytes.capacity() < size) bytes.reserve(size + size / 4);
        bytes.resize(size);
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

}  // namespace

int ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    int64_t size = 0;
    return ReadFileStart(path, bytes, kMaxFileBytes, size);
}

int WriteFileAtomic(const std::string& path, const std::vector<std::pair<const uint8_t*, size_t>>& parts) {
    // A sheet is a new picture: a link in its place is replaced, not followed, and it is not
    // flushed to the disk before the job goes on.
    files::ReplaceOptions options;
    options.FollowLinks = options.KeepExisting = options.Sync = false;
    const bool written = files::ReplaceFile(path, [&](int fd, const std::string&) {
        for (const auto& [data, size] : parts)
            if (!files::WriteAll(fd, data, size)) return false;
        return true;
    }, options);
    return written ? KIT_SUCCESS : WriteFailureCode(errno);
}

int LoadBitmap(const std::string& path, KitBitmap& bmp, int bitsPerPixel, const ColourConversion& convert,
               const pictureuse::Use* use) {
    FreeBitmap(bmp);
    if (bitsPerPixel != 24) return KIT_ERR_INV_PARAMETER;
    auto bytes = PictureFileBuffer();
    int rc = ReadWholeFile(path, *bytes);
    if (rc != KIT_SUCCESS) return rc;
    if (bytes->empty()) return KIT_ERR_FILE_FORMAT;
    if (LooksLikeJpeg(*bytes)) return LoadJpeg(bytes, bmp, convert, use);
    if ((rc = LoadWithQt(*bytes, bmp)) != KIT_SUCCESS) return rc;
    auto op = convert ? convert(bmp.IccProfile) : nullptr;
    if (op && (rc = ApplyRowOperation(bmp, std::move(op))) != KIT_SUCCESS) FreeBitmap(bmp);
    return rc;
}

namespace {

// The encoded file in pieces, written one after another and never joined in memory.
int EncodeForSaving(KitBitmap& bmp, int format, int bitsPerPixel, int qualityFactor,
                    const std::vector<uint8_t>* iccProfile, EncodedJpeg& jpeg) {
    if (format != KIT_FILE_JPEG || bitsPerPixel != 24 || qualityFactor < 2 || qualityFactor > 255)
        return KIT_ERR_INV_PARAMETER;
    const int rc = Realize(bmp);
    if (rc != KIT_SUCCESS) return rc;
    return EncodeJpegPieces(bmp, LibJpegQuality(qualityFactor), iccProfile, jpeg);
}

}  // namespace

int SaveBitmap(const std::string& path, KitBitmap& bmp, int format, int bitsPerPixel, int qualityFactor,
               const std::vector<uint8_t>* iccProfile) {
    EncodedJpeg jpeg;
    const int rc = EncodeForSaving(bmp, format, bitsPerPixel, qualityFactor, iccProfile, jpeg);
    return rc != KIT_SUCCESS ? rc : WriteFileAtomic(path, jpeg.Spans);
}

int SaveBitmapTo(const BytesWriter& write, KitBitmap& bmp, int format, int bitsPerPixel, int qualityFactor,
                 const std::vector<uint8_t>* iccProfile) {
    EncodedJpeg jpeg;
    const int rc = EncodeForSaving(bmp, format, bitsPerPixel, qualityFactor, iccProfile, jpeg);
    if (rc != KIT_SUCCESS) return rc;
    for (const auto& [data, size] : jpeg.Spans)
        if (!write(data, size)) return WriteFailureCode(errno);
    return KIT_SUCCESS;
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
    // The profile lies before the picture's data: the file's start is read, more of it only
    // while the segments before the data go on beyond what was read.
    std::vector<uint8_t> bytes;
    for (int64_t limit = int64_t(256) << 10;; limit *= 2) {
        int64_t size = 0;
        const int rc = ReadFileStart(path, bytes, limit, size);
        if (rc != KIT_SUCCESS) return rc;
        const int found = ExtractJpegIccProfile(bytes, profile);
        if (found != KIT_ERR_FILE_FORMAT || size <= limit) return found;
    }
}

int SaveICCProfile(const std::string& path, const std::vector<uint8_t>& profile) {
    int rc = CheckRgbProfile(profile);
    if (rc != KIT_SUCCESS) return rc;
    std::vector<uint8_t> bytes, out;
    if ((rc = ReadWholeFile(path, bytes)) != KIT_SUCCESS) return rc;
    if (!LooksLikeJpeg(bytes)) return KIT_ERR_FILE_FORMAT;
    if ((rc = InsertJpegIccProfile(bytes, profile, out)) != KIT_SUCCESS) return rc;
    return WriteFileAtomic(path, {{out.data(), out.size()}});
}

}  // namespace kit
