#include "platform/kit/KitGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <immintrin.h>
#include <vector>

#include "platform/kit/KitCodes.h"
#include "platform/kit/KitPending.h"
#include "platform/kit/KitThreads.h"

namespace kit {
namespace {

int Turn180InPlace(KitBitmap& bmp) {
    const int w = bmp.Width, h = bmp.Height;
    auto reverse = [w](uint8_t* a, uint8_t* b) {  // a := reversed b, b := reversed a (a may equal b)
        for (int i = 0, j = w - 1; i < w; ++i, --j) {
            if (a == b && i >= j) break;
            uint8_t t[3] = {a[i * 3], a[i * 3 + 1], a[i * 3 + 2]};
            std::memcpy(a + i * 3, b + j * 3, 3);
            std::memcpy(b + j * 3, t, 3);
        }
    };
    return ParallelFor((h + 1) / 2, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) reverse(bmp.Row(y), bmp.Row(h - 1 - y));
    }, (long long)w * 2);
}

int TurnQuarter(KitBitmap& bmp, bool clockwise) {
    KitBitmap out;
    const int w = bmp.Width, h = bmp.Height;
    int rc = CreateBitmap(out, h, w, KitMemory::Heap);
    if (rc != KIT_SUCCESS) return rc;
    constexpr int T = 64;  // tiles keep both sides of the copy in cache
    const int tileRows = (out.Height + T - 1) / T;
    rc = ParallelFor(tileRows, [&](int t0, int t1) {
        for (int ty = t0 * T; ty < std::min(out.Height, t1 * T); ty += T) {
            for (int tx = 0; tx < out.Width; tx += T) {
                for (int y = ty; y < std::min(out.Height, ty + T); ++y) {
                    uint8_t* d = out.Row(y) + size_t(tx) * 3;
                    const int xEnd = std::min(out.Width, tx + T);
                    for (int x = tx; x < xEnd; ++x, d += 3) {
                        // clockwise: out(x, y) = in(y, h-1-x); counter-clockwise: out(x, y) = in(w-1-y, x)
                        const uint8_t* s = clockwise ? bmp.Row(h - 1 - x) + size_t(y) * 3
                                                     : bmp.Row(x) + size_t(w - 1 - y) * 3;
                        d[0] = s[0], d[1] = s[1], d[2] = s[2];
                    }
                }
            }
        }
    }, (long long)T * out.Width);
    if (rc != KIT_SUCCESS) return rc;
    out.XResolution = bmp.YResolution;
    out.YResolution = bmp.XResolution;
    out.IccProfile = std::move(bmp.IccProfile);
    bmp = std::move(out);
    return KIT_SUCCESS;
}

// Filter taps of one axis in 14-bit fixed point.
struct Taps {
    int size = 0;  // room for taps per output sample
    std::vector<int> first, count;  // first input sample and number of taps of each output sample
    std::vector<int16_t> weights;   // size per output sample
};

