#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

// Releases pixel memory: heap memory (heapBytes of it, kept for the next bitmap when it is
// picture-sized), or a mapping of an (already unlinked) temporary file.
struct PixelRelease {
    size_t mappedBytes = 0;
    size_t heapBytes = 0;
    void operator()(uint8_t* p) const;
};
using PixelBuffer = std::unique_ptr<uint8_t[], PixelRelease>;

// Where a bitmap keeps its pixels.
enum class KitMemory { Heap, TempFile };

class PendingPicture;

// A bitmap of 8-bit BGR pixels, rows top to bottom. A large JPEG may be held undecoded
// (Pending) until its first use tells the kit at which size it is needed; Width and
// Height always describe the picture as it is after every operation made so far.
struct KitBitmap {
    int Width = 0;
    int Height = 0;
    int BytesPerLine = 0;
    int XResolution = 0;  // dots per inch, 0 when unknown
    int YResolution = 0;
    std::vector<uint8_t> IccProfile;  // profile embedded in the file the bitmap was loaded from
    PixelBuffer Pixels;
    std::shared_ptr<PendingPicture> Pending;

    KitBitmap() = default;
    KitBitmap(KitBitmap&&) noexcept = default;
    KitBitmap& operator=(KitBitmap&&) noexcept = default;
    ~KitBitmap();

    bool Allocated() const { return Pixels != nullptr || Pending != nullptr; }
    uint8_t* Row(int y) { return Pixels.get() + size_t(y) * size_t(BytesPerLine); }
    const uint8_t* Row(int y) const { return Pixels.get() + size_t(y) * size_t(BytesPerLine); }
};

// A pixel operation on one row of BGR pixels (width pixels); it must be safe to run on
// several rows at once.
using RowOperation = std::function<void(uint8_t* row, int width)>;

// The colour conversion for a picture, given the profile embedded in its file (empty when it
// has none); null for none.
using ColourConversion = std::function<std::shared_ptr<const RowOperation>(const std::vector<uint8_t>& profile)>;

// Largest picture the kit loads or holds in memory, in pixels (a limit on memory for hostile
// headers and stored sizes).
constexpr int64_t MaxPicturePixels = 120'000'000;
// Largest bitmap in a work file, and largest printer page (whose size the printer decides).
constexpr int64_t MaxPagePixels = 480'000'000;
// Largest side of any bitmap (the JPEG limit).
constexpr int MaxSide = 65500;

// A bitmap whose pixels are not yet set: KIT_ERR_IMAGE_TOO_LARGE above MaxPicturePixels
// (MaxPagePixels in a work file), KIT_ERR_INV_PARAMETER for a side outside 1 .. MaxSide.
int CreateBitmap(KitBitmap& bmp, int width, int height, KitMemory memory);
// A printer page: as CreateBitmap, with the page limit in memory as well.
int CreatePage(KitBitmap& bmp, int width, int height, KitMemory memory);
// Whether a bitmap of width x height may be made in memory.
bool FitsInMemory(int64_t width, int64_t height);
void FreeBitmap(KitBitmap& bmp);
int FillBitmap(KitBitmap& bmp, uint32_t colour);  // colour 0x00BBGGRR
// As FillBitmap, done on a kit thread while the caller goes on (a new sheet is filled while
// its first picture is decoded); the bitmap's first use waits for it.
int FillBitmapAhead(KitBitmap& bmp, uint32_t colour);

// Folder for bitmaps kept in temporary files; checked to exist and be writable.
int SetTempDirectory(const std::string& folder);
std::string TempDirectory();

// Decodes a pending bitmap so that its pixels exist, at least minWidth x minHeight when the
// picture is shrunk afterwards (the final size as it will be after its operations), or at
// full size when both are 0. Bitmaps with pixels are left as they are.
int Realize(KitBitmap& bmp, int minWidth = 0, int minHeight = 0);

// Runs the operation over every row; deferred while the bitmap is pending.
int ApplyRowOperation(KitBitmap& bmp, std::shared_ptr<const RowOperation> op);

// Holds the bitmap's pixels back (decoding a pending picture first) so that the colour changes
// that follow (ApplyRowOperation, ColorIntensityBalance, ChangeIntContSatu) wait for the
// bitmap's first use and then run in one pass with the same result; the first use may then be
// made on another thread, while the caller goes on.
int HoldPixels(KitBitmap& bmp);

}  // namespace kit
