// Draws the sample picture of the colour preview: three skin tones, sky and foliage, a row of
// saturated patches and a grey ramp, so that every correction shows somewhere. Written as a
// JPEG (4:4:4, finest quality) to the path given, without an extension, as the program expects.
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cstdio>
#include <cstring>

#include "platform/kit/KitBitmap.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"

namespace {

constexpr int kSide = 600;

void Background(QPainter& p) {
    QLinearGradient sky(0, 0, 0, 250);
    sky.setColorAt(0, QColor(84, 140, 205));
    sky.setColorAt(1, QColor(214, 228, 242));
    p.fillRect(0, 0, kSide, 250, sky);
    QLinearGradient ground(0, 250, 0, 420);
    ground.setColorAt(0, QColor(120, 150, 60));
    ground.setColorAt(1, QColor(48, 78, 30));
    p.fillRect(0, 250, kSide, 170, ground);
}

// A face-like oval lit from the upper left: the light, midtone and shadow of one skin tone.
void Skin(QPainter& p, QPointF centre, QColor light, QColor mid, QColor shadow) {
    QRadialGradient g(centre, 95, centre + QPointF(-30, -40));
    g.setColorAt(0, light);
    g.setColorAt(0.55, mid);
    g.setColorAt(1, shadow);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, 78, 96);
}

void Patches(QPainter& p) {
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow};
    const int w = kSide / 6;
    for (int i = 0; i < 6; ++i) p.fillRect(i * w, 420, w, 70, colours[i]);
}

void GreyRamp(QPainter& p) {
    QLinearGradient ramp(0, 0, kSide, 0);
    ramp.setColorAt(0, Qt::black);
    ramp.setColorAt(1, Qt::white);
    p.fillRect(0, 490, kSide, 55, ramp);
    for (int i = 0; i < 11; ++i) {
        const int v = i * 255 / 10;
        const int x0 = i * kSide / 11, x1 = (i + 1) * kSide / 11;
        p.fillRect(x0, 545, x1 - x0, 55, QColor(v, v, v));
    }
}

QImage Draw() {
    QImage image(kSide, kSide, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Background(p);
    Skin(p, {110, 250}, QColor(255, 228, 206), QColor(236, 188, 154), QColor(190, 132, 100));
    Skin(p, {300, 250}, QColor(236, 192, 130), QColor(198, 134, 66), QColor(140, 88, 40));
    Skin(p, {490, 250}, QColor(160, 102, 60), QColor(110, 64, 32), QColor(62, 34, 16));
    Patches(p);
    GreyRamp(p);
    return image;
}

bool Save(const QImage& image, const char* path) {
    kit::KitBitmap bmp;
    if (kit::CreateBitmap(bmp, image.width(), image.height(), kit::KitMemory::Heap) != kit::KIT_SUCCESS) return false;
    bmp.XResolution = bmp.YResolution = 96;
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uint8_t* out = bmp.Row(y);
        for (int x = 0; x < image.width(); ++x, out += 3) {
            out[0] = uint8_t(qBlue(in[x]));
            out[1] = uint8_t(qGreen(in[x]));
            out[2] = uint8_t(qRed(in[x]));
        }
    }
    return kit::SaveBitmap(path, bmp, kit::KIT_FILE_JPEG, 24, 2, nullptr) == kit::KIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || !*argv[1]) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    if (!Save(Draw(), argv[1])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
