#pragma once
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

#include <cstdint>
#include <string>

#include "workbench/PicFolderVisit.h"
#include "workbench/PicListGeometry.h"

class QPainter;
class QWidget;

// One thumbnail of the picture browser: the picture, its file name, its copy count and its size,
// with the facts the workbench needs to place it. It is a record that the browser's one panel
// paints and hands mouse input to, not a widget of its own; its events are signals.
class ucPic : public QObject {
    Q_OBJECT
public:
    explicit ucPic(QObject* parent = nullptr);

    const std::string& Path() const { return m_Path; }
    int32_t PathIdx() const { return m_PathIdx; }
    int32_t FileIdx() const { return m_FileIdx; }
    int32_t ID() const { return m_ID; }
    int32_t CopyNum() const { return m_CopyNum; }
    int32_t RealImageWidth() const { return m_RealImageWidth; }
    int32_t RealImageHeight() const { return m_RealImageHeight; }
    // The 1000-pixel thumbnail, read from the folder cache when asked (the sheet and the viewer
    // ask for it; the browser itself keeps only the small copy it shows). Null when none loads.
    QImage Image() const;
    const std::string& PathFileName() const { return m_PathFileName; }
    bool Selected() const { return m_Selected; }
    bool Marked() const { return m_Marked; }
    int16_t PicDpi() const { return m_PicDpi; }
    int InfoHeight() const { return PicListGeometry::kLabelHeight; }

    void InitShow(int32_t Width, int32_t Height);
    // Fills the thumbnail for one picture; CopyAdd counts the copies placed in the current, unsaved
    // work, shown on top of the copies on saved layouts.
    void Config(int32_t ID, const std::string& PathFileName, int32_t PathIdx, int32_t FileIdx, int32_t CopyAdd,
                PicFacts facts);
    void SelectThis();
    void UnSelectThis();
    void MarkThis();
    void UnMarkThis();
    void Dispose();
    void AddCopy(int32_t Num);
    void DelCopy(int32_t Num);
    void SetCopyNum(int32_t Num);

    // Placement on the browser's panel, which repaints it.
    void SetSurface(QWidget* surface) { m_Surface = surface; }
    QRect Geometry() const { return QRect(m_Left, m_Top, m_ShowWidth, m_ShowHeight); }
    bool Visible() const { return m_Visible; }
    // Moves and shows it without repainting: the browser repaints once after laying out all.
    void Place(QPoint topLeft);
    void Paint(QPainter& painter) const;
    // The tooltip at a point in the thumbnail's own units: the file name over its caption.
    QString ToolTipAt(QPoint local) const;
    // The size label's text for the current length unit.
    QString SizeText() const;
    // The texts of the labels as shown.
    const QString& lblCaption() const { return m_Caption; }
    const QString& lblNum() const { return m_Num; }
    const QString& lblWH() const { return m_WH; }
    // The parts of the thumbnail, in its own units.
    const PicListGeometry::Thumb& Parts() const { return m_Parts; }

    // Mouse input in the thumbnail's own units; Shift is the mask 1 Shift, 2 Ctrl, 4 Alt.
    void MousePress(Qt::MouseButton button, int Shift, QPointF at);
    void MouseMove(Qt::MouseButtons buttons, int Shift, QPointF at);
    void MouseRelease(Qt::MouseButton button, int Shift, QPointF at);
    void MouseDoubleClick(Qt::MouseButton button);

signals:
    void DbClick();
    void Click();
    void MouseLeftDown(int Shift, float X, float Y);
    void MouseLeftMove(int Shift, float X, float Y);
    void MouseLeftUp(int Shift, float X, float Y);

private:
    void ResetInfo();
    void FreeImage();
    void ShowCopies();
    void LayOutLabels();
    void Refresh() const;

    int32_t m_ID = 0;
    std::string m_PathFileName;
    std::string m_Path;
    int32_t m_PathIdx = 0;
    int32_t m_FileIdx = 0;
    int32_t m_CopyNum = 0;
    int32_t m_RealImageWidth = 0;
    int32_t m_RealImageHeight = 0;
    int16_t m_PicDpi = 0;
    QImage m_Shown;     // the thumbnail at the size it is drawn
    QSize m_ThumbSize;  // its 1000-pixel size
    bool m_Selected = false;
    bool m_Marked = false;
    bool m_LeftDown = false;
    int32_t m_ShowWidth = 0;
    int32_t m_ShowHeight = 0;
    PicListGeometry::Thumb m_Parts;
    QString m_Caption;  // the file name
    QString m_Num;      // the copy count as shown
    QString m_WH;       // the size label as shown

    QWidget* m_Surface = nullptr;
    int m_Left = 0;
    int m_Top = 0;
    bool m_Visible = false;
};
