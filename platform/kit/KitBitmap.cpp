#include "platform/kit/KitBitmap.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/kit/KitCodes.h"
#include "platform/kit/KitPending.h"
#include "platform/kit/KitThreads.h"

namespace kit {
namespace {

std::mutex gTempMutex;
std::string gTempDirectory;

std::string DefaultTempDirectory() {
    const char* env = std::getenv("TMPDIR");
    return (env && *env) ? env : "/tmp";
}

// Freed picture-sized heap blocks, kept for the next bitmaps: fresh memory costs a page fault
// on the first touch of every page, which each picture of a layout would otherwise pay again.
class Recycler {
public:
    ~Recycler() {
        gone_ = true;
        for (const Block& b : blocks_) std::free(b.pixels);
    }
    static bool Gone() { return gone_; }

    // A kept block of at least bytes and at most twice that; null when there is none.
    uint8_t* Take(size_t bytes, size_t& capacity) {
        std::lock_guard lock(mutex_);
        auto best = blocks_.end();
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it)
            if (it->bytes >= bytes && it->bytes / 2 <= bytes && (best == blocks_.end() || it->bytes < best->bytes))
                best = it;
        if (best == blocks_.end()) return nullptr;
        uint8_t* p = best->pixels;
        capacity = best->bytes;
        total_ -= best->bytes;
        blocks_.erase(best);
        return p;
    }
    // Keeps the block, dropping the oldest ones beyond the limits; frees one that is not kept.
    void Give(uint8_t* p, size_t bytes) {
        if (bytes < kMinBytes || bytes > kMaxBlockBytes) {
            std::free(p);
            return;
        }
        std::lock_guard lock(mutex_);
        while (!blocks_.empty() && (blocks_.size() >= kMaxBlocks || total_ + bytes > kMaxTotalBytes)) {
            std::free(blocks_.front().pixels);
            total_ -= blocks_.front().bytes;
            blocks_.erase(blocks_.begin());
        }
        blocks_.push_back({p, bytes});
        total_ += bytes;
    }

private:
    static constexpr size_t kMinBytes = size_t(256) << 10;
    static constexpr size_t kMaxBlockBytes = size_t(16) << 20;
    static constexpr size_t kMaxTotalBytes = size_t(48) << 20;
    static constexpr size_t kMaxBlocks = 8;
    struct Block {
        uint8_t* pixels;
        size_t bytes;
    };
    // Bitmaps may be freed after the recycler at the process's end: they free their own blocks.
    static inline std::atomic<bool> gone_{false};
    std::mutex mutex_;
    std::vector<Block> blocks_;
    size_t total_ = 0;
};

Recycler& TheRecycler() {
    static Recycler recycler;
    return recycler;
}

// Fresh pixel memory of a few megabytes and more is asked for in huge pages: touching it then
// costs one page fault per 2 MB instead of one per 4 KB.
uint8_t* FreshHeap(size_t bytes) {
    constexpr size_t kHugePage = size_t(2) << 20;
    if (bytes < kHugePage) return static_cast<uint8_t*>(std::malloc(bytes));
    void* p = nullptr;
    if (posix_memalign(&p, kHugePage, bytes) != 0) return nullptr;
    madvise(p, bytes, MADV_HUGEPAGE);  // a hint: without it the memory is still fine
    return static_cast<uint8_t*>(p);
}

int AllocateHeap(size_t bytes, PixelBuffer& out) {
    size_t capacity = bytes;
    uint8_t* p = Recycler::Gone() ? nullptr : TheRecycler().Take(bytes, capacity);
    if (!p) p = FreshHeap(bytes);
    if (!p) return KIT_ERR_NO_MEMORY;
    out = PixelBuffer(p, PixelRelease{0, capacity});
    return KIT_SUCCESS;
}

// A file of the kit's temporary folder that has no name, so that nothing is left in the
// folder whatever way the process ends. Where the file system cannot make one, a named file
// is made and unlinked at once.
int OpenUnnamedFile(const std::string& folder) {
    const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    std::string pattern = folder;
    if (pattern.empty() || pattern.back() != '/') pattern += '/';
    pattern += ".qk.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int named = mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0) unlink(name.data());
    return named;
}

// Pixels in a file of the kit's temporary folder, mapped; the file goes with the mapping.
int AllocateTempFile(size_t bytes, PixelBuffer& out) {
    const int fd = OpenUnnamedFile(TempDirectory());
    if (fd < 0) return KIT_ERR_TEMP_FOLDER;
    // Reserve the blocks now: a full disk must fail here, not as a fault on first write.
    if (posix_fallocate(fd, 0, off_t(bytes)) != 0) {
        close(fd);
        return KIT_ERR_NO_MEMORY;
    }
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (p == MAP_FAILED) return KIT_ERR_NO_MEMORY;
    out = PixelBuffer(static_cast<uint8_t*>(p), PixelRelease{bytes});
    return KIT_SUCCESS;
}

int Allocate(KitBitmap& bmp, int width, int height, KitMemory memory, int64_t maxPixels) {
    FreeBitmap(bmp);
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide) return KIT_ERR_INV_PARAMETER;
    if (int64_t(width) * height > maxPixels) return KIT_ERR_IMAGE_TOO_LARGE;
    const size_t line = size_t(width) * 3;
    const size_t bytes = line * size_t(height);
    PixelBuffer pixels;
    const int rc = memory == KitMemory::TempFile ? AllocateTempFile(bytes, pixels) : AllocateHeap(bytes, pixels);
    if (rc != KIT_SUCCESS) return rc;
    bmp.Pixels = std::move(pixels);
    bmp.Width = width;
    bmp.Height = height;
    bmp.BytesPerLine = int(line);
    return KIT_SUCCESS;
}

}  // namespace

