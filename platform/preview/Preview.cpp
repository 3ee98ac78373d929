/*
 * Keeps one process-wide sample picture and redraws it into a caller's QImage with colour
 * corrections applied. InitPreview loads the sample into the shared state. The first AdjustPreview
 * at a box size hands that loaded bitmap to ScaleFor, which fits it into the box and keeps the
 * scaled copy. Later redraws at the same size only copy the scaled pixels into a work bitmap,
 * correct them and paint them centred. When the loaded bitmap is no longer allocated, a new box
 * size loads the sample again from its path. FreePreview drops all of it.
 */
#include "platform/preview/Preview.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/kit/KitCodes.h"
#include "platform/kit/KitColor.h"
#include "platform/kit/KitFile.h"
#include "platform/kit/KitGeometry.h"

namespace preview {
namespace {

using kit::KIT_SUCCESS;

constexpr QRgb kNeutralGrey = 0xFF808080;
// AdjustPreview refuses a box larger than this on either side and returns an empty target.
constexpr int kMaxBoxSide = 8192;

struct PreviewState {
    std::string path;
    kit::KitBitmap loaded;  // the sample as loaded, until its first scaling takes it
    bool haveSample = false;
    // The sample fitted into the last box size, and the bitmap each redraw corrects.
    QSize box;
    kit::KitBitmap scaled;
    kit::KitBitmap work;
    // Set by ScaleFor from the scaled sample; when true, Correct skips the colour balance.
    bool grey = false;
};

PreviewState& State() {
    static PreviewState state;
    return state;
}

// Clearing box as well makes ScaleFor's size check fail, so the next draw scales afresh.
void ReleaseScaled(PreviewState& s) {
    kit::FreeBitmap(s.scaled);
    kit::FreeBitmap(s.work);
    s.box = QSize();
}

// Gives the largest size with the sample's aspect that fits the box, each side at least 1 pixel.
// For example, a 4000 x 3000 sample in a 400 x 400 box gives scale = min(0.1, 0.133) = 0.1, and so
// 400 x 300.
QSize Fitted(int sampleWidth, int sampleHeight, int boxWidth, int boxHeight) {
    const double scale = std::min(double(boxWidth) / sampleWidth, double(boxHeight) / sampleHeight);
    const int w = std::clamp(int(std::lround(sampleWidth * scale)), 1, boxWidth);
    const int h = std::clamp(int(std::lround(sampleHeight * scale)), 1, boxHeight);
    return {w, h};
}

// Scales the sample for this box size unless it is scaled for it already. A composed picture
// is loaded and sized by the same two kit calls, so both start from the same pixels.
bool ScaleFor(PreviewState& s, QSize box) {
    if (s.scaled.Allocated() && s.box == box) return true;
    ReleaseScaled(s);
    kit::KitBitmap bmp;
    // The loaded bitmap is moved in here, so a later box size has to load the file again.
    if (s.loaded.Allocated()) bmp = std::move(s.loaded);
    else if (kit::LoadBitmap(s.path, bmp, 24) != KIT_SUCCESS) return false;
    const QSize fitted = Fitted(bmp.Width, bmp.Height, box.width(), box.height());
    if (kit::SizeBitmap(bmp, fitted.width(), fitted.height()) != KIT_SUCCESS || kit::Realize(bmp) != KIT_SUCCESS)
        return false;
    // The work bitmap has the scaled size, so Correct can copy into it row for row.
    if (kit::CreateBitmap(s.work, bmp.Width, bmp.Height, kit::KitMemory::Heap) != KIT_SUCCESS) return false;
    // The composition libraries leave the colour balance out for grey pictures.
    s.grey = kit::IsGrayScaleBitmap(bmp) == 1;
    s.scaled = std::move(bmp);
    s.box = box;
    return true;
}

bool Correct(PreviewState& s, const kit::KitBalance& shadows, const kit::KitBalance& midtones,
             const kit::KitBalance& highlights, bool keepLuminance, int brightness, int contrast, int saturation) {
    // Each redraw starts again from the uncorrected scaled pixels, so corrections never pile up
    // across calls; a row is 3 bytes per pixel.
    const int rowBytes = s.scaled.Width * 3;
    for (int y = 0; y < s.scaled.Height; ++y) std::memcpy(s.work.Row(y), s.scaled.Row(y), size_t(rowBytes));
    kit::KitBitmap& w = s.work;
    if (!s.grey && kit::ColorIntensityBalance(w, shadows, midtones, highlights, keepLuminance) != KIT_SUCCESS)
        return false;
    // Runs brightness, then contrast, then saturation; the && stops at the first failing step.
    return kit::ChangeIntensity(w, brightness) == KIT_SUCCESS && kit::ChangeContrast(w, contrast) == KIT_SUCCESS &&
           kit::ChangeSaturation(w, saturation) == KIT_SUCCESS;
}

// Copies the corrected sample, centred, into the box picture.
void Paint(const kit::KitBitmap& from, QImage& target) {
    // Fitted keeps the sample within the box, so the offsets are never negative; grey is filled
    // only when a border is left.
    const int ox = (target.width() - from.Width) / 2, oy = (target.height() - from.Height) / 2;
    if (ox > 0 || oy > 0) target.fill(kNeutralGrey);
    for (int y = 0; y < from.Height; ++y) {
        const uint8_t* p = from.Row(y);
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(oy + y)) + ox;
        // Kit pixels are stored blue, green, red; here they are packed into opaque 0xAARRGGBB.
        for (int x = 0; x < from.Width; ++x, p += 3) out[x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
}

}  // namespace

int32_t InitPreview(const std::string& path) {
    PreviewState& s = State();
    FreePreview();
    s.path = path;
    // After a failed load, haveSample stays false and every later draw is the grey box.
    s.haveSample = kit::LoadBitmap(path, s.loaded, 24) == KIT_SUCCESS;
    if (!s.haveSample) kit::FreeBitmap(s.loaded);
    return s.haveSample ? 1 : 0;
}

int32_t AdjustPreview(QImage& target, int32_t width, int32_t height, int32_t shadowRed, int32_t shadowGreen,
                      int32_t shadowBlue, int32_t midRed, int32_t midGreen, int32_t midBlue, int32_t highRed,
                      int32_t highGreen, int32_t highBlue, int32_t flag, int32_t brightness, int32_t contrast,
                      int32_t saturation) {
    if (width <= 0 || height <= 0 || width > kMaxBoxSide || height > kMaxBoxSide) {
        target = QImage();
        return 0;
    }
    // The image is reallocated only when its size or format differs, so redraws at one size reuse
    // it.
    if (target.size() != QSize(width, height) || target.format() != QImage::Format_RGB32)
        target = QImage(width, height, QImage::Format_RGB32);
    PreviewState& s = State();
    // Only the low 16 bits count: a flag of 0x10000 alone gives false.
    const bool keepLuminance = (flag & 0xFFFF) != 0;  // the composition libraries read flags so
    // Short-circuits, so a missing sample or a failed scaling never reaches Correct.
    const bool drawn = s.haveSample && ScaleFor(s, QSize(width, height)) &&
                       Correct(s, {shadowRed, shadowGreen, shadowBlue}, {midRed, midGreen, midBlue},
                               {highRed, highGreen, highBlue}, keepLuminance, brightness, contrast, saturation);
    if (!drawn) {
        target.fill(kNeutralGrey);
        return 0;
    }
    Paint(s.work, target);
    return 1;
}

void FreePreview() {
    PreviewState& s = State();
    ReleaseScaled(s);
    kit::FreeBitmap(s.loaded);
    s.path.clear();
    s.haveSample = false;
    s.grey = false;
}

}  // namespace preview
