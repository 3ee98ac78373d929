/*
 * Shows a picture's cached preview in a fixed window. setPicPathFileName puts the path in a
 * read-only line and paints a white square of kBox pixels. It then reads the preview file's bytes
 * and, when they decode, draws the image into the rectangle PicShowRect computes. Finally it hands
 * the square to the label.
 */
#include "workbench/frmPicShow.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "core/Rounding.h"
#include "core/clsLanguage.h"
#include "core/mdlMain.h"
#include "core/mdlWinSys.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"

QRect PicShowRect(QSize preview) {
    const double W = preview.width();
    const double H = preview.height();
    // A preview with no area gets an empty rectangle.
    if (W <= 0 || H <= 0) return {};
    constexpr int box = frmPicShow::kBox;
    // Square previews fill the box; otherwise the longer side becomes kBox. For a 300 x 200
    // preview, h = 200/300*600 = 400 and the top offset is (600 - 400)/2 = 100, giving (0, 100,
    // 600, 400).
    if (W == H) return QRect(0, 0, box, box);
    if (W < H) {
        const int w = static_cast<int>(RoundToInt64(W / H * box));
        return QRect(static_cast<int>(RoundToInt64((box - w) / 2.0)), 0, w, box);
    }
    const int h = static_cast<int>(RoundToInt64(H / W * box));
    return QRect(0, static_cast<int>(RoundToInt64((box - h) / 2.0)), box, h);
}

frmPicShow::frmPicShow(QWidget* parent)
    : QDialog(parent, mdlWinSys::kFixedDialogFlags) {
    setObjectName("frmPicShow");
    // Room for the box plus the info line above and the button below, with 12-pixel side margins.
    setFixedSize(kBox + 24, kBox + 84);
    txtInfo_ = new QLineEdit(this);
    txtInfo_->setObjectName("txtInfo");
    txtInfo_->setGeometry(12, 10, kBox, 24);
    txtInfo_->setReadOnly(true);
    picShow_ = new QLabel(this);
    picShow_->setObjectName("picShow");
    picShow_->setGeometry(12, 42, kBox, kBox);
    cmdExit_ = new QPushButton(this);
    cmdExit_->setObjectName("cmdExit");
    cmdExit_->setGeometry(12 + kBox - 90, kBox + 50, 90, 26);
    mdlWinSys::SetConfirmButton(*this, *cmdExit_);
    connect(cmdExit_, &QPushButton::clicked, this, &QDialog::accept);

    const clsLanguage& t = gLanguage();
    setWindowTitle(QString::fromStdString(t.F_PicShow_Caption()));
    cmdExit_->setText(QString::fromStdString(t.G_Retrun()));
    setPicPathFileName({});
}

void frmPicShow::setPicPathFileName(const std::string& PicPathFileName) {
    txtInfo_->setText(QString::fromStdString(PicPathFileName));
    shown_ = QImage(kBox, kBox, QImage::Format_RGB32);
    shown_.fill(Qt::white);
    // A missing or unreadable preview leaves the box empty.
    const std::string pc1 = PicPathFileName.empty() ? std::string() : mdlMain::GetPc1FileName(PicPathFileName);
    std::vector<uint8_t> bytes;
    // Read by the kit: a picture name that is not UTF-8 does not pass through a QString.
    if (!pc1.empty() && mdlMain::FileExists(pc1) && kit::ReadWholeFile(pc1, bytes) == kit::KIT_SUCCESS) {
        // fromRawData does not copy, so bytes must outlive data, the buffer and the reader, which
        // all end within this block.
        QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        QBuffer buffer(&data);
        QImageReader reader(&buffer);
        const QImage preview = reader.read();
        if (!preview.isNull()) {
            QPainter painter(&shown_);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(PicShowRect(preview.size()), preview);
        }
    }
    picShow_->setPixmap(QPixmap::fromImage(shown_));
}
