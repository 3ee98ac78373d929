/*
 * Writes a QImage as a single-frame GIF. The image is first flattened to opaque RGB32. Its colours
 * are then indexed exactly, falling back to giflib's quantizer when there are more than 256. The
 * palette is padded to a power of two before being written. GifPtr and MapPtr release giflib's
 * objects on every early return.
 */
#include "platform/imaging/GifWriter.h"

#include <gif_lib.h>

#include <QPainter>

#include <memory>
#include <unordered_map>
#include <vector>

namespace imaging {
namespace {

// Closes the GIF on early returns. Any error from that close is ignored.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

struct MapFreer {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using MapPtr = std::unique_ptr<ColorMapObject, MapFreer>;

// The image as opaque 32-bit RGB, transparent parts laid on white.
QImage Opaque(const QImage& image) {
    // An image without alpha needs only a format conversion.
    if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
    QImage flat(image.size(), QImage::Format_RGB32);
    // Filling with white and then drawing over it blends transparent pixels onto white.
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    // The painter is ended before flat is returned, so the drawing is complete.
    painter.end();
    return flat;
}

// A palette of 2^n entries (GIF needs a power of two) and one index per pixel.
struct Indexed {
    std::vector<GifColorType> palette;
    std::vector<GifByteType> pixels;
};

int PaletteSize(std::size_t colours) {
    // Starts at 2, so one colour still gets 2 entries. Three colours give 4, and 256 give 256.
    int size = 2;
    while (static_cast<std::size_t>(size) < colours) size *= 2;
    return size;
}

// Exact indexing when the image has at most 256 colours.
bool IndexExactly(const QImage& rgb, Indexed& out) {
    // Indices are handed out in the order each colour is first met.
    std::unordered_map<QRgb, GifByteType> index;
    out.pixels.resize(static_cast<std::size_t>(rgb.width()) * rgb.height());
    std::size_t at = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        auto row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Masking off the top byte makes pixels that differ only there count as one colour.
            QRgb c = row[x] & 0xFFFFFFu;
            auto found = index.find(c);
            if (found == index.end()) {
                // A 257th colour ends exact indexing. The half-filled output is reset by the
                // caller.
                if (index.size() == 256) return false;
                found = index.emplace(c, static_cast<GifByteType>(index.size())).first;
                out.palette.push_back(GifColorType{static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                                                   static_cast<GifByteType>(qBlue(c))});
            }
            out.pixels[at++] = found->second;
        }
    }
    return true;
}

bool Quantize(const QImage& rgb, Indexed& out) {
    // One byte per pixel per channel, because GifQuantizeBuffer takes separate planes.
    const std::size_t count = static_cast<std::size_t>(rgb.width()) * rgb.height();
    std::vector<GifByteType> r(count), g(count), b(count);
    std::size_t at = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        auto row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x, ++at) {
            r[at] = static_cast<GifByteType>(qRed(row[x]));
            g[at] = static_cast<GifByteType>(qGreen(row[x]));
            b[at] = static_cast<GifByteType>(qBlue(row[x]));
        }
    }
    // size is both input and output: the largest palette allowed going in, and the number of
    // entries produced coming out.
    int size = 256;
    out.palette.assign(256, GifColorType{0, 0, 0});
    out.pixels.assign(count, 0);
    if (GifQuantizeBuffer(static_cast<unsigned>(rgb.width()), static_cast<unsigned>(rgb.height()), &size, r.data(),
                          g.data(), b.data(), out.pixels.data(), out.palette.data()) != GIF_OK)
        return false;
    // The palette is cut to the count the quantizer returned. PaletteSize then pads it again.
    out.palette.resize(static_cast<std::size_t>(size));
    return true;
}

}  // namespace

bool WriteGif(const QImage& image, const std::string& file) {
    if (image.isNull()) return false;
    const QImage rgb = Opaque(image);
    Indexed indexed;
    if (!IndexExactly(rgb, indexed)) {
        // Clears the palette and pixels that the failed exact pass left behind.
        indexed = Indexed{};
        if (!Quantize(rgb, indexed)) return false;
    }
    // With 3 exact colours, mapSize is 4 and the fourth entry is black. No pixel refers to it.
    const int mapSize = PaletteSize(indexed.palette.size());
    indexed.palette.resize(static_cast<std::size_t>(mapSize), GifColorType{0, 0, 0});
    MapPtr map(GifMakeMapObject(mapSize, indexed.palette.data()));
    if (!map) return false;

    int error = 0;
    // false means the file is not tested for existence, so an existing file is overwritten.
    GifPtr gif(EGifOpenFileName(file.c_str(), false, &error));
    if (!gif) return false;
    // true selects the GIF89 version.
    EGifSetGifVersion(gif.get(), true);
    const int w = rgb.width(), h = rgb.height();
    // The global colour map lives in the screen descriptor. The image descriptor passes no local
    // map and is not interlaced.
    if (EGifPutScreenDesc(gif.get(), w, h, 8, 0, map.get()) != GIF_OK) return false;
    if (EGifPutImageDesc(gif.get(), 0, 0, w, h, false, nullptr) != GIF_OK) return false;
    for (int y = 0; y < h; ++y)
        if (EGifPutLine(gif.get(), indexed.pixels.data() + static_cast<std::size_t>(y) * w, w) != GIF_OK) return false;
    // Released before closing, so GifCloser does not close the handle a second time, and the
    // close's own result becomes the answer.
    GifFileType* raw = gif.release();
    return EGifCloseFile(raw, &error) == GIF_OK;
}

}  // namespace imaging
