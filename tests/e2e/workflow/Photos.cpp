/*
 * Writes test JPEGs whose fill colour is a hue spread evenly around the colour wheel, and counts
 * how many of those hues appear in a screenshot region. Both sides use PhotoColour, so the same
 * Count must be passed when writing and when checking.
 */
#include "Photos.h"

#include <QColor>
#include <QImage>

#include <cstdio>
#include <cstdlib>

#include "workbench/picbrowser/PicFixtures.h"

namespace e2e {

// Integer division spreads the hues: with Count 20, photo 5 gets hue 90.
QColor PhotoColour(int index, int count) { return QColor::fromHsv(index * 360 / count, 160, 200); }

int PhotoColoursShown(const QImage& shot, const QRect& region, int count) {
    // Near enough for JPEG and scaling, far enough to tell neighbouring hues apart.
    constexpr int kTolerance = 14;
    // Clipping keeps sampling inside the image; a region outside it yields an empty area and a
    // count of 0.
    const QRect area = region & shot.rect();
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        const QColor want = PhotoColour(i, count);
        bool found = false;
        // Samples every second pixel each way and stops at the first match.
        for (int y = area.top(); y <= area.bottom() && !found; y += 2)
            for (int x = area.left(); x <= area.right() && !found; x += 2) {
                const QColor c = shot.pixelColor(x, y);
                found = std::abs(c.red() - want.red()) <= kTolerance && std::abs(c.green() - want.green()) <= kTolerance &&
                        std::abs(c.blue() - want.blue()) <= kTolerance;
            }
        shown += found;
    }
    return shown;
}

std::vector<std::string> WritePhotos(const std::string& folder, int count) {
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        // Photos 3, 6, 9 … (i = 2, 5, 8) are portrait.
        const bool portrait = i % 3 == 2;
        const int width = portrait ? 240 : 360, height = portrait ? 360 : 240;
        const QColor base = PhotoColour(i, count);
        std::vector<uint8_t> jpeg = picfix::EncodeJpeg(picfix::Pattern(width, height, base));
        switch (i % 4) {
            case 0: picfix::SetJfifDensity(jpeg, 1, 300); break;
            case 1:
                picfix::SetJfifDensity(jpeg, 0, 1);
                picfix::AddExifResolution(jpeg, 300, 1, 2);
                break;
            case 2: picfix::SetJfifDensity(jpeg, 0, 1); break;  // no resolution given
            default: picfix::SetJfifDensity(jpeg, 1, 300); break;
        }
        if (i % 2 == 0) picfix::AddIccProfile(jpeg);
        char name[32];
        std::snprintf(name, sizeof name, "/photo%02d.jpg", i + 1);
        const std::string path = folder + name;
        // One failed write discards every path, returning an empty list.
        if (!picfix::WriteBytes(path, jpeg)) return {};
        files.push_back(path);
    }
    return files;
}

}  // namespace e2e
