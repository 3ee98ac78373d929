/*
 * Supports the print tests by running the pdfinfo and pdftoppm tools through a shell pipe and
 * parsing their text and PPM output. It also writes two-colour PNGs and probes the process's heap
 * use and memory maps. Every path passes through Quoted before it reaches the shell, and Capture
 * discards each command's error output.
 */
#include "PrintTestSupport.h"

#include <malloc.h>

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace printtest {
namespace {

namespace fs = std::filesystem;

// The output of a command line; "" when it fails.
std::string Capture(const std::string& command) {
    // pclose runs whenever pipe leaves scope, early returns included, and the 2>/dev/null keeps
    // tool messages out of the test log.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>/dev/null").c_str(), "r"), pclose);
    if (!pipe) return {};
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
    return out;
}

// A path as one shell word.
std::string Quoted(const fs::path& path) {
    std::string text = "'";
    // Each single quote closes the word, adds an escaped quote and reopens it, so it's becomes
    // 'it'\''s'.
    for (char c : path.string()) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

}  // namespace

bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string WriteTwoColourPng(const testsupport::TempDir& dir, const std::string& name, int w, int h, Rgb left,
                              Rgb right) {
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // With an odd width the middle column goes to right: w = 5 gives left for x 0 and 1
            // only.
            const Rgb c = x < w / 2 ? left : right;
            image.setPixel(x, y, qRgb(c.r, c.g, c.b));
        }
    const std::string file = dir.file(name);
    EXPECT_TRUE(image.save(QString::fromStdString(file), "png")) << file;
    return file;
}

std::size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    // uordblks counts bytes in use in the arenas and hblkhd bytes in blocks that malloc maps on
    // its own, so large allocations are counted too.
    return m.uordblks + m.hblkhd;
}

bool MapsFileIn(const fs::path& folder) {
    // A line of /proc/self/maps ends with the mapped file's path, " (deleted)" when unlinked.
    std::ifstream maps("/proc/self/maps");
    const std::string prefix = folder.string() + "/";
    for (std::string line; std::getline(maps, line);) {
        // The path begins at the line's first slash, and lines of anonymous memory have none. The
        // trailing slash in prefix keeps a sibling such as folder plus "b" from matching, while
        // files in subfolders still do.
        const auto at = line.find('/');
        if (at != std::string::npos && line.compare(at, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

bool ReadPdfInfo(const fs::path& pdf, PdfInfo& info) {
    std::istringstream lines(Capture("pdfinfo " + Quoted(pdf)));
    std::string line;
    bool sized = false;
    while (std::getline(lines, line)) {
        // rfind at position 0 is a starts-with test. sscanf takes the two numbers in points and
        // ignores the unit text after them.
        if (line.rfind("Pages:", 0) == 0) info.pages = std::atoi(line.c_str() + 6);
        if (line.rfind("Page size:", 0) == 0)
            sized = std::sscanf(line.c_str() + 10, " %lf x %lf", &info.width, &info.height) == 2;
    }
    // Both the size and a positive page count must have been read; output without either fails.
    return sized && info.pages > 0;
}

bool RenderRegion(const fs::path& pdf, int dpi, int x, int y, int w, int h, Region& out) {
    const std::string ppm = Capture("pdftoppm -f 1 -l 1 -r " + std::to_string(dpi) + " -x " + std::to_string(x) +
                                    " -y " + std::to_string(y) + " -W " + std::to_string(w) + " -H " +
                                    std::to_string(h) + " " + Quoted(pdf));
    // A binary PPM: "P6", width, height, 255, one whitespace byte, then the pixels.
    std::istringstream header(ppm);
    std::string magic;
    int maxValue = 0;
    if (!(header >> magic >> out.width >> out.height >> maxValue) || magic != "P6" || maxValue != 255) return false;
    // tellg stands just after the max value. The +1 skips the one whitespace byte, since pixel
    // bytes may themselves look like whitespace and must not be read with >>.
    const size_t start = size_t(header.tellg()) + 1;
    const size_t bytes = size_t(out.width) * size_t(out.height) * 3;
    // Output shorter than the header promises is refused rather than read past its end.
    if (ppm.size() < start + bytes) return false;
    out.rgb.assign(ppm.begin() + long(start), ppm.begin() + long(start + bytes));
    return true;
}

Rgb Region::At(int x, int y) const {
    // Rows run top to bottom at width * 3 bytes each, in r, g, b order. Nothing checks x and y
    // against the size.
    const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

}  // namespace printtest
