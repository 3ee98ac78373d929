#pragma once
// Shared by the printer tests: the local CUPS daemon with the queue "QuorvelPDF" that
// scripts/start-cups adds, and short-lived queues of a test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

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

// A PDF queue of the test's own, so that disabling it or holding jobs disturbs no one else;
// removed with its jobs at the end.
class TestQueue {
public:
    explicit TestQueue(const std::string& tag)
        : name_("QuorvelTest" + tag + std::to_string(::getpid())) {
        ok_ = Run("lpadmin -p '" + name_ + "' -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd");
    }
    ~TestQueue() {
        Run("cancel -a '" + name_ + "'");
        Run("lpadmin -x '" + name_ + "'");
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

private:
    std::string name_;
    bool ok_ = false;
};

}  // namespace cupstest
