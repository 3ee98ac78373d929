#pragma once
#include <QImage>
#include <QTransform>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

#include "core/engine/cPoint.h"
#include "core/engine/cRect.h"
#include "workbench/SheetPics.h"
#include "workbench/SheetSelection.h"
#include "workbench/clsPbedPicRecords.h"
#include "workbench/ucPbShowPic.h"

class clsSubPicSet;

// The print sheet of the layout being composed. Its placed pictures (SheetPics, in sheet
// pixels) are painted all in this one widget, scaled to the widget's size; the mouse and keys
// go to SheetSelection, whose replies the widget carries out as its signals. The sheet never
// calls the layout engine: the workbench runs the engine and then tells the sheet what to
// add, move, turn, annotate or delete, in reply to its signals.
class ucPbPaper : public QWidget, private ShowPicSurface {
    Q_OBJECT

public:
    using PicArray = SheetPics::PicArray;

    explicit ucPbPaper(QWidget* parent = nullptr);
    ~ucPbPaper() override;

    // The placed pictures; the members below that have the same name read them.
    SheetPics& Sheet() { return m_Sheet; }
    const SheetPics& Sheet() const { return m_Sheet; }
    // Changed since the last BeginNewWork.
    bool IsDirty() const { return m_Sheet.IsDirty(); }
    bool IsEmpty() const { return m_Sheet.IsEmpty(); }
    const cRect& PaperRect() const { return m_Sheet.PaperRect(); }
    // Every loaded element by index, the template 0 included.
    const PicArray& Pics() const { return m_Sheet.Pics(); }
    // nullptr when no element has that index.
    ucPbShowPic* PbShowPic(int Index) const { return m_Sheet.PbShowPic(Index); }
    int PicNum() const { return m_Sheet.PicNum(); }
    SelectedPicOrder SelectedPicIdxOrderArray() const { return m_Selection.Order(); }
    clsPbedPicRecords& PbedPicRecord() { return m_Sheet.PbedPicRecord(); }
    std::optional<cRect> MoveORect() const { return m_Selection.MoveORect(); }
    // The sheet at its on-screen size: white, every picture with its strip, no borders.
    QImage CtImage() const;

    void BeginNewWork() { m_Sheet.BeginNewWork(); }
    // Some placed picture has exactly this path.
    bool ThePicIsIn(const std::string& PathFileName) const { return m_Sheet.ThePicIsIn(PathFileName); }
    // A sheet of PixelWidth x PixelHeight sheet pixels; SubPicSet is the engine's set, which
    // gives each picture's engine rectangle by its BaseClsID.
    void Config(int PixelWidth, int PixelHeight, clsSubPicSet& SubPicSet);
    // Rect is the frame, strip included: for a new placement its corner and unturned size, for
    // a restored picture (IsOld) the turned frame as stored. Image stays the caller's.
    void AddPbPic(const std::string& PathFileName, const cRect& Rect, const QImage& Image, int BaseClsID,
                  bool HaveRotation, int OPicPixelWidth, int OPicPixelHeight, int16_t NotesLocation,
                  int NotesWidth, int16_t OldCopyNum, int16_t TypesettingFlag, bool IsOld);
    // Index 0 is ignored.
    void DelPbPic(int Index);
    void DelAllSelectedPbPic();
    void MovePicTo(int Index, const cPoint& pt);
    // A quarter turn in place, then a move to pt when given.
    void RotationPic(int Index, const std::optional<cPoint>& pt = std::nullopt);
    // Rect is the new frame; its corner is not used. A change marks the sheet as changed.
    void SetPicNotes(int Index, const cRect& Rect, int16_t NotesLocation, int NotesWidth);
    // The status text: picture count, net and gross picture area and sheet area in square
    // metres. WidthCut, HeightCut: that side counts only what the pictures use.
    std::string GetLayoutInfo(int16_t Dpi, bool WidthCut, bool HeightCut) const {
        return m_Sheet.GetLayoutInfo(Dpi, WidthCut, HeightCut);
    }
    // Removes every picture and starts new copy-count records; IsDirty stays.
    void Dispose();

    // Sheet pixels to widget pixels.
    QTransform SheetTransform() const;

signals:
    void PicClick();
    void PicMouseLeftDown(int Index, double X, double Y);
    void PicMouseLeftUp(int Index, double X, double Y);
    void PicMouseLeftMove(int Index, int X, int Y);
    void PicAskRotation();
    void PicAskDel();
    void PicAskMenu();
    void LayoutAskMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ShowPicSurface* Surface() { return this; }
    double ScaleX() const override;
    double ScaleY() const override;
    void RefreshFrame(const cRect& frame) override;

    void Paint(QPainter& painter, const QRect& clip, bool borders) const;
    void SetDragFrame(const std::optional<cRect>& frame);
    // Shows or hides the drag frame as the selection says, then raises its request.
    void Carry(const SheetReply& reply);
    // Sends a mouse event to the pressed (captured) target, or to what lies under the mouse.
    void Dispatch(QMouseEvent* event, int kind);

    SheetPics m_Sheet{Surface()};
    SheetSelection m_Selection{m_Sheet};
    std::optional<cRect> m_DragFrame;
    int m_Capture = -1;   // the pressed target while a button is down: 0 the sheet, else a picture
    int m_FocusPic = 0;   // the picture that takes the keys: the one last pressed
};
