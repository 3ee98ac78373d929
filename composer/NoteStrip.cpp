// The note strip: a white framed band with one centred line of text, below the last placed
// picture or, turned, to its right.
#include <QFont>
#include <QFontMetricsF>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "composer/Exports.h"
#include "composer/LibraryState.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitGeometry.h"

using namespace composer;

namespace composer {

namespace {

// Rows of white kept between the frame and the text, above and below.
constexpr int kMargin = 2;

// The largest pixel size up to emSize at which a line of the font (ascent plus descent) is at
// most height pixels tall; 0 when none is.
int FittingPixelSize(QFont font, int emSize, double height) {
    auto lineHeight = [&font](int size) {
        font.setPixelSize(size);
        const QFontMetricsF metrics(font);
        return metrics.ascent() + metrics.descent();
    };
    int size = emSize;
    if (lineHeight(size) > height) {
        // Line heights grow about in proportion to the size (each rounded to whole pixels):
        // start near the answer and settle on it.
        size = std::min(size - 1, int(height * emSize / lineHeight(emSize)));
        while (size > 0 && lineHeight(size) > height) --size;
        while (size + 1 < emSize && lineHeight(size + 1) <= height) ++size;
    }
    return std::max(size, 0);
}

void StartPainter(QPainter& painter, const QFont& font) {
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QColor(0, 0, 0));
    painter.setFont(font);
}

// Draws the line centred across width pixels from left, its layout rectangle (ascent plus
// descent) from top down.
void DrawLine(QPainter& painter, const QString& text, double left, int width, double top) {
    const QFontMetricsF metrics(painter.font());
    const QRectF layout(left, top, double(width), metrics.ascent() + metrics.descent());
    painter.drawText(layout, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, text);
}

struct InkRows {
    int top = 0, bottom = -1;
    bool Empty() const { return bottom < top; }
    int Height() const { return bottom - top + 1; }
};

// The rows of a strip of rows x width pixels that the line drawn from top would change: glyph
// outlines and their smoothing, also where a glyph (a box-drawing mark, an accent, one taken
// from another font) reaches past the font's ascent or descent, or out of the strip. Drawn
// apart, in the columns around the text, moved by whole pixels so that it draws alike.
InkRows MeasureInk(const QFont& font, const QString& text, int width, int rows, double top) {
    const int reach = font.pixelSize() + 2;  // room for glyphs that reach past the line
    const double half = QFontMetricsF(font).horizontalAdvance(text) / 2.0;
    const int from = std::max(0, int(std::floor(width / 2.0 - half)) - reach);
    const int to = std::min(width, int(std::ceil(width / 2.0 + half)) + reach);
    if (to <= from) return {};
    QImage scratch(to - from, rows + 2 * reach, QImage::Format_BGR888);
    scratch.fill(Qt::white);
    {
        QPainter painter(&scratch);
        StartPainter(painter, font);
        DrawLine(painter, text, -from, width, top + reach);
    }
    InkRows ink;
    for (int y = 0; y < scratch.height(); ++y) {
        const uchar* row = scratch.constScanLine(y);
        if (std::any_of(row, row + 3 * scratch.width(), [](uchar level) { return level != 0xFF; })) {
            if (ink.Empty()) ink.top = y - reach;
            ink.bottom = y - reach;
        }
    }
    return ink;
}

// A size for the line, the top of its layout rectangle in the strip and the rows it inks there.
struct Placing {
    int size = 0;
    double top = 0;
    InkRows ink;
};

// The line at this size centred in the band inside the frame, its baseline on a whole row, so
// that moving it by whole rows moves its pixels unchanged.
Placing Place(QFont font, int size, const QString& text, int width, int stripHeight) {
    font.setPixelSize(size);
    const QFontMetricsF metrics(font);
    const double centred = 1.0 + (stripHeight - 1.0 - (metrics.ascent() + metrics.descent())) / 2.0;
    Placing placing;
    placing.size = size;
    placing.top = std::round(centred + metrics.ascent()) - metrics.ascent();
    placing.ink = MeasureInk(font, text, width, stripHeight + 1, placing.top);
    return placing;
}

}  // namespace

