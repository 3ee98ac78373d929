#pragma once
// What the CUPS PDF queue printed: cups-pdf writes each job of this user as a PDF file.
#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tools/TestDatabase.h"

namespace jobfixture {

// Where cups-pdf writes this user's jobs: its "Out" setting with ${HOME} and ${USER} filled in.
inline std::filesystem::path CupsPdfFolder() {
    const passwd* pw = ::getpwuid(::getuid());
    const std::string home = pw && pw->pw_dir ? pw->pw_dir : "", user = pw && pw->pw_name ? pw->pw_name : "";
    std::string out = "/var/spool/cups-pdf/${USER}";
    std::istringstream conf(testsupport::ReadFile("/etc/cups/cups-pdf.conf"));
    for (std::string line; std::getline(conf, line);)
        if (line.rfind("Out ", 0) == 0) out = line.substr(4);
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"${HOME}", home}, {"${USER}", user}})
        for (std::size_t at; (at = out.find(name)) != std::string::npos;) out.replace(at, name.size(), value);
    return out;
}

// PDF files that cups-pdf wrote for this user since `since`, with a page of about w x h points.
inline std::vector<std::filesystem::path> PdfsSince(std::filesystem::file_time_type since, double w, double h) {
    namespace fs = std::filesystem;
    std::vector<fs::path> found;
    for (const fs::path& folder : {CupsPdfFolder(), fs::path("/var/spool/cups-pdf/ANONYMOUS")}) {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code ignored;
            if (it->path().extension() != ".pdf" || fs::last_write_time(it->path(), ignored) < since) continue;
            const auto info = testdb::RunProgram("/usr/bin/pdfinfo", {it->path().string()});
            double pw = 0, ph = 0;
            const auto at = info.out.find("Page size:");
            if (at != std::string::npos && std::sscanf(info.out.c_str() + at + 10, " %lf x %lf", &pw, &ph) == 2 &&
                std::abs(pw - w) < 3 && std::abs(ph - h) < 3)
                found.push_back(it->path());
        }
    }
    return found;
}

// The number of pages of a PDF file, as pdfinfo reads it; 0 when it cannot.
inline int PdfPages(const std::filesystem::path& pdf) {
    const auto info = testdb::RunProgram("/usr/bin/pdfinfo", {pdf.string()});
    const auto at = info.out.find("Pages:");
    int pages = 0;
    if (at == std::string::npos || std::sscanf(info.out.c_str() + at + 6, " %d", &pages) != 1) return 0;
    return pages;
}

}  // namespace jobfixture