void PixelRelease::operator()(uint8_t* p) const {
    if (!p) return;
    if (mappedBytes) munmap(p, mappedBytes);
    else if (Recycler::Gone()) std::free(p);
    else TheRecycler().Give(p, heapBytes);
}

KitBitmap::~KitBitmap() = default;

int CreateBitmap(KitBitmap& bmp, int width, int height, KitMemory memory) {
    return Allocate(bmp, width, height, memory, memory == KitMemory::TempFile ? MaxPagePixels : MaxPicturePixels);
}

int CreatePage(KitBitmap& bmp, int width, int height, KitMemory memory) {
    return Allocate(bmp, width, height, memory, MaxPagePixels);
}

bool FitsInMemory(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= MaxSide && height <= MaxSide && width * height <= MaxPicturePixels;
}

void FreeBitmap(KitBitmap& bmp) {
    bmp.Pending.reset();
    bmp.Pixels.reset();
    bmp.IccProfile.clear();
    bmp.Width = bmp.Height = bmp.BytesPerLine = 0;
    bmp.XResolution = bmp.YResolution = 0;
}

int FillBitmap(KitBitmap& bmp, uint32_t colour) {
    if (!bmp.Allocated()) return KIT_ERR_NO_BITMAP;
    bmp.Pending.reset();  // every pixel is replaced: nothing needs decoding
    if (!bmp.Pixels) {
        const int xr = bmp.XResolution, yr = bmp.YResolution;
        std::vector<uint8_t> icc = std::move(bmp.IccProfile);
        const int rc = CreateBitmap(bmp, bmp.Width, bmp.Height, KitMemory::Heap);
        if (rc != KIT_SUCCESS) return rc;
        bmp.XResolution = xr, bmp.YResolution = yr, bmp.IccProfile = std::move(icc);
    }
    const uint8_t b = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, r = colour & 0xFF;
    return ParallelFor(bmp.Height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            uint8_t* p = bmp.Row(y);
            if (b == g && g == r) {
                std::memset(p, b, size_t(bmp.Width) * 3);
                continue;
            }
            for (int x = 0; x < bmp.Width; ++x, p += 3) p[0] = b, p[1] = g, p[2] = r;
        }
    }, bmp.Width);
}

namespace {

// A bitmap's pixels being filled on a kit thread; the first use takes them.
class FillSource : public DeferredSource {
public:
    FillSource(KitBitmap pixels, uint32_t colour) : made_(std::move(pixels)) {
        task_ = StartBackground([this, colour] { return FillBitmap(made_, colour); });
    }
    ~FillSource() override {
        if (task_) task_->Cancel();
    }
    int Decode(int, int, KitBitmap& out) override {
        if (!task_) return KIT_ERR_FAILURE;  // a fill that failed does not come back
        const int rc = task_->Wait();
        task_.reset();
        if (rc == KIT_SUCCESS) out = std::move(made_);
        return rc;
    }

private:
    KitBitmap made_;
    std::shared_ptr<BackgroundTask> task_;
};

}  // namespace

int FillBitmapAhead(KitBitmap& bmp, uint32_t colour) {
    if (!bmp.Pixels) return FillBitmap(bmp, colour);
    KitBitmap pixels;
    pixels.Pixels = std::move(bmp.Pixels);
    pixels.Width = bmp.Width;
    pixels.Height = bmp.Height;
    pixels.BytesPerLine = bmp.BytesPerLine;
    bmp.Pending = std::make_shared<PendingPicture>();
    bmp.Pending->Source = std::make_unique<FillSource>(std::move(pixels), colour);
    return KIT_SUCCESS;
}

