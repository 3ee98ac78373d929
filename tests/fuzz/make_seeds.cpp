// Writes the seed corpora of the fuzz targets into <folder>/<target>/: valid inputs of every
// kind each target reads. Usage: make_seeds <folder>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <QBuffer>
#include <QColorSpace>
#include <QGuiApplication>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/automation/Message.h"
#include "platform/kit/KitFile.h"
#include "platform/printing/PrinterSettingsBlock.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Root of the corpora, taken from the command line in main before any seed is written.
fs::path gRoot;

// Makes the target's folder on every call, so no target needs setting up first; a file already of
// that name is replaced.
void Put(const std::string& target, const std::string& name, const Bytes& bytes) {
    fs::create_directories(gRoot / target);
    std::ofstream(gRoot / target / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                 std::streamsize(bytes.size()));
}
// Writes the characters as bytes, without a terminating zero.
void Put(const std::string& target, const std::string& name, const std::string& text) {
    Put(target, name, Bytes(text.begin(), text.end()));
}

// The defaults give a 16 by 12 RGB baseline JPEG at quality 80 with density unit 1; KitSeeds uses
// designated initializers, which must follow this member order.
struct JpegOptions {
    int width = 16, height = 12;
    bool cmyk = false, progressive = false, adobe = false, flat = false;
    int densityUnit = 1, restart = 0, quality = 80;
    const Bytes* icc = nullptr;
};

// Compresses synthetic rows with libjpeg into a malloc'd memory buffer and returns a copy of it;
// the order of the setup calls matters, as noted below.
Bytes Jpeg(const JpegOptions& o) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(o.width);
    c.image_height = JDIMENSION(o.height);
    c.input_components = o.cmyk ? 4 : 3;
    c.in_color_space = o.cmyk ? JCS_CMYK : JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space is set before it, and everything
    // after it would otherwise be reset by it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, o.quality, TRUE);
    if (o.progressive) jpeg_simple_progression(&c);
    c.density_unit = UINT8(o.densityUnit);
    // Unequal densities, 300 across and 150 down, so a reader that swaps the two axes gives a
    // different result.
    c.X_density = 300, c.Y_density = 150;
    // The interval counts MCUs, so 1 puts a restart marker after every MCU.
    c.restart_interval = JDIMENSION(o.restart);
    c.write_Adobe_marker = o.adobe ? TRUE : FALSE;
    jpeg_start_compress(&c, TRUE);
    // libjpeg accepts the profile only between jpeg_start_compress and the first scanline; it
    // splits it over as many APP2 markers as its size needs.
    if (o.icc) jpeg_write_icc_profile(&c, o.icc->data(), unsigned(o.icc->size()));
    std::vector<JSAMPLE> row(size_t(o.width) * c.input_components);
    while (c.next_scanline < c.image_height) {
        for (size_t i = 0; i < row.size(); ++i) row[i] = o.flat ? 128 : JSAMPLE((i * 7 + c.next_scanline * 3) & 0xFF);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // size holds the final length only after jpeg_finish_compress; the buffer comes from malloc,
    // so it goes back through std::free.
    Bytes out(mem, mem + size);
    std::free(mem);
    return out;
}

// Encodes the image through Qt's writer for format into memory; a format without a writer leaves
// data empty, and then an empty seed is written.
Bytes QtImage(const char* format, QImage image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return Bytes(data.begin(), data.end());
}

void KitSeeds(const Bytes& srgb) {
    Put("fuzz_kit_load", "plain.jpg", Jpeg({}));
    Put("fuzz_kit_load", "icc.jpg", Jpeg({.icc = &srgb}));
    Put("fuzz_kit_load", "progressive.jpg", Jpeg({.progressive = true, .densityUnit = 2, .icc = &srgb}));
    Put("fuzz_kit_load", "cmyk.jpg", Jpeg({.cmyk = true, .adobe = true}));
    // Density unit 0 marks the densities as an aspect ratio only.
    Put("fuzz_kit_load", "restart.jpg", Jpeg({.width = 40, .height = 24, .densityUnit = 0, .restart = 1}));
    // Large enough to be kept undecoded until its size is known, but small on disk.
    Put("fuzz_kit_load", "deferred.jpg", Jpeg({.width = 2048, .height = 1032, .flat = true, .quality = 5}));
    // ARGB pixels with a gradient, fully transparent on the diagonal where x equals y and opaque
    // elsewhere.
    QImage image(9, 7, QImage::Format_ARGB32);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) image.setPixel(x, y, qRgba(x * 28, y * 36, 90, x == y ? 0 : 255));
    // 11811 dots per metre is about 300 dpi (11811 × 0.0254 ≈ 300) and 5906 about 150 dpi,
    // matching the JPEG densities.
    image.setDotsPerMeterX(11811), image.setDotsPerMeterY(5906);
    QImage tagged = image;
    // A copy tagged with the sRGB colour space, so its PNG carries a colour profile for the load's
    // ICC step.
    tagged.setColorSpace(QColorSpace::SRgb);
    Put("fuzz_kit_load", "alpha.png", QtImage("PNG", image));
    Put("fuzz_kit_load", "icc.png", QtImage("PNG", tagged));
    // BMP gets RGB888, so the alpha of the other seeds is dropped here.
    Put("fuzz_kit_load", "plain.bmp", QtImage("BMP", image.convertToFormat(QImage::Format_RGB888)));
    Put("fuzz_kit_load", "plain.tif", QtImage("TIFF", image));
    Put("fuzz_kit_load", "plain.webp", QtImage("WEBP", image));
}

