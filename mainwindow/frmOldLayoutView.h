#pragma once
#include <QDialog>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <memory>

class QGroupBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class clsDevice;
class clsLayout;

// A picture box that keeps what was drawn into it until it is cleared.
class LayoutPicBox : public QWidget {
public:
    explicit LayoutPicBox(QWidget* parent = nullptr) : QWidget(parent) {}
    // Clears the box and draws the picture into the rectangle.
    void Draw(const QImage& picture, const QRect& target);
    void Clear();
    const QImage& Canvas() const { return canvas_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage canvas_;
};

// The stored layouts of the open workbench's device, newest first, with the preview of the
// selected one; Edit takes the selected layout back into the workbench.
class frmOldLayoutView : public QDialog {
    Q_OBJECT

public:
    explicit frmOldLayoutView(QWidget* parent = nullptr);
    ~frmOldLayoutView() override;

    QTreeWidget* lvOldLayouts() const { return lvOldLayouts_; }
    LayoutPicBox* picLayoutPic() const { return picLayoutPic_; }

private:
    void SetCaptions();
    void Form_Load();
    void Form_Unload();
    void FillLayouts(int32_t DeviceId);
    void AddLayoutItem(const clsLayout& layout);
    void lvOldLayouts_ItemClick(QTreeWidgetItem* item);
    void LoadThumbnail(int32_t LayoutId);
    void DrawThumbnail();
    void cmdEdit_Click();

    std::shared_ptr<clsDevice> m_ViewDevice;
    std::shared_ptr<clsLayout> m_EditLayout;
    QImage m_Thumb;

    QGroupBox* famCaption = nullptr;
    QTreeWidget* lvOldLayouts_ = nullptr;
    LayoutPicBox* picLayoutPic_ = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdExit = nullptr;
};
