// The document sender against the real daemon: a document that breaks off half-way, by a
// failed write or by the end of its sender, leaves no job in the printer's queue.
#include <cups/cups.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <cerrno>
#include <filesystem>

#include "PrintTestSupport.h"
#include "composer/PrintDocument.h"
#include "platform/printing/CupsTestSupport.h"

namespace {

using namespace printtest;

std::vector<uint8_t> SmallJpeg() {
    QImage image(60, 40, QImage::Format_RGB888);
    image.fill(QColor(30, 120, 60));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpg");
    const QByteArray bytes = buffer.data();
    return {bytes.begin(), bytes.end()};
}

// Sends half of a document to the queue, then fails the write (how "fail") or ends the
// process at once (how "die").
int SendHalf(const std::string& queue, const std::string& how) {
    const std::vector<uint8_t> jpeg = SmallJpeg();
    const auto half = [&](http_t* http) {
        cupsWriteRequestData(http, reinterpret_cast<const char*>(jpeg.data()), jpeg.size() / 2);
        if (how == "die") ::raise(SIGKILL);
        return false;
    };
    const composer::SentDocument sent =
        composer::SendDocument(queue, "PrintBitmap", {{"media", "Custom.100x150mm"}}, "image/jpeg", half);
    return !sent.ok && sent.jobId == 0 ? 0 : 1;
}

// The same in a new start of this program; its wait status.
int SendHalfInChild(const std::string& queue, const std::string& how) {
    std::error_code ec;
    std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    std::string child = "--child", q = queue, h = how;
    char* argv[] = {self.data(), child.data(), q.data(), h.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

TEST(PrintDocument, DocumentBrokenOffHalfWayMakesNoJob) {
    REQUIRE_CUPS();
    cupstest::TestQueue queue("Doc");
    ASSERT_TRUE(queue.ok());
    EXPECT_EQ(SendHalf(queue.name(), "fail"), 0);
    const int status = SendHalfInChild(queue.name(), "die");
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_TRUE(JobIds(queue.name(), CUPS_WHICHJOBS_ALL).empty());
}

TEST(PrintDocument, WholeDocumentPrintsAsOneJob) {
    REQUIRE_CUPS();
    cupstest::TestQueue queue("DocOk");
    ASSERT_TRUE(queue.ok());
    const std::vector<uint8_t> jpeg = SmallJpeg();
    const composer::SentDocument sent = composer::SendDocument(
        queue.name(), "PrintBitmap", {{"media", "Custom.100x150mm"}}, "image/jpeg", composer::BytesWriter(jpeg));
    ASSERT_TRUE(sent.ok);
    EXPECT_EQ(JobAttributes(sent.jobId).at("job-name"), "PrintBitmap");
    EXPECT_EQ(WaitForJobEnd(sent.jobId, std::chrono::seconds(90)), IPP_JSTATE_COMPLETED);
    EXPECT_EQ(JobIds(queue.name(), CUPS_WHICHJOBS_ALL).size(), 1u);
}

TEST(PrintDocument, NoJobForAnUnknownPrinter) {
    REQUIRE_CUPS();
    const std::vector<uint8_t> jpeg = SmallJpeg();
    const composer::SentDocument sent =
        composer::SendDocument("QuorvelNoSuchPrinter", "PrintBitmap", {}, "image/jpeg", composer::BytesWriter(jpeg));
    EXPECT_FALSE(sent.ok);
    EXPECT_EQ(sent.jobId, 0);
}

}  // namespace

int PrintDocumentChild(int argc, char** argv) { return argc == 4 ? SendHalf(argv[2], argv[3]) : 2; }
