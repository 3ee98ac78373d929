#include "platform/kit/KitColor.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "platform/kit/KitCodes.h"
#include "platform/kit/KitPending.h"
#include "platform/kit/KitThreads.h"

namespace kit {
namespace {

using Lut = std::array<uint8_t, 256>;

uint8_t Clamp(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

int ApplyLut(KitBitmap& bmp, const Lut& lut) {
    return RunRowOperation(bmp, [&](uint8_t* row, int width) {
        for (int i = 0; i < width * 3; ++i) row[i] = lut[row[i]];
    });
}

bool InRange(int v, int limit) { return v >= -limit && v <= limit; }

// Integer luminance (Rec. 601 weights, sum 1024).
inline int Luma(int b, int g, int r) { return (306 * r + 601 * g + 117 * b + 512) >> 10; }

}  // namespace

int ColorIntensityBalance(KitBitmap& bmp, const KitBalance& shadows, const KitBalance& midtones,
                          const KitBalance& highlights, bool keepLuminance) {
    if (!bmp.Allocated()) return KIT_ERR_NO_BITMAP;
    for (const KitBalance* b : {&shadows, &midtones, &highlights})
        if (!InRange(b->Red, 100) || !InRange(b->Green, 100) || !InRange(b->Blue, 100)) return KIT_ERR_INV_PARAMETER;
    const int rc = Realize(bmp);
    if (rc != KIT_SUCCESS) return rc;
    // Per channel: the shift of each range, weighted by how much the level belongs to it.
    std::array<std::array<int, 256>, 3> shift{};  // B, G, R
    const int s[3] = {shadows.Blue, shadows.Green, shadows.Red};
    const int m[3] = {midtones.Blue, midtones.Green, midtones.Red};
    const int h[3] = {highlights.Blue, highlights.Green, highlights.Red};
    bool any = false;
    for (int c = 0; c < 3; ++c) {
        any = any || s[c] || m[c] || h[c];
        for (int v = 0; v < 256; ++v) {
            const double x = v / 255.0;
            const double ws = (1 - x) * (1 - x), wm = 4 * x * (1 - x), wh = x * x;
            shift[c][size_t(v)] = int(std::lround((s[c] * ws + m[c] * wm + h[c] * wh) * 1.275));
        }
    }
    if (!any) return KIT_SUCCESS;
    return RunRowOperation(bmp, [&](uint8_t* p, int width) {
        for (int x = 0; x < width; ++x, p += 3) {
            int v[3];
            for (int c = 0; c < 3; ++c) v[c] = std::clamp(p[c] + shift[size_t(c)][p[c]], 0, 255);
            if (keepLuminance) {
                const int d = Luma(p[0], p[1], p[2]) - Luma(v[0], v[1], v[2]);
                for (int c = 0; c < 3; ++c) v[c] = std::clamp(v[c] + d, 0, 255);
            }
            p[0] = uint8_t(v[0]), p[1] = uint8_t(v[1]), p[2] = uint8_t(v[2]);
        }
    });
}

int ChangeIntensity(KitBitmap& bmp, int change) {
    if (!bmp.Allocated()) return KIT_ERR_NO_BITMAP;
    if (!InRange(change, 1000)) return KIT_ERR_INV_PARAMETER;
    const int rc = Realize(bmp);
    if (rc != KIT_SUCCESS || change == 0) return rc;
    const double f = change / 1000.0;
    Lut lut;
    for (int v = 0; v < 256; ++v) lut[size_t(v)] = Clamp(f > 0 ? v + (255 - v) * f : v * (1 + f));
    return ApplyLut(bmp, lut);
}

int ChangeContrast(KitBitmap& bmp, int change) {
    if (!bmp.Allocated()) return KIT_ERR_NO_BITMAP;
    if (!InRange(change, 1000)) return KIT_ERR_INV_PARAMETER;
    const int rc = Realize(bmp);
    if (rc != KIT_SUCCESS || change == 0) return rc;
    // Around mid grey: down to flat grey at -1000, up to a hard threshold at +1000.
    const double f = change < 0 ? (1000 + change) / 1000.0 : 1000.0 / std::max(1, 1000 - change);
    Lut lut;
    for (int v = 0; v < 256; ++v) lut[size_t(v)] = Clamp(127.5 + (v - 127.5) * f);
    return ApplyLut(bmp, lut);
}

int ChangeSaturation(KitBitmap& bmp, int change) {
    if (!bmp.Allocated()) return KIT_ERR_NO_BITMAP;
    if (!InRange(change, 1000)) return KIT_ERR_INV_PARAMETER;
    const int rc = Realize(bmp);
    if (rc != KIT_SUCCESS || change == 0) return rc;
    const int f = 1000 + change;  // per mille of each channel's distance from the pixel's grey
    return RunRowOperation(bmp, [f](uint8_t* p, int width) {
        for (int x = 0; x < width; ++x, p += 3) {
            const int l = Luma(p[0], p[1], p[2]);
            for (int c = 0; c < 3; ++c) {
                const int d = (p[c] - l) * f;
                p[c] = uint8_t(std::clamp(l + (d >= 0 ? (d + 500) / 1000 : -((-d + 500) / 1000)), 0, 255));
            }
        }
    });
}

int IsGrayScaleBitmap(KitBitmap& bmp) {
    if (!bmp.Allocated()) return KIT_ERR_NO_BITMAP;
    const int rc = Realize(bmp);
    if (rc != KIT_SUCCESS) return rc;
    std::atomic<bool> colour{false};
    const int scanned = ParallelFor(bmp.Height, [&](int y0, int y1) {
        for (int y = y0; y < y1 && !colour.load(std::memory_order_relaxed); ++y) {
            const uint8_t* p = bmp.Row(y);
            for (int x = 0; x < bmp.Width; ++x, p += 3)
                if (p[0] != p[1] || p[1] != p[2]) {
                    colour = true;
                    break;
                }
        }
    }, bmp.Width);
    if (scanned != KIT_SUCCESS) return scanned;
    return colour ? 0 : 1;
}

}  // namespace kit
