#pragma once
#include <QImage>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class SheetPics;
struct SheetEngine;

// What placing reads and changes of the picture browser, by the browser's picture index.
class PlacingBrowser {
public:
    struct Pic {
        std::string PathFileName;
        int32_t RealImageWidth = 0;
        int32_t RealImageHeight = 0;
        int16_t PicDpi = 0;   // 0 when the file states none
        int32_t CopyNum = 0;  // the count shown: stored copies and those placed in this work
    };

    virtual ~PlacingBrowser() = default;
    virtual std::vector<int32_t> SelectedPicIdxArray() const = 0;
    virtual Pic Pics(int32_t Index) const = 0;
    // The picture's preview at about Side pixels on its longer side; null when none loads.
    virtual QImage Preview(int32_t Index, int Side) const = 0;
    virtual int32_t GetPicCopy(int32_t Index) const = 0;
    virtual void AddPicCopy(int32_t Index) = 0;
};

// Placing pictures from the browser on the sheet: each copy goes to the first candidate corner
// where the layout engine finds room, upright or turned, and is then shown on the sheet and
// counted in the browser.
namespace PicPlacing {

// The sizing rules of the workbench's list, by position.
enum Rule : int { kAsk = 0, kOwnPixels = 1, kBySize = 2 };

enum class Sizing {
    OwnPixels,  // placed at its own pixel size
    Scale,      // scaled from its resolution to the device's
    Ask,        // the operator decides for this picture
    Keep,       // an unknown rule: the last decision stands, nothing is scaled
};

// What a rule does with a picture of picDpi (0: unknown) on a device of deviceDpi.
Sizing SizingOf(int rule, int16_t picDpi, int16_t deviceDpi);

// A picture's pixel size scaled from picDpi to deviceDpi, halves to even.
void ScaleToDevice(int32_t& width, int32_t& height, int16_t picDpi, int16_t deviceDpi);

// The file names of the selected pictures already shown with copies, one a line.
std::string AlreadyPlacedList(const PlacingBrowser& browser, const std::vector<int32_t>& selected);

struct Run {
    int16_t CopyNum = 1;
    bool Ctrl = false;  // try each copy turned first
    int Rule = kAsk;
    int16_t DeviceDpi = 0;
    int16_t NotesLocation = 0;  // 0 none, 1 below, 2 right
    int16_t NotesWidthMm = 0;
    // Asked for a picture under the rule kAsk: 0 own pixels, 1 scaled; nothing leaves the
    // decision as it stood (scaled).
    std::function<std::optional<int16_t>(const std::string& PathFileName)> AskSizing;
};

// Places the selected pictures in order, CopyNum copies each; a copy without room ends that
// picture's copies. TypesettingFlag holds the last sizing decision (0 own pixels, 1 scaled)
// between runs. Returns the number of copies placed; none without an engine.
int Place(const std::vector<int32_t>& selected, PlacingBrowser& browser, SheetEngine* engine, SheetPics& sheet,
          const Run& run, int16_t& TypesettingFlag);

}  // namespace PicPlacing
