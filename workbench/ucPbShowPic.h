#pragma once
#include <QImage>
#include <QRect>

#include <cstdint>
#include <limits>
#include <string>

#include "core/engine/cPoint.h"
#include "core/engine/cRect.h"

class QPainter;

// A frame in sheet pixels on screen: its corner through the scale, and its size's whole screen pixels.
QRect SheetToScreen(const cRect& frame, double scaleX, double scaleY);

// What a placed picture needs of the sheet that shows it.
class ShowPicSurface {
public:
    virtual ~ShowPicSurface() = default;
    // Screen pixels per sheet pixel.
    virtual double ScaleX() const = 0;
    virtual double ScaleY() const = 0;
    // Repaints the place of a frame given in sheet pixels.
    virtual void RefreshFrame(const cRect& frame) = 0;
};

// One placed copy of a picture: an item record of the sheet, which paints every picture in
// one widget. The frame is in sheet pixels, note strip included, turned when the picture is
// turned. The preview (display image) fills the frame except the strip, which keeps the
// background colour; a thin border turns red while the picture is selected.
class ucPbShowPic {
public:
    static constexpr QRgb kBackColor = 0xFF804040;      // RGB(128, 64, 64): the strip area
    static constexpr QRgb kBorderColor = 0xFFC0C0C0;    // RGB(192, 192, 192)
    static constexpr QRgb kSelectedColor = 0xFFFF0000;  // RGB(255, 0, 0)

    explicit ucPbShowPic(ShowPicSurface* surface = nullptr) : surface_(surface) {}
    ucPbShowPic(const ucPbShowPic&) = delete;
    ucPbShowPic& operator=(const ucPbShowPic&) = delete;

    int zbxLeft() const { return frame_.Left(); }
    int zbxTop() const { return frame_.Top(); }
    int zbxWidth() const { return frame_.Width(); }
    int zbxHeight() const { return frame_.Height(); }
    const cRect& Frame() const { return frame_; }
    int BaseClsID() const { return baseClsID_; }
    const QImage& Image() const { return display_; }
    bool HaveRotation() const { return haveRotation_; }
    const std::string& PathFileName() const { return pathFileName_; }
    bool Selected() const { return selected_; }
    int Index() const { return index_; }
    int OPicPixelWidth() const { return oPicPixelWidth_; }
    int OPicPixelHeight() const { return oPicPixelHeight_; }
    // The part of the on-screen size that shows the picture (the strip taken off).
    int ShowPixelWidth() const;
    int ShowPixelHeight() const;
    int16_t NotesLocation() const { return notesLocation_; }
    int NotesWidth() const { return notesWidth_; }
    // What the picture shows, at its on-screen size, without the border.
    QImage CtImage() const;
    int16_t TypesettingFlag() const { return typesettingFlag_; }

    // Rect is the unturned frame; it is turned here when HaveRotation is set. Image is the
    // preview, which stays the caller's; a null image leaves only the background.
    void Config(int Index, const std::string& PathFileName, int BaseClsID, const QImage& Image, bool HaveRotation,
                const cRect& Rect, int OPicPixelWidth, int OPicPixelHeight, int16_t NotesLocation, int NotesWidth,
                int16_t TypesettingFlag);
    // A quarter turn: counter-clockwise from upright, back clockwise; the strip keeps its side.
    void Rotation();
    // A new unturned-as-given frame and strip; the preview is stretched, not rebuilt.
    void SetNotes(const cRect& Rect, int16_t NotesLocation, int NotesWidth);
    void MoveTo(const cPoint& pt);
    void SelectThis();
    void UnSelectThis();
    void Dispose();

    // The on-screen rectangle: the frame's corner through the sheet's scale, and its size's
    // whole screen pixels.
    QRect ScreenRect() const;
    void Paint(QPainter& painter, bool border) const;

    // The left button's press point in the picture's own coordinates (sheet pixels from its
    // corner): a move to exactly that point is no move.
    void SetPressPoint(double X, double Y) {
        pressX_ = X;
        pressY_ = Y;
    }
    bool IsPressPoint(double X, double Y) const { return X == pressX_ && Y == pressY_; }

private:
    int ScreenWidth() const;
    int ScreenHeight() const;
    void Refresh(const cRect& frame) const;

    ShowPicSurface* surface_;
    cRect frame_;
    int baseClsID_ = 0;
    QImage display_;
    mutable QImage painted_;  // display_ at exactly the size it is painted
    bool haveRotation_ = false;
    std::string pathFileName_;
    bool selected_ = false;
    int index_ = 0;
    int oPicPixelWidth_ = 0;
    int oPicPixelHeight_ = 0;
    int16_t notesLocation_ = 0;
    int notesWidth_ = 0;
    int16_t typesettingFlag_ = 0;
    double pressX_ = std::numeric_limits<double>::quiet_NaN();
    double pressY_ = std::numeric_limits<double>::quiet_NaN();
};
