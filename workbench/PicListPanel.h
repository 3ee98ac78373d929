#pragma once
#include <QWidget>

class ucPic;
class ucPicList;

// The browser's scrolling panel: paints the folder captions and the thumbnails that lie in the
// exposed area, and hands mouse input to the thumbnail that was pressed (it keeps the mouse
// until release, as a control of its own would) or to the browser for the empty panel.
class PicListPanel : public QWidget {
    Q_OBJECT
public:
    PicListPanel(ucPicList* owner, QWidget* parent);

    // The thumbnail under a point of the panel, or none.
    ucPic* PicAt(QPoint at) const;
    // Lets go of the pressed thumbnail (the thumbnails are about to go).
    void ReleasePic() { captured_ = nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    ucPicList* owner_;
    ucPic* captured_ = nullptr;  // the thumbnail the left button went down on
};
