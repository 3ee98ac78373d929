// The note strip: a white framed band with one centred line of text, below the last placed
// picture or, turned, to its right.
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include "composer/Exports.h"
#include "composer/LibraryState.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitGeometry.h"

using namespace composer;

namespace composer {

// Draws text in black, centred across the strip, its top at (stripHeight - fontSize) / 2,
// running over the ends when too wide (cut by the strip's edges).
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
    if (fontSize > 0) font.setPixelSize(fontSize);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    painter.setFont(font);
    const QRectF layout(0.0, (stripHeight - fontSize) / 2.0, double(stripWidth), double(stripHeight));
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
