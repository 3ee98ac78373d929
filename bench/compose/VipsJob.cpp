// The same sheet with libvips, doing Ekkolane's work: each photo decoded at Ekkolane's DCT
// scale, sized to its place with Lanczos 3, converted from its embedded profile to the device
// profile when it has one (pictures without one stay as decoded, as in Ekkolane without a
// default input profile), turned, corrected, framed, drawn onto a white canvas with its note
// strip; the canvas saved at Ekkolane's quality without chroma subsampling, with the profile.
#include <vips/vips.h>

#include <cstdio>

#include "Jobs.h"

namespace composebench {
namespace {

struct Ref {
    VipsImage* p = nullptr;
    ~Ref() {
        if (p) g_object_unref(p);
    }
    VipsImage** out() { return &p; }
};

bool Fail(const char* step) {
    std::fprintf(stderr, "vips: %s failed: %s\n", step, vips_error_buffer());
    vips_error_clear();
    return false;
}

// A white band with a black frame and the note centred in it.
bool NoteStrip(const std::string& text, int width, Ref& strip) {
    Ref black, white, mask, placed, ink;
    if (vips_black(black.out(), width, kNoteWidth + 1, "bands", 3, nullptr) ||
        vips_linear1(black.p, white.out(), 1.0, 255.0, "uchar", TRUE, nullptr))
        return Fail("strip");
    if (vips_image_wio_input(white.p)) return Fail("strip memory");
    double frame[3] = {0, 0, 0};
    if (vips_draw_rect(white.p, frame, 3, 0, 0, width, kNoteWidth + 1, nullptr)) return Fail("frame");
    const std::string font = "sans " + std::to_string(kNoteWidth - 5) + "px";
    if (vips_text(mask.out(), text.c_str(), "font", font.c_str(), "dpi", 72, nullptr)) return Fail("text");
    const int left = (width - mask.p->Xsize) / 2, top = (kNoteWidth - mask.p->Ysize) / 2;
    if (vips_embed(mask.p, placed.out(), left, top, width, kNoteWidth + 1, nullptr)) return Fail("embed");
    double blackInk[3] = {0, 0, 0};
    if (vips_draw_mask(white.p, blackInk, 3, placed.p, 0, 0, nullptr)) return Fail("draw text");
    strip.p = white.p;
    white.p = nullptr;
    return true;
}

}  // namespace

bool StartVips(const char* argv0) { return VIPS_INIT(argv0) == 0 || Fail("init"); }

bool RunVipsJob(const std::vector<Placement>& layout, const std::string& outFile) {
    Ref black, canvas;
    if (vips_black(black.out(), kSheetWidth, kSheetHeight, "bands", 3, nullptr) ||
        vips_linear1(black.p, canvas.out(), 1.0, 255.0, "uchar", TRUE, nullptr) || vips_image_wio_input(canvas.p))
        return Fail("canvas");
    for (const Placement& p : layout) {
        Ref decoded, sized, converted, turned, corrected, framed, strip;
        // The place before the turn.
        const int w = p.turned ? p.height : p.width, h = p.turned ? p.width : p.height;
        if (vips_jpegload(p.file.c_str(), decoded.out(), "shrink", 8 / DecodeScale(p), nullptr)) return Fail("load");
        const double sx = double(w) / decoded.p->Xsize, sy = double(h) / decoded.p->Ysize;
        if (vips_resize(decoded.p, sized.out(), sx, "vscale", sy, "kernel", VIPS_KERNEL_LANCZOS3, nullptr))
            return Fail("resize");
        if (sized.p->Xsize != w || sized.p->Ysize != h) return Fail("resize to the place");
        VipsImage* current = sized.p;
        if (vips_image_get_typeof(current, VIPS_META_ICC_NAME)) {
            if (vips_icc_transform(current, converted.out(), kDeviceProfile, "embedded", TRUE, "intent",
                                   VIPS_INTENT_PERCEPTUAL, nullptr))
                return Fail("icc");
            current = converted.p;
        }
        if (p.turned) {
            if (vips_rot(current, turned.out(), VIPS_ANGLE_D270, nullptr)) return Fail("rot");
            current = turned.p;
        }
        double a[3] = {1.03, 1.02, 1.04}, b[3] = {8.0, 3.0, 6.0};
        if (vips_linear(current, corrected.out(), a, b, 3, "uchar", TRUE, nullptr)) return Fail("linear");
        if (!(framed.p = vips_image_copy_memory(corrected.p))) return Fail("memory");
        double ink[3] = {0, 0, 0};
        if (vips_draw_rect(framed.p, ink, 3, 0, 0, framed.p->Xsize, framed.p->Ysize, nullptr)) return Fail("border");
        if (vips_draw_image(canvas.p, framed.p, p.x, p.y, nullptr)) return Fail("draw");
        if (!NoteStrip(p.note, p.width, strip)) return false;
        if (vips_draw_image(canvas.p, strip.p, p.x, p.y + p.height - 1, nullptr)) return Fail("draw strip");
    }
    Ref tagged;
    const double perMm = kDpi / 25.4;
    if (vips_copy(canvas.p, tagged.out(), "xres", perMm, "yres", perMm, nullptr)) return Fail("resolution");
    if (vips_jpegsave(tagged.p, outFile.c_str(), "Q", kSheetQuality, "subsample_mode", VIPS_FOREIGN_SUBSAMPLE_OFF, "profile",
                      kDeviceProfile, nullptr))
        return Fail("save");
    return true;
}

}  // namespace composebench
