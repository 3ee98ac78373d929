#include "platform/imaging/PictureHeader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace imaging {
namespace {

// A JPEG with more segments than this before its frame, or more fill bytes before one marker,
// is not one to trust.
constexpr int kMaxSegments = 4096;
constexpr int kMaxFillBytes = 1024;

// Reads through a small window onto the file: a JPEG's segments before its frame mostly lie in
// its first few kilobytes, and a large metadata segment costs one more read past it.
class FileReader {
public:
    explicit FileReader(int fd) : fd_(fd) {}
    // count bytes at offset; false when they are not all there.
    bool At(int64_t offset, uint8_t* out, int count) {
        if (offset < start_ || offset + count > start_ + length_) {
            if (count > kWindow || !Fill(offset)) return false;
            if (offset + count > start_ + length_) return false;
        }
        std::memcpy(out, window_ + (offset - start_), size_t(count));
        return true;
    }

    static constexpr int kWindow = 4096;

private:
    bool Fill(int64_t offset) {
        start_ = offset;
        length_ = 0;
        while (length_ < kWindow) {
            const ssize_t r = ::pread(fd_, window_ + length_, size_t(kWindow - length_), start_ + length_);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return false;
            length_ += int(r);
            if (r < kWindow - (length_ - int(r))) break;  // the file's end
        }
        return true;
    }

    int fd_;
    int64_t start_ = 0;
    int length_ = 0;
    uint8_t window_[kWindow];
};

bool IsFrameMarker(uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

}  // namespace

bool ReadJpegFrame(const ReadAt& read, int& width, int& height, const JpegSegmentSeen& seen) {
    uint64_t pos = 2;
    for (int segments = 0; segments < kMaxSegments; ++segments) {
        uint8_t head[2];
        if (!read(pos, head, 2) || head[0] != 0xFF) return false;
        uint8_t marker = head[1];
        for (int fill = 0; marker == 0xFF; ++fill) {  // fill bytes: the last 0xFF stands before the marker
            if (fill == kMaxFillBytes || !read(++pos + 1, &marker, 1)) return false;
        }
        pos += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) return false;                  // data before any frame
        uint8_t length[2], last;
        if (!read(pos, length, 2)) return false;
        const std::size_t len = std::size_t(length[0] << 8 | length[1]);
        if (len < 2 || !read(pos + len - 1, &last, 1)) return false;  // the segment is there whole
        if (IsFrameMarker(marker)) {
            uint8_t frame[5];
            if (len < 7 || !read(pos + 2, frame, 5)) return false;
            const int h = frame[1] << 8 | frame[2], w = frame[3] << 8 | frame[4];
            if (w == 0 || h == 0) return false;  // a height given only after the scan is no size
            width = w, height = h;
            return true;
        }
        if (seen) seen(marker, pos + 2, len - 2);
        pos += len;
    }
    return false;
}

PictureHeader ReadPictureHeader(const std::string& path) {
    PictureHeader out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) {
        // Not readable: there all the same unless it is gone or a folder.
        out.Exists = !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
        return out;
    }
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return out;
    }
    out.Exists = true;
    if (S_ISREG(st.st_mode)) {
        FileReader file(fd);
        uint8_t sig[3];
        if (file.At(0, sig, 3) && sig[0] == 0xFF && sig[1] == 0xD8 && sig[2] == 0xFF) {
            const ReadAt read = [&file](uint64_t offset, void* to, std::size_t count) {
                return count <= std::size_t(FileReader::kWindow) &&
                       file.At(int64_t(offset), static_cast<uint8_t*>(to), int(count));
            };
            ReadJpegFrame(read, out.Width, out.Height);  // leaves 0 x 0 when it fails
        } else {
            QFile qfile;
            if (qfile.open(fd, QIODevice::ReadOnly, QFile::DontCloseHandle)) {
                QImageReader reader(&qfile);
                reader.setAutoTransform(false);
                const QSize size = reader.size();
                if (size.isValid()) out.Width = size.width(), out.Height = size.height();
            }
        }
    }
    ::close(fd);
    return out;
}

}  // namespace imaging
