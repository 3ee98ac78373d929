#pragma once
#include <QImage>
#include <QRect>
#include <QWidget>

// The layout preview box: keeps what was last drawn into it until it is cleared, like a
// picture box that redraws itself from its own canvas.
class LayoutPreviewBox : public QWidget {
    Q_OBJECT

public:
    explicit LayoutPreviewBox(QWidget* parent = nullptr);

    // Paints the whole box in its background colour.
    void Clear();
    // Draws the whole picture scaled into the rectangle (box pixels; parts outside are cut).
    void DrawPicture(const QImage& picture, const QRect& target);
    // What the box shows.
    const QImage& Canvas() const { return m_Canvas; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_Canvas;
};
