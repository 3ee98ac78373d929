// The note strip: a white framed band with one centred line of text, below the last placed
// picture or, turned, to its right.
#include <QFont>
#include <QFontMetricsF>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <algorithm>

#include "composer/Exports.h"
#include "composer/LibraryState.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitGeometry.h"

using namespace composer;

namespace composer {

namespace {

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

}  // namespace

// Draws text in black, centred across the strip, its whole line (ascent and descent) centred
// in the band inside the frame, at the font size or at the largest size whose line fits the
// band. Text wider than the strip runs over both ends and is cut by the strip's edges.
bool DrawCenteredText(const std::string& text, const std::string& fontName, int32_t fontSize, kit::KitBitmap& strip,
                      int32_t stripHeight, int32_t stripWidth) {
    if (!State().ImagingStarted || !strip.Pixels) return false;
    QImage canvas(strip.Row(0), strip.Width, strip.Height, strip.BytesPerLine, QImage::Format_BGR888);
    QPainter painter(&canvas);
    if (!painter.isActive()) return false;
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QColor(0, 0, 0));
    const QString family = QString::fromUtf8(fontName.c_str());
    QFont font;
    if (!family.isEmpty() && QFontDatabase::hasFamily(family)) {
        font.setFamily(family);
    } else {
        font.setFamily(QStringLiteral("sans-serif"));
        font.setStyleHint(QFont::SansSerif);
    }
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    // The band between the frame's rows 0 and stripHeight.
    const double band = stripHeight - 1.0;
    const int size = fontSize > 0 ? FittingPixelSize(font, fontSize, band) : 0;
    if (size <= 0) return true;  // no line fits: the strip stays without text
    font.setPixelSize(size);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const double line = metrics.ascent() + metrics.descent();
    const QRectF layout(0.0, 1.0 + (band - line) / 2.0, double(stripWidth), line);
    painter.drawText(layout, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine,
                     QString::fromUtf8(text.c_str()));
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
