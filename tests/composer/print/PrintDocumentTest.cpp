// The document sender against the real daemon: a document that breaks off half-way is
// cancelled, so the printer's queue keeps no broken job.
#include <cups/cups.h>

#include <QBuffer>
#include <QImage>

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

TEST(PrintDocument, DocumentBrokenOffHalfWayIsCancelled) {
    REQUIRE_CUPS();
    cupstest::TestQueue queue("Doc");
    ASSERT_TRUE(queue.ok());
    const std::vector<uint8_t> jpeg = SmallJpeg();
    const auto halfThenFail = [&](http_t* http) {
        cupsWriteRequestData(http, reinterpret_cast<const char*>(jpeg.data()), jpeg.size() / 2);
        return false;
    };
    const composer::SentDocument sent =
        composer::SendDocument(queue.name(), "PrintBitmap", {{"media", "Custom.100x150mm"}}, "image/jpeg", halfThenFail);
    EXPECT_FALSE(sent.ok);
    ASSERT_GT(sent.jobId, 0) << "the job was made before the document failed";
    EXPECT_EQ(WaitForJobEnd(sent.jobId, std::chrono::seconds(30)), IPP_JSTATE_CANCELED);
    EXPECT_TRUE(JobIds(queue.name(), CUPS_WHICHJOBS_ACTIVE).empty());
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