int SetTempDirectory(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return KIT_ERR_TEMP_FOLDER;
    if (access(folder.c_str(), W_OK | X_OK) != 0) return KIT_ERR_TEMP_FOLDER;
    std::lock_guard lock(gTempMutex);
    gTempDirectory = folder;
    return KIT_SUCCESS;
}

std::string TempDirectory() {
    std::lock_guard lock(gTempMutex);
    return gTempDirectory.empty() ? DefaultTempDirectory() : gTempDirectory;
}

int RunRowOperation(KitBitmap& bmp, const RowOperation& op) {
    return ParallelFor(bmp.Height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) op(bmp.Row(y), bmp.Width);
    }, (long long)bmp.Width * 8);
}

int Realize(KitBitmap& bmp, int minWidth, int minHeight) {
    if (bmp.Pixels) return KIT_SUCCESS;
    if (!bmp.Pending) return KIT_ERR_NO_BITMAP;
    PendingPicture& pending = *bmp.Pending;
    if (pending.QuarterTurns() % 2) std::swap(minWidth, minHeight);
    KitBitmap decoded;
    int rc = pending.Source->Decode(minWidth, minHeight, decoded);
    if (rc == KIT_SUCCESS) rc = RunSteps(pending, decoded);
    if (rc == KIT_SUCCESS) TakePixels(bmp, decoded);
    return rc;
}

int RunSteps(const PendingPicture& pending, KitBitmap& decoded, Steps which) {
    const bool ops = which != Steps::Turns, turns = which != Steps::Operations;
    const auto& steps = pending.Steps;
    int rc = KIT_SUCCESS;
    for (size_t i = 0; i < steps.size();) {
        if (!steps[i].Op) {
            if (turns && steps[i].QuarterTurns && (rc = TurnPixels(decoded, steps[i].QuarterTurns)) != KIT_SUCCESS)
                return rc;
            ++i;
            continue;
        }
        // The operations up to the next turn that runs, together on each row while it is in cache.
        std::vector<const RowOperation*> run;
        for (; i < steps.size() && (steps[i].Op || !turns || !steps[i].QuarterTurns); ++i)
            if (steps[i].Op) run.push_back(steps[i].Op.get());
        if (!ops) continue;
        if (run.size() == 1) rc = RunRowOperation(decoded, *run.front());
        else rc = RunRowOperation(decoded, [&run](uint8_t* row, int width) {
            for (const RowOperation* op : run) (*op)(row, width);
        });
        if (rc != KIT_SUCCESS) return rc;
    }
    return KIT_SUCCESS;
}

void TakePixels(KitBitmap& bmp, KitBitmap& made) {
    bmp.Pixels = std::move(made.Pixels);
    bmp.Width = made.Width;
    bmp.Height = made.Height;
    bmp.BytesPerLine = made.BytesPerLine;
    bmp.Pending.reset();
}

namespace {

// A bitmap's own pixels, handed back at its first use.
class HeldSource : public DeferredSource {
public:
    explicit HeldSource(KitBitmap pixels) : pixels_(std::move(pixels)) {}
    int Decode(int, int, KitBitmap& out) override {
        if (!pixels_.Pixels) return KIT_ERR_FAILURE;  // handed back already
        out = std::move(pixels_);
        return KIT_SUCCESS;
    }

private:
    KitBitmap pixels_;
};

}  // namespace

int HoldPixels(KitBitmap& bmp) {
    if (!bmp.Allocated()) return KIT_ERR_NO_BITMAP;
    if (bmp.Pending && bmp.Pending->Held) return KIT_SUCCESS;
    const int rc = Realize(bmp);
    if (rc != KIT_SUCCESS) return rc;
    KitBitmap pixels;
    pixels.Pixels = std::move(bmp.Pixels);
    pixels.Width = bmp.Width;
    pixels.Height = bmp.Height;
    pixels.BytesPerLine = bmp.BytesPerLine;
    auto pending = std::make_shared<PendingPicture>();
    pending->Source = std::make_unique<HeldSource>(std::move(pixels));
    pending->Held = true;
    bmp.Pending = std::move(pending);
    return KIT_SUCCESS;
}

int ApplyRowOperation(KitBitmap& bmp, std::shared_ptr<const RowOperation> op) {
    if (!bmp.Allocated()) return KIT_ERR_NO_BITMAP;
    if (!op) return KIT_ERR_INV_PARAMETER;
    if (bmp.Pending) {
        bmp.Pending->Steps.push_back({0, std::move(op)});
        return KIT_SUCCESS;
    }
    return RunRowOperation(bmp, *op);
}

}  // namespace kit
