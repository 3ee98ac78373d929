/*
 * Holds one picture placed on the sheet: its frame in sheet pixels with the notes strip included,
 * a preview image turned to match, and the painting of both at the surface's scale. Config sets
 * every field and builds display_ pre-scaled to the shown area. Rotation turns both the frame and
 * the image. painted_ caches display_ at the current shown size and is rebuilt when that size
 * changes. Each visible change calls Refresh, so the surface repaints the old and the new area.
 * Without a surface, all screen sizes are 0 and nothing is painted.
 */
#include "workbench/ucPbShowPic.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace {

// Whole screen pixels of a length; the small allowance keeps 59.999999 from becoming 58.
int WholePixels(double length) { return length > 0 ? static_cast<int>(std::floor(length + 1e-9)) : 0; }

// The preview scaled to the picture's area. Before the sheet has an on-screen size the preview
// itself is kept and scaled when it is first painted.
QImage MakeThumb(const QImage& source, int width, int height) {
    if (source.isNull()) return {};
    if (width <= 0 || height <= 0) return source;
    return source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage Turned(const QImage& image, int degrees) {
    return image.isNull() ? image : image.transformed(QTransform().rotate(degrees));
}

}  // namespace

QRect SheetToScreen(const cRect& frame, double scaleX, double scaleY) {
    // Corner and size are both floored. For example, left 100 and width 300 at scale 0.2 give x 20
    // and width 60.
    return QRect(static_cast<int>(std::floor(frame.Left() * scaleX + 1e-9)),
                 static_cast<int>(std::floor(frame.Top() * scaleY + 1e-9)), WholePixels(frame.Width() * scaleX),
                 WholePixels(frame.Height() * scaleY));
}

int ucPbShowPic::ScreenWidth() const { return surface_ ? WholePixels(frame_.Width() * surface_->ScaleX()) : 0; }

int ucPbShowPic::ScreenHeight() const { return surface_ ? WholePixels(frame_.Height() * surface_->ScaleY()) : 0; }

int ucPbShowPic::ShowPixelWidth() const {
    const int w = ScreenWidth();
    // Location 2 takes the strip off the width, and location 1 takes it off the height. For
    // example, a 60-pixel screen width from a 300-wide frame with a 50-wide strip gives 60 - 10 =
    // 50.
    if (notesLocation_ != 2 || frame_.Width() == 0) return w;
    return w - static_cast<int>(static_cast<double>(w) / frame_.Width() * notesWidth_);
}

int ucPbShowPic::ShowPixelHeight() const {
    const int h = ScreenHeight();
    if (notesLocation_ != 1 || frame_.Height() == 0) return h;
    return h - static_cast<int>(static_cast<double>(h) / frame_.Height() * notesWidth_);
}

QRect ucPbShowPic::ScreenRect() const {
    return surface_ ? SheetToScreen(frame_, surface_->ScaleX(), surface_->ScaleY()) : QRect();
}

void ucPbShowPic::Paint(QPainter& painter, bool border) const {
    const QRect r = ScreenRect();
    // An empty rectangle, such as one with no surface or a zero scale, paints nothing.
    if (r.isEmpty()) return;
    painter.fillRect(r, QColor::fromRgb(kBackColor));
    const int w = ShowPixelWidth();
    const int h = ShowPixelHeight();
    if (!display_.isNull() && w > 0 && h > 0) {
        // The scaled copy is rebuilt only when the shown size differs, so repeated paints at one
        // scale reuse it.
        if (painted_.size() != QSize(w, h))
            painted_ = display_.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The image sits at the top-left corner, and the strip to the right or below keeps the
        // background colour.
        painter.drawImage(r.topLeft(), painted_);
    }
    if (border) {
        painter.setPen(QColor::fromRgb(selected_ ? kSelectedColor : kBorderColor));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.x(), r.y(), r.width() - 1, r.height() - 1);
    }
}

QImage ucPbShowPic::CtImage() const {
    const int w = ScreenWidth();
    const int h = ScreenHeight();
    if (w <= 0 || h <= 0) return {};
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(kBackColor));
    // This draws directly from display_ at the shown size, without the cache and without a border.
    if (!display_.isNull() && ShowPixelWidth() > 0 && ShowPixelHeight() > 0) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, ShowPixelWidth(), ShowPixelHeight()), display_);
    }
    return image;
}

void ucPbShowPic::Config(int Index, const std::string& PathFileName, int BaseClsID, const QImage& Image,
                         bool HaveRotation, const cRect& Rect, int OPicPixelWidth, int OPicPixelHeight,
                         int16_t NotesLocation, int NotesWidth, int16_t TypesettingFlag) {
    index_ = Index;
    pathFileName_ = PathFileName;
    baseClsID_ = BaseClsID;
    haveRotation_ = HaveRotation;
    oPicPixelWidth_ = OPicPixelWidth;
    oPicPixelHeight_ = OPicPixelHeight;
    notesLocation_ = NotesLocation;
    notesWidth_ = NotesWidth;
    typesettingFlag_ = TypesettingFlag;
    frame_ = Rect;
    // The frame is turned before the shown size is measured, so the thumbnail matches the turned
    // area.
    if (HaveRotation) frame_.Rotation(NotesLocation, NotesWidth);
    // Squeezed into the turned area and then turned: the two scalings cancel.
    display_ = MakeThumb(Image, ShowPixelWidth(), ShowPixelHeight());
    if (HaveRotation) display_ = Turned(display_, 270);
    painted_ = QImage();
    Refresh(frame_);
}

void ucPbShowPic::Rotation() {
    const cRect old = frame_;
    // A picture already turned gets 90 degrees, undoing the 270 it received, so display_
    // alternates between the two states.
    display_ = Turned(display_, haveRotation_ ? 90 : 270);
    painted_ = QImage();
    haveRotation_ = !haveRotation_;
    frame_.Rotation(notesLocation_, notesWidth_);
    // Both areas are repainted because turning changes the frame's shape.
    Refresh(old);
    Refresh(frame_);
}

void ucPbShowPic::SetNotes(const cRect& Rect, int16_t NotesLocation, int NotesWidth) {
    const cRect old = frame_;
    notesLocation_ = NotesLocation;
    notesWidth_ = NotesWidth;
    frame_ = Rect;
    Refresh(old);
    Refresh(frame_);
}

void ucPbShowPic::MoveTo(const cPoint& pt) {
    // Only the corner changes, and no repaint is requested here.
    frame_.setLeft(pt.X());
    frame_.setTop(pt.Y());
}

void ucPbShowPic::SelectThis() {
    // An unchanged state returns early and causes no repaint.
    if (selected_) return;
    selected_ = true;
    Refresh(frame_);
}

void ucPbShowPic::UnSelectThis() {
    if (!selected_) return;
    selected_ = false;
    Refresh(frame_);
}

void ucPbShowPic::Dispose() {
    // Only the images are released. The frame and the surface stay.
    display_ = QImage();
    painted_ = QImage();
}

void ucPbShowPic::Refresh(const cRect& frame) const {
    if (surface_) surface_->RefreshFrame(frame);
}
