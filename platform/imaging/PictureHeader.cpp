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

// A JPEG with more segments than this before its frame is not one to trust.
constexpr int kMaxSegments = 4096;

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

private:
    static constexpr int kWindow = 4096;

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

// The frame header's size, walking the segments from marker to marker.
bool JpegSize(FileReader& file, PictureHeader& out) {
    int64_t pos = 2;
    for (int segments = 0; segments < kMaxSegments; ++segments) {
        uint8_t head[4];
        if (!file.At(pos, head, 2) || head[0] != 0xFF) return false;
        uint8_t marker = head[1];
        while (marker == 0xFF) {  // fill bytes: the last 0xFF stands before the marker
            if (!file.At(++pos + 1, head + 1, 1)) return false;
            marker = head[1];
        }
        pos += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) return false;  // data before any frame
        uint8_t length[2];
        if (!file.At(pos, length, 2)) return false;
        const int len = length[0] << 8 | length[1];
        if (len < 2) return false;
        if (IsFrameMarker(marker)) {
            uint8_t frame[5];
            if (len < 7 || !file.At(pos + 2, frame, 5)) return false;
            out.Height = frame[1] << 8 | frame[2];
            out.Width = frame[3] << 8 | frame[4];
            return out.Width > 0 && out.Height > 0;
        }
        pos += len;
    }
    return false;
}

}  // namespace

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
            if (!JpegSize(file, out)) out.Width = out.Height = 0;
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