double Lanczos3(double x) {
    x = std::fabs(x);
    if (x < 1e-9) return 1.0;
    if (x >= 3.0) return 0.0;
    const double px = M_PI * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

Taps MakeTaps(int in, int out) {
    const double scale = double(in) / out;
    const double widen = std::max(1.0, scale);
    const double support = 3.0 * widen;
    Taps t;
    t.size = int(std::ceil(support)) * 2 + 3;
    t.first.resize(size_t(out));
    t.count.resize(size_t(out));
    t.weights.assign(size_t(out) * size_t(t.size), 0);
    std::vector<double> w(size_t(t.size));
    for (int i = 0; i < out; ++i) {
        const double centre = (i + 0.5) * scale;
        int lo = std::max(0, int(std::floor(centre - support)));
        const int hi = std::min(in - 1, int(std::ceil(centre + support)));
        const int n = std::min(t.size, hi - lo + 1);
        double sum = 0;
        for (int k = 0; k < n; ++k) sum += (w[size_t(k)] = Lanczos3((lo + k + 0.5 - centre) / widen));
        int16_t* dst = &t.weights[size_t(i) * size_t(t.size)];
        int total = 0, best = 0;
        for (int k = 0; k < n; ++k) {
            dst[k] = int16_t(std::lround(w[size_t(k)] / sum * 16384.0));
            total += dst[k];
            if (dst[k] > dst[best]) best = k;
        }
        dst[best] = int16_t(dst[best] + 16384 - total);  // weights sum to exactly one
        t.first[size_t(i)] = lo;
        t.count[size_t(i)] = n;
    }
    return t;
}

// The taps of the sizes met last: the pictures of a layout are mostly sized alike, and the
// weights cost a sine pair per tap.
std::shared_ptr<const Taps> TapsFor(int in, int out) {
    struct Kept {
        int in, out;
        std::shared_ptr<const Taps> taps;
    };
    static std::mutex mutex;
    static std::deque<Kept> kept;
    {
        std::lock_guard lock(mutex);
        for (const Kept& k : kept)
            if (k.in == in && k.out == out) return k.taps;
    }
    auto taps = std::make_shared<const Taps>(MakeTaps(in, out));
    std::lock_guard lock(mutex);
    kept.push_front({in, out, taps});
    if (kept.size() > 8) kept.pop_back();
    return taps;
}

inline uint8_t Clamp8(int v) {
    v = (v + (1 << 13)) >> 14;
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

bool HasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

// A row's sums one tap at a time, for processors without AVX2 (those use ResampleRowPairs).
void ResampleRow(const uint8_t* s, uint8_t* d, int width, const Taps& t) {
    using Lanes = int __attribute__((vector_size(16)));  // blue, green, red, unused
    for (int x = 0; x < width; ++x, d += 3) {
        const int16_t* w = &t.weights[size_t(x) * size_t(t.size)];
        const uint8_t* p = s + size_t(t.first[size_t(x)]) * 3;
        const int n = t.count[size_t(x)];
        Lanes sum = {0, 0, 0, 0};
        for (int k = 0; k < n; ++k, p += 3) sum += Lanes{p[0], p[1], p[2], 0} * w[k];
        d[0] = Clamp8(sum[0]), d[1] = Clamp8(sum[1]), d[2] = Clamp8(sum[2]);
    }
}

// The same sums four and two taps at a time: two pixels' channels side by side as 16-bit pairs, each
// pair multiplied by the two weights and added in one step. Integer sums, so the pixels are
// those of ResampleRow.
__attribute__((target("avx2"))) void ResampleRowPairs(const uint8_t* s, int sourceWidth, uint8_t* d, int width,
                                                      const Taps& t) {
    // Bytes b0 g0 r0 b1 g1 r1 as the 16-bit lanes b0 b1 g0 g1 r0 r1 0 0.
    const __m128i pairs = _mm_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1);
    // The same for bytes 0..5 in the low half and bytes 6..11 in the high half.
    const __m256i quads = _mm256_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1,  //
                                           6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1);
    // Weights k, k+1 (the low 32 bits of four) in every lane of the low half, k+2, k+3 in the high half.
    const __m256i weightPairs = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const size_t rowBytes = size_t(sourceWidth) * 3;
    for (int x = 0; x < width; ++x, d += 3) {
        const int16_t* w = &t.weights[size_t(x) * size_t(t.size)];
        const size_t first = size_t(t.first[size_t(x)]) * 3;
        const uint8_t* p = s + first;
        const int n = t.count[size_t(x)];
        __m128i sum = _mm_setzero_si128();
        int k = 0;
        // Four taps at a time: pixels k, k+1 in the low half and k+2, k+3 in the high half, each
        // half with its two weights. Sixteen bytes are read for four pixels: never beyond the row.
        __m256i sum4 = _mm256_setzero_si256();
        for (; k + 3 < n && first + size_t(k) * 3 + 16 <= rowBytes; k += 4, p += 12) {
            const __m256i px = _mm256_shuffle_epi8(
                _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))), quads);
            int64_t w4;
            std::memcpy(&w4, w + k, sizeof w4);
            const __m256i ww = _mm256_permutevar8x32_epi32(_mm256_set1_epi64x(w4), weightPairs);
            sum4 = _mm256_add_epi32(sum4, _mm256_madd_epi16(px, ww));
        }
        sum = _mm_add_epi32(_mm256_castsi256_si128(sum4), _mm256_extracti128_si256(sum4, 1));
        // Eight bytes are read for two pixels: never beyond the row.
        for (; k + 1 < n && first + size_t(k) * 3 + 8 <= rowBytes; k += 2, p += 6) {
            const __m128i px = _mm_shuffle_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), pairs);
            const __m128i ww = _mm_set1_epi32(int32_t(uint16_t(w[k])) | int32_t(uint32_t(uint16_t(w[k + 1])) << 16));
            sum = _mm_add_epi32(sum, _mm_madd_epi16(px, ww));
        }
        int b = _mm_cvtsi128_si32(sum), g = _mm_extract_epi32(sum, 1), r = _mm_extract_epi32(sum, 2);
        for (; k < n; ++k, p += 3) b += p[0] * w[k], g += p[1] * w[k], r += p[2] * w[k];
        d[0] = Clamp8(b), d[1] = Clamp8(g), d[2] = Clamp8(r);
    }
}

