#pragma once
// Shared by the printer tests: the local CUPS daemon with the queue "QuorvelPDF" that
// scripts/start-cups adds, short-lived queues of a test's own, and the jobs and PDF files of
// those queues. A test finds its output by its own job id, never by time, title or size:
// every engineer's tests print to the same daemon and the same cups-pdf folder.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/printing/CupsPrinterService.h"
#include "support/TempDir.h"

namespace cupstest {

inline const std::string kPdfQueue = "QuorvelPDF";

// Runs a command line of fixed, quoted parts; true when it ends with status 0.
inline bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// True when the daemon answers and knows QuorvelPDF.
inline bool PdfQueueReady() {
    return printing::CupsPrinterService().QueryStatus(kPdfQueue).state >= 0;
}

// Skips the test without a daemon, except in CI where the daemon is part of the test setup.
#define REQUIRE_CUPS()                                                                                     \
    do {                                                                                                   \
        if (!cupstest::PdfQueueReady()) {                                                                  \
            if (testsupport::InCi()) FAIL() << "CUPS with the queue QuorvelPDF is needed in CI";           \
            GTEST_SKIP() << "No CUPS daemon with the queue QuorvelPDF answers (run scripts/start-cups)";   \
        }                                                                                                  \
    } while (0)

// Runs fn with a private CUPS client configuration: the user's saved printer defaults
// (lpoptions) go to a temporary folder, never to the real user's or the system's file.
// libcups reads HOME and CUPS_SERVERROOT once per thread, so fn runs on a new thread.
inline void WithPrivateCupsConfig(const std::function<void()>& fn) {
    testsupport::TempDir home, serverRoot;
    testsupport::ScopedEnv h("HOME", home.str());
    testsupport::ScopedEnv s("CUPS_SERVERROOT", serverRoot.str());
    std::thread(fn).join();
}

// Job ids of a queue; which is CUPS_WHICHJOBS_ALL or CUPS_WHICHJOBS_ACTIVE.
inline std::vector<int> JobIds(const std::string& queue, int which) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, which);
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) ids.push_back(jobs[i].id);
    cupsFreeJobs(count < 0 ? 0 : count, jobs);
    return ids;
}

// Every attribute of a job, as text (a multi-valued one joined by commas).
inline std::map<std::string, std::string> JobAttributes(int jobId) {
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

// Waits until the job has ended; its final IPP job-state, or 0 when it did not end in time.
inline int WaitForJobEnd(int jobId, std::chrono::seconds limit = std::chrono::seconds(120)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        const auto attributes = JobAttributes(jobId);
        const auto state = attributes.find("job-state");
        if (state != attributes.end()) {
            if (state->second == "completed") return IPP_JSTATE_COMPLETED;
            if (state->second == "canceled") return IPP_JSTATE_CANCELED;
            if (state->second == "aborted") return IPP_JSTATE_ABORTED;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

// Folders where cups-pdf writes the jobs of this user: its "Out" setting with ${HOME} and
// ${USER} filled in, and its folder for anonymous jobs.
inline std::vector<std::filesystem::path> CupsPdfFolders() {
    auto setting = [](const std::string& key, std::string value) {
        std::ifstream conf("/etc/cups/cups-pdf.conf");
        for (std::string line; std::getline(conf, line);) {
            std::istringstream words(line);
            std::string name, rest;
            if (words >> name && name == key && std::getline(words >> std::ws, rest)) value = rest;
        }
        return value;
    };
    const std::string user = cupsUser();
    const passwd* pw = ::getpwnam(user.c_str());
    const std::string home = pw && pw->pw_dir ? pw->pw_dir : "";
    std::string out = setting("Out", "/var/spool/cups-pdf/${USER}");
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"${HOME}", home}, {"${USER}", user}})
        for (std::size_t at; (at = out.find(name)) != std::string::npos;) out.replace(at, name.size(), value);
    return {out, setting("AnonDirName", "/var/spool/cups-pdf/ANONYMOUS")};
}

// The PDF that cups-pdf wrote for the job of a test queue (which names every file
// "<title>-job_<id>.pdf"); empty when there is none.
inline std::filesystem::path PdfOfJob(int jobId) {
    const std::string suffix = "-job_" + std::to_string(jobId) + ".pdf";
    for (const std::filesystem::path& folder : CupsPdfFolders()) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename().string().ends_with(suffix)) return it->path();
    }
    return {};
}

// A PDF queue of the test's own, so that its jobs are the test's alone and disabling it or
// holding jobs disturbs no one else. Its files carry the job id ("-job_<id>.pdf"). Removed
// with its jobs and their files at the end.
class TestQueue {
public:
    explicit TestQueue(const std::string& tag)
        : name_("QuorvelTest" + tag + std::to_string(::getpid())) {
        ok_ = Run("lpadmin -p '" + name_ + "' -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -o Label=2");
    }
    ~TestQueue() {
        const std::vector<int> jobs = JobIds(name_, CUPS_WHICHJOBS_ALL);
        Run("cancel -a '" + name_ + "'");
        Run("lpadmin -x '" + name_ + "'");
        for (int id : jobs) {
            std::error_code ec;
            if (const auto pdf = PdfOfJob(id); !pdf.empty()) std::filesystem::remove(pdf, ec);
        }
    }
    TestQueue(const TestQueue&) = delete;
    TestQueue& operator=(const TestQueue&) = delete;

    bool ok() const { return ok_; }
    const std::string& name() const { return name_; }

    // Submits a small job that stays held in the queue.
    bool SubmitHeldJob(const testsupport::TempDir& dir) const {
        const std::string file = dir.file("held.txt");
        return testsupport::WriteFile(file, "held\n") && Run("lp -d '" + name_ + "' -H hold '" + file + "'");
    }

    // The queue's only job, once it has been made; 0 when there is none or more than one.
    int OnlyJob() const {
        const std::vector<int> jobs = JobIds(name_, CUPS_WHICHJOBS_ALL);
        return jobs.size() == 1 ? jobs.front() : 0;
    }

private:
    std::string name_;
    bool ok_ = false;
};

}  // namespace cupstest
