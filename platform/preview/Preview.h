#pragma once
#include <cstdint>
#include <string>

class QImage;

// The colour preview of the device editor: a sample picture drawn with a device's colour
// corrections through the kit's colour operations, in the order and with the arguments that
// the composition libraries use for every picture of a sheet, so the preview shows what the
// device will output. One preview exists per process (the colour dialog is modal).
namespace preview {

// Loads the sample picture (any format the kit reads). 1 when it was loaded, 0 when not;
// without a sample every drawing is a neutral grey box.
int32_t InitPreview(const std::string& path);

// Makes target a width x height picture holding the sample fitted into it (aspect kept,
// centred on neutral grey) with the corrections applied: the colour balance of shadows,
// midtones and highlights (each -100..100; flag non-zero keeps every pixel's luminance),
// then brightness, contrast and saturation (-1000..1000, as the composition libraries take
// them). The sample is scaled once per box size; a redraw at that size only corrects.
// 1 when the sample was drawn, 0 for the grey box (no sample, bad size or corrections).
int32_t AdjustPreview(QImage& target, int32_t width, int32_t height, int32_t shadowRed, int32_t shadowGreen,
                      int32_t shadowBlue, int32_t midRed, int32_t midGreen, int32_t midBlue, int32_t highRed,
                      int32_t highGreen, int32_t highBlue, int32_t flag, int32_t brightness, int32_t contrast,
                      int32_t saturation);

// Releases the sample and its scaled copies.
void FreePreview();

}  // namespace preview
