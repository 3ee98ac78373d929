#pragma once
// Inner part of the kit: a picture whose decoding waits for its first use.
#include <memory>
#include <vector>

#include "platform/kit/KitBitmap.h"

namespace kit {

class DeferredSource {
public:
    virtual ~DeferredSource() = default;
    // Decodes at the smallest size the source offers that is at least minWidth x minHeight
    // (in the file's orientation); 0 x 0 asks for the full size.
    virtual int Decode(int minWidth, int minHeight, KitBitmap& out) = 0;
};

class PendingPicture {
public:
    struct Step {
        int QuarterTurns = 0;                   // clockwise quarter turns, or
        std::shared_ptr<const RowOperation> Op; // a pixel operation
    };
    std::unique_ptr<DeferredSource> Source;
    // Pixel operations treat every pixel alike, so they may run before or after a turn.
    std::vector<Step> Steps;
    bool Held = false;  // the source is the bitmap's own pixels, held by HoldPixels

    int QuarterTurns() const {
        int t = 0;
        for (const auto& s : Steps) t += s.QuarterTurns;
        return ((t % 4) + 4) % 4;
    }
};

// Turns the pixels by clockwise quarter turns (1, 2 or 3); defined with the geometry.
int TurnPixels(KitBitmap& bmp, int quarterTurns);
// Runs op over every row of a bitmap that has pixels.
int RunRowOperation(KitBitmap& bmp, const RowOperation& op);
// Runs a pending picture's steps on its decoded pixels, in order: all of them, or only its
// pixel operations or only its turns. Pixel operations that follow one another run together,
// row by row, in one pass.
enum class Steps { All, Operations, Turns };
int RunSteps(const PendingPicture& pending, KitBitmap& decoded, Steps which = Steps::All);
// Gives a pending bitmap the pixels made for it; it is pending no more.
void TakePixels(KitBitmap& bmp, KitBitmap& made);

}  // namespace kit
