/*
 * Places the selected pictures on the sheet, one copy at a time. SizeOf sizes each picture by
 * weighing the sizing rule against the picture's and the device's resolutions, asking the
 * operator's callback when needed, and adds the note strip. Its decision is left in the caller's
 * TypesettingFlag. For each copy that fits, the engine takes a new sub-picture, the browser's
 * count rises and the sheet shows the picture with its preview.
 */
#include "workbench/PicPlacing.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/Rounding.h"
#include "core/engine/clsSubPic.h"
#include "core/mdlMain.h"
#include "workbench/SheetEngine.h"
#include "workbench/SheetPics.h"

namespace PicPlacing {

Sizing SizingOf(int rule, int16_t picDpi, int16_t deviceDpi) {
    // A picture without a resolution never differs, so it keeps its pixels. For example, kBySize
    // with 300 dpi on a 600 dpi device gives Scale; with 600 dpi it gives OwnPixels.
    const bool differs = picDpi != 0 && picDpi != deviceDpi;
    switch (rule) {
        case kAsk: return differs ? Sizing::Ask : Sizing::OwnPixels;
        case kOwnPixels: return Sizing::OwnPixels;
        case kBySize: return differs ? Sizing::Scale : Sizing::OwnPixels;
        default: return Sizing::Keep;
    }
}

void ScaleToDevice(int32_t& width, int32_t& height, int16_t picDpi, int16_t deviceDpi) {
    // For example, 1000 x 500 pixels at 300 dpi on a 600 dpi device: the ratio is 2, giving 2000 x
    // 1000.
    if (picDpi == 0) return;
    const float ratio = static_cast<float>(deviceDpi) / static_cast<float>(picDpi);
    width = static_cast<int32_t>(RoundToInt64(static_cast<double>(ratio) * width));
    height = static_cast<int32_t>(RoundToInt64(static_cast<double>(ratio) * height));
}

std::string AlreadyPlacedList(const PlacingBrowser& browser, const std::vector<int32_t>& selected) {
    std::string text;
    for (int32_t i : selected) {
        const PlacingBrowser::Pic pic = browser.Pics(i);
        // Only pictures already counted with copies are listed, by file name alone; with none, the
        // result is an empty string.
        if (pic.CopyNum >= 1) text += mdlMain::GetFileName(pic.PathFileName) + "\n";
    }
    return text;
}

namespace {

// The picture's frame on the sheet before any turn, note strip included, and its sizing flag.
struct Frame {
    int32_t Width = 0;
    int32_t Height = 0;
};

Frame SizeOf(const PlacingBrowser::Pic& pic, const Run& run, int32_t notesPx, int16_t& flag) {
    Frame f{pic.RealImageWidth, pic.RealImageHeight};
    bool scale = false;
    switch (SizingOf(run.Rule, pic.PicDpi, run.DeviceDpi)) {
        case Sizing::OwnPixels: flag = 0; break;
        case Sizing::Scale:
            flag = 1;
            scale = true;
            break;
        case Sizing::Ask:
            flag = 1;
            // Without a callback or an answer, the flag stays 1; any answer other than 1 means no
            // scaling.
            if (run.AskSizing)
                if (const std::optional<int16_t> answer = run.AskSizing(pic.PathFileName)) flag = *answer;
            scale = flag == 1;
            break;
        case Sizing::Keep: break;
    }
    // The strip is added after scaling, so its device pixels are not scaled with the picture.
    if (scale) ScaleToDevice(f.Width, f.Height, pic.PicDpi, run.DeviceDpi);
    if (run.NotesLocation == 1) f.Height += notesPx;
    if (run.NotesLocation == 2) f.Width += notesPx;
    return f;
}

}  // namespace

int Place(const std::vector<int32_t>& selected, PlacingBrowser& browser, SheetEngine* engine, SheetPics& sheet,
          const Run& run, int16_t& TypesettingFlag) {
    if (!engine) return 0;
    // Computed once for the run, since every picture shares the note width and device resolution.
    const int32_t notesPx = mdlMain::MmToPixel(run.NotesWidthMm, run.DeviceDpi);
    const double shownScale = sheet.ShownScale();
    int placed = 0;
    for (int32_t i : selected) {
        const PlacingBrowser::Pic pic = browser.Pics(i);
        // Sized once per picture, so the operator is asked at most once, however many copies
        // follow.
        const Frame f = SizeOf(pic, run, notesPx, TypesettingFlag);
        QImage preview;
        bool previewRead = false;
        for (int c = 1; c <= run.CopyNum; ++c) {
            const cRect r(0, 0, f.Width, f.Height);
            bool rotated = false;
            int pointIndex = -1;
            engine->Typesetting.TestTypesetting(r, rotated, run.NotesLocation, notesPx, -1, run.Ctrl, pointIndex);
            if (pointIndex == -1) break;  // no room: the other copies of this picture are not tried
            // Taken now: placing rebuilds the corners.
            const std::optional<clsInsertPoint> corner = engine->InsertPoints.Item(pointIndex);
            if (!corner) break;
            if (!previewRead) {
                // Read only once a copy has room, at the size the frame is shown. For example,
                // 2000 x 1000 at a shown scale of 0.1 asks for 200 pixels, and never less than 1.
                const double side = std::max(f.Width, f.Height) * shownScale;
                preview = browser.Preview(i, std::max(1, static_cast<int>(std::ceil(side))));
                previewRead = true;
            }
            // The count before this copy goes to the sheet, clamped into the 16-bit range it is
            // stored in.
            const int32_t old = browser.GetPicCopy(i);
            browser.AddPicCopy(i);
            auto sp = std::make_unique<clsSubPic>();
            sp->Create(pic.PathFileName, f.Width, f.Height);
            int id = -1;
            engine->Typesetting.Typesetting(std::move(sp), pointIndex, rotated, run.NotesLocation, notesPx, id);
            sheet.AddPbPic(pic.PathFileName, cRect(corner->X(), corner->Y(), f.Width, f.Height), preview, id, rotated,
                           pic.RealImageWidth, pic.RealImageHeight, run.NotesLocation, notesPx,
                           static_cast<int16_t>(std::clamp<int32_t>(old, -32768, 32767)), TypesettingFlag, false);
            ++placed;
        }
    }
    return placed;
}

}  // namespace PicPlacing