// Copies the system's profiles into the fuzz_icc corpus; the error_code form of the iterator
// yields nothing for a missing folder instead of throwing.
void IccSeeds() {
    for (const char* dir : {"/usr/share/color/icc", "/usr/share/color/icc/colord"}) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec)) {
            const std::string ext = e.path().extension().string();
            // Only regular files with the exact extensions ".icc" or ".ICM" (the comparison is
            // case-sensitive) and at most 32768 bytes are used.
            if (!e.is_regular_file() || (ext != ".icc" && ext != ".ICM") || e.file_size() > 32768) continue;
            // In fuzz_icc, 0x05 gives intent 0x05 & 3 = 1, the flag taken from bit 4 set, the one
            // from bit 8 clear, and (0x05 >> 4) & 3 = 0.
            Bytes bytes{0x05};  // intent and flags
            Bytes profile;
            kit::ReadWholeFile(e.path().string(), profile);
            bytes.insert(bytes.end(), profile.begin(), profile.end());
            // Named after the profile file, so a name found in both folders keeps only the later
            // one.
            Put("fuzz_icc", e.path().filename().string(), bytes);
        }
    }
}

void SettingsSeeds() {
    printing::PrinterSettings s;
    s.printerName = "QuorvelPDF";
    s.options = {{"media", "iso_a4_210x297mm"}, {"printer-resolution", "300x600dpi"},
                 {"print-color-mode", "color"}, {"copies", "2"}, {"media-source", "tray-1"}};
    // The header is brought up to date from the options after each change to them and before each
    // encode.
    printing::UpdateHeaderFromOptions(s);
    const Bytes block = printing::EncodeSettings(s);
    Put("fuzz_settings", "block", block);
    // The .Tdc form puts a four-byte little-endian count ahead of the block; a 300-byte block
    // gives 0x2C, 0x01, 0, 0, which fuzz_settings checks as bytes.size() + 4 == size.
    Bytes tdc{uint8_t(block.size()), uint8_t(block.size() >> 8), 0, 0};
    tdc.insert(tdc.end(), block.begin(), block.end());
    Put("fuzz_settings", "block.Tdc", tdc);
    s.options = {{"media", "custom_100x150mm"}, {"print-quality", "5"}};
    printing::UpdateHeaderFromOptions(s);
    Put("fuzz_settings", "custom", printing::EncodeSettings(s));
}

void IniSeeds() {
    // One seed each: plain sections with a comment, CRLF line ends with padded section and key
    // names and non-ASCII bytes, and a value holding "=" with no final line break.
    Put("fuzz_ini", "plain.ini", "[Main]\nKey=value\nPath = /srv/pictures/ \n\n[Language]\n; comment\nKey=Sprache\n");
    Put("fuzz_ini", "crlf.ini", "\xEF\xBB\xBF[main ]\r\n key = \xC3\xA4\xC3\xB6 \r\n[Other]\r\nx=1\r\n");
    Put("fuzz_ini", "no-break.ini", "[Language]\nPath=a=b\n[Main]");
}

void AutomationSeeds() {
    using automation::Message, automation::MessageKind;
    const Message messages[] = {
        {MessageKind::Call, 7, "PrintLayout", {std::int32_t(3), true, std::string("/srv/pic.jpg")}},
        {MessageKind::Answer, 7, "", {std::int32_t(-1)}},
        {MessageKind::Event, 0, "Progress", {std::int32_t(50), std::string("page 1 of 2")}},
        {MessageKind::Fault, 9, "", {std::string("unknown method")}},
        {MessageKind::Hello, 0, "", {}},
    };
    // The stream seed starts with a single byte of value 1, followed by every whole frame in
    // order.
    std::string stream(1, '\x01');
    int n = 0;
    for (const Message& m : messages) {
        // The encoded result is dereferenced unchecked, so each of these messages has to encode.
        const std::string frame = *automation::EncodeFrame(m);
        // The payload seeds are the frames with their first kFrameHeader bytes cut off.
        Put("fuzz_automation", "payload" + std::to_string(n++), frame.substr(automation::kFrameHeader));
        stream += frame;
    }
    Put("fuzz_automation", "stream", stream);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <folder>\n");
        return 2;
    }
    // The platform is chosen when the application is constructed, so it is set before; the
    // application object is also what Qt's image-format plugins are found through.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    gRoot = argv[1];
    Bytes srgb;
    // The same system sRGB profile the fuzz_icc target reads, embedded by KitSeeds in the JPEG
    // seeds.
    kit::ReadWholeFile("/usr/share/color/icc/sRGB.icc", srgb);
    KitSeeds(srgb);
    IccSeeds();
    SettingsSeeds();
    IniSeeds();
    AutomationSeeds();
    return 0;
}
