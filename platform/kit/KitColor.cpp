/*
 * Makes colour changes on BGR bitmaps and tests whether a bitmap is grey. Each change checks its
 * arguments before any decoding, builds 256-entry tables and runs them on rows through
 * RunRowOperation. ColorIntensityBalance and ChangeIntContSatu go through ApplyRowOperation, so
 * pixels held back by HoldPixels take the change as a deferred step. The single changes and
 * IsGrayScaleBitmap decode first with Realize and run at once. A change of zero returns before any
 * pixel is touched.
 */
#include "platform/kit/KitColor.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <initializer_list>

#include "platform/kit/KitCodes.h"
#include "platform/kit/KitPending.h"
#include "platform/kit/KitThreads.h"

namespace kit {
namespace {

using Lut = std::array<uint8_t, 256>;

// Rounds half away from zero, then holds the result to 0..255: 255.6 gives 255 and -0.4 gives 0.
uint8_t Clamp(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

int ApplyLut(KitBitmap& bmp, const Lut& lut) {
    return RunRowOperation(bmp, [&](uint8_t* row, int width) {
        // The B, G and R bytes of every pixel all go through the one table.
        for (int i = 0; i < width * 3; ++i) row[i] = lut[row[i]];
    });
}

bool InRange(int v, int limit) { return v >= -limit && v <= limit; }

// Decodes a pending picture, so that a colour change is made at its size now; pixels held
// back by HoldPixels stay held, and the change waits with them.
int ReadyForChange(KitBitmap& bmp) {
    // Realize does nothing to a bitmap that already has pixels.
    return bmp.Pending && bmp.Pending->Held ? KIT_SUCCESS : Realize(bmp);
}

// Integer luminance (Rec. 601 weights, sum 1024).
inline int Luma(int b, int g, int r) { return (306 * r + 601 * g + 117 * b + 512) >> 10; }

}  // namespace

int ColorIntensityBalance(KitBitmap& bmp, const KitBalance& shadows, const KitBalance& midtones,
                          const KitBalance& highlights, bool keepLuminance) {
    if (!bmp.Allocated()) return KIT_ERR_NO_BITMAP;
    // Every channel of all three ranges must lie in -100..100.
    for (const KitBalance* b : {&shadows, &midtones, &highlights})
        if (!InRange(b->Red, 100) || !InRange(b->Green, 100) || !InRange(b->Blue, 100)) return KIT_ERR_INV_PARAMETER;
    const int rc = ReadyForChange(bmp);
    if (rc != KIT_SUCCESS) return rc;
    // Per channel: each level moved by the shift of each range, weighted by how much the level
    // belongs to it.
    std::array<Lut, 3> moved{};  // B, G, R
    const int s[3] = {shadows.Blue, shadows.Green, shadows.Red};
    const int m[3] = {midtones.Blue, midtones.Green, midtones.Red};
    const int h[3] = {highlights.Blue, highlights.Green, highlights.Red};
    bool any = false;
    for (int c = 0; c < 3; ++c) {
        any = any || s[c] || m[c] || h[c];
        for (int v = 0; v < 256; ++v) {
            const double x = v / 255.0;
            // The weights of the three ranges for a level: shadows count fully at 0, highlights
            // fully at 255, and midtones peak at 1 at mid grey.
            const double ws = (1 - x) * (1 - x), wm = 4 * x * (1 - x), wh = x * x;
            // The factor 1.275 maps a shift of 100 to 127.5 levels. For example, shadows Blue 100
            // at v=0 gives a shift of 128, so blue 0 becomes 128; at 255 the shadow shift is 0.
            const int shift = int(std::lround((s[c] * ws + m[c] * wm + h[c] * wh) * 1.275));
            moved[size_t(c)][size_t(v)] = uint8_t(std::clamp(v + shift, 0, 255));
        }
    }
    if (!any) return KIT_SUCCESS;
    // The lambda copies the three tables, so the operation still works when it is deferred past
    // this call.
    return ApplyRowOperation(bmp, std::make_shared<const RowOperation>([moved, keepLuminance](uint8_t* p, int width) {
        for (int x = 0; x < width; ++x, p += 3) {
            int v[3] = {moved[0][p[0]], moved[1][p[1]], moved[2][p[2]]};
            if (keepLuminance) {
                // Adds back the drop in luma to each channel; clamping at 0 or 255 can leave the
                // luma a little off.
                const int d = Luma(p[0], p[1], p[2]) - Luma(v[0], v[1], v[2]);
                for (int c = 0; c < 3; ++c) v[c] = std::clamp(v[c] + d, 0, 255);
            }
            p[0] = uint8_t(v[0]), p[1] = uint8_t(v[1]), p[2] = uint8_t(v[2]);
        }
    }));
}

namespace {

Lut IntensityLut(int change) {
    const double f = change / 1000.0;
    Lut lut;
    // A positive change moves each level toward 255 by that fraction, and a negative one scales it
    // toward 0. At change 500, 100 becomes 178; at -500, 100 becomes 50.
    for (int v = 0; v < 256; ++v) lut[size_t(v)] = Clamp(f > 0 ? v + (255 - v) * f : v * (1 + f));
    return lut;
}

// Around mid grey: down to flat grey at -1000, up to a hard threshold at +1000.
Lut ContrastLut(int change) {
    // At -1000 the factor is 0 and every level becomes 128. At 500 the factor is 2, so 200 becomes
    // 255. At 1000, max keeps the divisor at 1, giving a factor of 1000.
    const double f = change < 0 ? (1000 + change) / 1000.0 : 1000.0 / std::max(1, 1000 - change);
    Lut lut;
    for (int v = 0; v < 256; ++v) lut[size_t(v)] = Clamp(127.5 + (v - 127.5) * f);
    return lut;
}

// Each channel's distance from the pixel's grey, scaled by f per mille.
inline void Saturate(uint8_t* p, int f) {
    const int l = Luma(p[0], p[1], p[2]);
    for (int c = 0; c < 3; ++c) {
        const int d = (p[c] - l) * f;
        // Divides by 1000 and rounds half away from zero on both sides. With f of 0 (saturation
        // -1000), all three channels become the luma.
        p[c] = uint8_t(std::clamp(l + (d >= 0 ? (d + 500) / 1000 : -((-d + 500) / 1000)), 0, 255));
    }
}

// Checks the changes and readies the pixels: decoded, or still held back when keepHeld.
int CheckedChange(KitBitmap& bmp, std::initializer_list<int> changes, bool keepHeld = false) {
    if (!bmp.Allocated()) return KIT_ERR_NO_BITMAP;
    for (int change : changes)
        if (!InRange(change, 1000)) return KIT_ERR_INV_PARAMETER;
    // Only ChangeIntContSatu keeps held pixels held.
    return keepHeld ? ReadyForChange(bmp) : Realize(bmp);
}

}  // namespace

int ChangeIntensity(KitBitmap& bmp, int change) {
    const int rc = CheckedChange(bmp, {change});
    return rc != KIT_SUCCESS || change == 0 ? rc : ApplyLut(bmp, IntensityLut(change));
}

int ChangeContrast(KitBitmap& bmp, int change) {
    const int rc = CheckedChange(bmp, {change});
    return rc != KIT_SUCCESS || change == 0 ? rc : ApplyLut(bmp, ContrastLut(change));
}

int ChangeSaturation(KitBitmap& bmp, int change) {
    const int rc = CheckedChange(bmp, {change});
    if (rc != KIT_SUCCESS || change == 0) return rc;
    // f is 0..2000, since the change was checked to -1000..1000.
    return RunRowOperation(bmp, [f = 1000 + change](uint8_t* p, int width) {
        for (int x = 0; x < width; ++x, p += 3) Saturate(p, f);
    });
}

int ChangeIntContSatu(KitBitmap& bmp, int intensity, int contrast, int saturation) {
    const int rc = CheckedChange(bmp, {intensity, contrast, saturation}, true);
    if (rc != KIT_SUCCESS || (intensity == 0 && contrast == 0 && saturation == 0)) return rc;
    // Two lookups in a row are one lookup in their composition.
    Lut lut;
    // The table starts as identity, so contrast alone still composes correctly.
    for (int v = 0; v < 256; ++v) lut[size_t(v)] = uint8_t(v);
    if (intensity) lut = IntensityLut(intensity);
    if (contrast) {
        const Lut second = ContrastLut(contrast);
        // Intensity runs first, then contrast: with changes 500 and 500, 100 becomes 178 and then
        // 228.
        for (auto& v : lut) v = second[v];
    }
    const bool levels = intensity || contrast;
    const int f = 1000 + saturation;
    // Each pixel gets the levels first and then saturation, the same order as the single calls
    // made one after another.
    return ApplyRowOperation(bmp, std::make_shared<const RowOperation>([lut, levels, saturation, f](uint8_t* p, int width) {
        for (int x = 0; x < width; ++x, p += 3) {
            if (levels) p[0] = lut[p[0]], p[1] = lut[p[1]], p[2] = lut[p[2]];
            if (saturation) Saturate(p, f);
        }
    }));
}

int IsGrayScaleBitmap(KitBitmap& bmp) {
    if (!bmp.Allocated()) return KIT_ERR_NO_BITMAP;
    const int rc = Realize(bmp);
    if (rc != KIT_SUCCESS) return rc;
    std::atomic<bool> colour{false};
    const int scanned = ParallelFor(bmp.Height, [&](int y0, int y1) {
        // The flag lets every range stop once any range finds colour; the break only leaves the
        // current row.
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
    // Returns 1 for a grey bitmap, 0 when some pixel has unequal channels, or the negative code of
    // a failed decode or scan.
    return colour ? 0 : 1;
}

}  // namespace kit
