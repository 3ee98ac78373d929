#include "workbench/PlacedPreview.h"

#include <QImageReader>

#include <algorithm>

namespace PlacedPreview {
namespace {

QImage ReadScaled(const std::string& path, int side) {
    QImageReader reader(QString::fromStdString(path));
    const QSize full = reader.size();
    // A JPEG is decoded at a reduced scale when asked for less than its size.
    if (full.isValid() && side > 0 && std::max(full.width(), full.height()) > side)
        reader.setScaledSize(full.scaled(side, side, Qt::KeepAspectRatio));
    return reader.read();
}

}  // namespace

QImage Load(const std::string& pc1Path, int side) { return ReadScaled(pc1Path, side); }

QImage Rebuild(const std::string& picPath, int side) { return ReadScaled(picPath, side); }

}  // namespace PlacedPreview