__attribute__((target_clones("avx2", "default"))) void AddScaledRow(int* acc, const uint8_t* s, int n, int weight) {
    for (int i = 0; i < n; ++i) acc[i] += weight * s[i];
}

// Rounding, shifting and clamping eight sums at a time: the two saturating packs clamp to 0..255.
__attribute__((target("avx2"))) void StoreRowAvx2(const int* acc, uint8_t* d, int n) {
    const __m256i half = _mm256_set1_epi32(1 << 13);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i v = _mm256_srai_epi32(
            _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + i)), half), 14);
        const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(words, words));
    }
    for (; i < n; ++i) d[i] = Clamp8(acc[i]);
}

void StoreRow(const int* acc, uint8_t* d, int n) {
    if (HasAvx2()) {
        StoreRowAvx2(acc, d, n);
        return;
    }
    for (int i = 0; i < n; ++i) d[i] = Clamp8(acc[i]);
}

int ResampleRows(const KitBitmap& src, KitBitmap& dst, const Taps& t) {  // widths differ
    return ParallelFor(src.Height, [&](int y0, int y1) {
        const bool pairs = HasAvx2();
        for (int y = y0; y < y1; ++y) {
            if (pairs) ResampleRowPairs(src.Row(y), src.Width, dst.Row(y), dst.Width, t);
            else ResampleRow(src.Row(y), dst.Row(y), dst.Width, t);
        }
    }, (long long)dst.Width * t.size);
}

int ResampleColumns(const KitBitmap& src, KitBitmap& dst, const Taps& t) {  // heights differ
    const int n = dst.Width * 3;
    return ParallelFor(dst.Height, [&](int y0, int y1) {
        std::vector<int> acc(static_cast<size_t>(n));
        for (int y = y0; y < y1; ++y) {
            std::fill(acc.begin(), acc.end(), 0);
            const int16_t* w = &t.weights[size_t(y) * size_t(t.size)];
            for (int k = 0; k < t.count[size_t(y)]; ++k)
                if (w[k]) AddScaledRow(acc.data(), src.Row(t.first[size_t(y)] + k), n, w[k]);
            StoreRow(acc.data(), dst.Row(y), n);
        }
    }, (long long)n * t.size);
}

}  // namespace

int TurnPixels(KitBitmap& bmp, int quarterTurns) {
    switch (((quarterTurns % 4) + 4) % 4) {
    case 1: return TurnQuarter(bmp, true);
    case 2: return Turn180InPlace(bmp);
    case 3: return TurnQuarter(bmp, false);
    default: return KIT_SUCCESS;
    }
}

int RotateBitmap(KitBitmap& bmp, int angle) {
    if (!bmp.Allocated()) return KIT_ERR_NO_BITMAP;
    if (angle % 9000 != 0) return KIT_ERR_INV_PARAMETER;
    const int turns = ((angle / 9000) % 4 + 4) % 4;
    if (!turns) return KIT_SUCCESS;
    if (bmp.Pending) {  // turned with its decoding, after the size is known
        bmp.Pending->Steps.push_back({turns, nullptr});
        if (turns % 2) std::swap(bmp.Width, bmp.Height), std::swap(bmp.XResolution, bmp.YResolution);
        bmp.BytesPerLine = bmp.Width * 3;
        return KIT_SUCCESS;
    }
    return TurnPixels(bmp, turns);
}