// Draws text in black, centred across the strip and centred in the band inside the frame,
// with two rows of white between the frame and any ink, above and below: at the font size, or
// at the largest size whose line (ascent and descent) and ink fit the band less those rows.
// Text wider than the strip runs over both ends and is cut by the strip's edges.
bool DrawCenteredText(const std::string& text, const std::string& fontName, int32_t fontSize, kit::KitBitmap& strip,
                      int32_t stripHeight, int32_t stripWidth) {
    if (!State().ImagingStarted || !strip.Pixels) return false;
    QImage canvas(strip.Row(0), strip.Width, strip.Height, strip.BytesPerLine, QImage::Format_BGR888);
    QPainter painter(&canvas);
    if (!painter.isActive()) return false;
    const QString family = QString::fromUtf8(fontName.c_str());
    const QString line = QString::fromUtf8(text.c_str());
    QFont font;
    if (!family.isEmpty() && QFontDatabase::hasFamily(family)) {
        font.setFamily(family);
    } else {
        font.setFamily(QStringLiteral("sans-serif"));
        font.setStyleHint(QFont::SansSerif);
    }
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    // The band is the rows between the frame's rows 0 and stripHeight; ink keeps to the rows
    // from firstRow to lastRow.
    const int firstRow = 1 + kMargin, lastRow = stripHeight - 1 - kMargin;
    const int room = lastRow - firstRow + 1;
    const int largest = fontSize > 0 && room > 0 ? FittingPixelSize(font, fontSize, room) : 0;
    // The largest size whose ink fits as well: glyphs may reach past the line. From the largest
    // whose line fits, smaller about in proportion where the ink is too tall, then up again.
    Placing best;
    for (int size = largest, tooLarge = largest + 1; size > best.size && size < tooLarge;) {
        const Placing placing = Place(font, size, line, stripWidth, stripHeight);
        if (placing.ink.Height() <= room) {
            best = placing;
            ++size;
        } else {
            tooLarge = size;
            size = std::min(size - 1, size * room / placing.ink.Height());
        }
    }
    const InkRows& ink = best.ink;
    if (best.size <= 0 || ink.Empty()) return true;  // no line fits, or it shows nothing: the strip stays without text
    // Moved by whole rows where its ink would come near the frame.
    const int shift = ink.top < firstRow ? firstRow - ink.top : ink.bottom > lastRow ? lastRow - ink.bottom : 0;
    font.setPixelSize(best.size);
    StartPainter(painter, font);
    DrawLine(painter, line, 0.0, stripWidth, best.top + shift);
    return true;
}

}  // namespace composer

namespace {

bool MakeNoteStrip(LibraryState& state, int32_t stripHeight, int32_t fontSize, const std::string& fontName,
                   const std::string& text, bool vertical, int32_t colour, kit::KitBitmap& strip) {
    const int width = vertical ? state.LastH : state.LastW;
    if (!Kit(state, kit::CreateBitmap(strip, width, stripHeight + 1, kit::KitMemory::Heap))) return false;
    if (!Kit(state, kit::FillBitmap(strip, 0xFFFFFF))) return false;
    AddBorder(strip, colour);
    if (!DrawCenteredText(text, fontName, fontSize, strip, stripHeight, width)) return false;
    return !vertical || Kit(state, kit::RotateBitmap(strip, -9000));
}

}  // namespace

COMPOSER_API int32_t COMPOSER_NAME(AddCommentText)(int32_t stripHeight, int32_t fontSize, const char* fontName,
                                                   const char* text, int32_t vertical, int32_t colour) {
    return Guarded([&] {
        LibraryState& state = State();
        kit::KitBitmap strip;
        const bool turned = Flag(vertical);
        if (!MakeNoteStrip(state, stripHeight, fontSize, fontName ? fontName : "", text ? text : "", turned, colour,
                           strip))
            return kFailed;
        // The strip covers the picture's last column or row, so that the two frames share it.
        const int x = turned ? state.LastX + state.LastW - 1 : state.LastX;
        const int y = turned ? state.LastY : state.LastY + state.LastH - 1;
        return PlaceNoteStrip(state, strip, x, y) ? kDone : kFailed;
    });
}
