#include "PrintTestSupport.h"

#include <cups/cups.h>
#include <pwd.h>

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace printtest {
namespace {

namespace fs = std::filesystem;

// The output of a command line; "" when it fails.
std::string Capture(const std::string& command) {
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
    for (char c : path.string()) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

std::string HomeOf(const char* user) {
    const passwd* pw = user ? getpwnam(user) : nullptr;
    return pw && pw->pw_dir ? pw->pw_dir : "";
}

// cups-pdf's setting `key` in its configuration, or fallback.
std::string CupsPdfSetting(const std::string& key, const std::string& fallback) {
    std::ifstream conf("/etc/cups/cups-pdf.conf");
    std::string line, value = fallback;
    while (std::getline(conf, line)) {
        std::istringstream words(line);
        std::string name, rest;
        if (words >> name && name == key && std::getline(words >> std::ws, rest)) value = rest;
    }
    return value;
}

std::string Expand(std::string text, const std::string& name, const std::string& value) {
    for (size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, name.size(), value);
    return text;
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
            const Rgb c = x < w / 2 ? left : right;
            image.setPixel(x, y, qRgb(c.r, c.g, c.b));
        }
    const std::string file = dir.file(name);
    EXPECT_TRUE(image.save(QString::fromStdString(file), "png")) << file;
    return file;
}

std::vector<int> JobIds(const std::string& queue, int which) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, which);
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) ids.push_back(jobs[i].id);
    cupsFreeJobs(count < 0 ? 0 : count, jobs);
    return ids;
}

std::map<std::string, std::string> JobAttributes(int jobId) {
    char uri[HTTP_MAX_URI] = {};
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d", jobId);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    std::unique_ptr<ipp_t, void (*)(ipp_t*)> answer(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"), ippDelete);
    std::map<std::string, std::string> attributes;
    for (ipp_attribute_t* a = answer ? ippFirstAttribute(answer.get()) : nullptr; a; a = ippNextAttribute(answer.get())) {
        if (!ippGetName(a)) continue;
        char text[1024] = {};
        ippAttributeString(a, text, sizeof text);
        attributes[ippGetName(a)] = text;
    }
    return attributes;
}

int WaitForJobEnd(int jobId, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        const auto attributes = JobAttributes(jobId);
        const auto state = attributes.find("job-state");
        if (state != attributes.end()) {
            if (state->second == "completed") return IPP_JSTATE_COMPLETED;
            if (state->second == "canceled") return IPP_JSTATE_CANCELED;
            if (state->second == "aborted") return IPP_JSTATE_ABORTED;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return 0;
}

std::vector<fs::path> CupsPdfFolders() {
    const std::string user = cupsUser();
    const std::string out = Expand(Expand(CupsPdfSetting("Out", "/var/spool/cups-pdf/${USER}"), "${HOME}", HomeOf(user.c_str())),
                                   "${USER}", user);
    return {fs::path(out), fs::path(CupsPdfSetting("AnonDirName", "/var/spool/cups-pdf/ANONYMOUS"))};
}

std::vector<fs::path> PdfsWrittenSince(fs::file_time_type since) {
    std::vector<fs::path> found;
    for (const fs::path& folder : CupsPdfFolders()) {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code ignored;
            if (it->path().extension() == ".pdf" && fs::last_write_time(it->path(), ignored) >= since)
                found.push_back(it->path());
        }
    }
    return found;
}

bool ReadPdfInfo(const fs::path& pdf, PdfInfo& info) {
    std::istringstream lines(Capture("pdfinfo " + Quoted(pdf)));
    std::string line;
    bool sized = false;
    while (std::getline(lines, line)) {
        if (line.rfind("Pages:", 0) == 0) info.pages = std::atoi(line.c_str() + 6);
        if (line.rfind("Page size:", 0) == 0)
            sized = std::sscanf(line.c_str() + 10, " %lf x %lf", &info.width, &info.height) == 2;
    }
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
    const size_t start = size_t(header.tellg()) + 1;
    const size_t bytes = size_t(out.width) * size_t(out.height) * 3;
    if (ppm.size() < start + bytes) return false;
    out.rgb.assign(ppm.begin() + long(start), ppm.begin() + long(start + bytes));
    return true;
}

Rgb Region::At(int x, int y) const {
    const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

}  // namespace printtest