namespace {

// Resamples src to width x height into out: rows first, or columns first (the order that
// sizing the picture after a quarter turn takes, so that both give the same pixels).
int Resample(const KitBitmap& src, int width, int height, bool columnsFirst, KitBitmap& out) {
    KitBitmap mid;
    int rc = KIT_SUCCESS;
    auto rows = [&](const KitBitmap& in, KitBitmap& to) {
        if ((rc = CreateBitmap(to, width, in.Height, KitMemory::Heap)) != KIT_SUCCESS) return false;
        return (rc = ResampleRows(in, to, *TapsFor(in.Width, width))) == KIT_SUCCESS;
    };
    auto columns = [&](const KitBitmap& in, KitBitmap& to) {
        if ((rc = CreateBitmap(to, in.Width, height, KitMemory::Heap)) != KIT_SUCCESS) return false;
        return (rc = ResampleColumns(in, to, *TapsFor(in.Height, height))) == KIT_SUCCESS;
    };
    const bool both = width != src.Width && height != src.Height;
    if (columnsFirst) {
        if (height != src.Height && !columns(src, both ? mid : out)) return rc;
        if (width != src.Width && !rows(both ? mid : src, out)) return rc;
    } else {
        if (width != src.Width && !rows(src, both ? mid : out)) return rc;
        if (height != src.Height && !columns(both ? mid : src, out)) return rc;
    }
    return KIT_SUCCESS;
}

// A pending picture that shrinks to its place gets its pixel operations at the decoded size
// (a colour conversion's clipping does not commute with averaging) and is then sized in the
// file's orientation, in the order of passes that sizing it after its turn takes, so that the
// turn moves only the fewer pixels of its place and the pixels are the same. Sized later, as
// a bitmap with pixels is, when it would grow.
int SizePending(KitBitmap& bmp, int width, int height, bool& sized) {
    sized = false;
    PendingPicture& pending = *bmp.Pending;
    const bool across = pending.QuarterTurns() % 2 == 1;
    const int fileWidth = across ? height : width, fileHeight = across ? width : height;
    KitBitmap decoded, placed;
    int rc = pending.Source->Decode(fileWidth, fileHeight, decoded);
    if (rc != KIT_SUCCESS) return rc;
    const bool shrinks = fileWidth <= decoded.Width && fileHeight <= decoded.Height;
    if ((rc = RunSteps(pending, decoded, shrinks ? Steps::Operations : Steps::All)) != KIT_SUCCESS) return rc;
    if (!shrinks) {
        TakePixels(bmp, decoded);
        return KIT_SUCCESS;
    }
    if ((rc = Resample(decoded, fileWidth, fileHeight, across, placed)) != KIT_SUCCESS) return rc;
    if (placed.Pixels == nullptr) placed = std::move(decoded);  // decoded at the place's size
    if ((rc = RunSteps(pending, placed, Steps::Turns)) != KIT_SUCCESS) return rc;
    TakePixels(bmp, placed);
    sized = true;
    return KIT_SUCCESS;
}

}  // namespace

int SizeBitmap(KitBitmap& bmp, int width, int height) {
    if (!bmp.Allocated()) return KIT_ERR_NO_BITMAP;
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide) return KIT_ERR_INV_PARAMETER;
    if (!FitsInMemory(width, height)) return KIT_ERR_IMAGE_TOO_LARGE;
    if (bmp.Pending) {
        bool sized = false;
        const int rc = SizePending(bmp, width, height, sized);
        if (rc != KIT_SUCCESS || sized) return rc;
    }
    if (width == bmp.Width && height == bmp.Height) return KIT_SUCCESS;
    KitBitmap out;
    const int rc = Resample(bmp, width, height, false, out);
    if (rc != KIT_SUCCESS) return rc;
    out.XResolution = bmp.XResolution;
    out.YResolution = bmp.YResolution;
    out.IccProfile = std::move(bmp.IccProfile);
    bmp = std::move(out);
    return KIT_SUCCESS;
}

int CombineBitmap(KitBitmap& dst, int x, int y, int width, int height, KitBitmap& src, int srcX, int srcY) {
    if (!dst.Allocated() || !src.Allocated()) return KIT_ERR_NO_BITMAP;
    if (width < 0 || height < 0) return KIT_ERR_INV_PARAMETER;
    int rc = Realize(dst);
    if (rc == KIT_SUCCESS) rc = Realize(src);
    if (rc != KIT_SUCCESS) return rc;
    // Clip the block to the source and to the destination; positions may be negative.
    int64_t sx = srcX, sy = srcY, dx = x, dy = y, w = width, h = height;
    auto clip = [&](int64_t& a, int64_t& b, int64_t& len, int64_t limitA, int64_t limitB) {
        const int64_t cut = std::max({int64_t(0), -a, -b});
        a += cut, b += cut, len -= cut;
        len = std::min({len, limitA - a, limitB - b});
    };
    clip(sx, dx, w, src.Width, dst.Width);
    clip(sy, dy, h, src.Height, dst.Height);
    if (w <= 0 || h <= 0) return KIT_SUCCESS;  // nothing of it lies on the destination
    for (int64_t r = 0; r < h; ++r)
        std::memcpy(dst.Row(int(dy + r)) + dx * 3, src.Row(int(sy + r)) + sx * 3, size_t(w) * 3);
    return KIT_SUCCESS;
}

int AddBorder(KitBitmap& bmp, uint32_t colour) {
    if (!bmp.Allocated()) return KIT_ERR_NO_BITMAP;
    const int rc = Realize(bmp);
    if (rc != KIT_SUCCESS) return rc;
    const uint8_t px[3] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)};
    auto put = [&](int x, int y) { std::memcpy(bmp.Row(y) + size_t(x) * 3, px, 3); };
    for (int x = 0; x < bmp.Width; ++x) put(x, 0), put(x, bmp.Height - 1);
    for (int y = 0; y < bmp.Height; ++y) put(0, y), put(bmp.Width - 1, y);
    return KIT_SUCCESS;
}

}  // namespace kit
