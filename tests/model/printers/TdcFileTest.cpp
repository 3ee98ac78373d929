/*
 * Checks mdlDevMode's settings files and header reader. WriteBytesToFile stores a block behind a
 * four-byte count, and ReadBytesFromFile returns it or refuses a damaged file, a missing path, a
 * folder or a FIFO, leaving the output empty with an error text. A failed write under a lowered
 * file size limit must leave the previous file and no extra entry. TdcFilePath places files under
 * the data home, and GetDevModeInfo reads paper size and resolution from blocks encoded from CUPS
 * options or from raw bytes.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "model/mdlDevMode.h"
#include "platform/printing/PrinterSettingsBlock.h"
#include "support/Bounded.h"
#include "support/TempDir.h"

using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes Pattern(std::size_t n) {
    Bytes b(n);
    // Values wrap modulo 256: index 0 gives 1, index 1 gives 8, index 37 gives 260, stored as 4.
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return b;
}

// A file body of the given head bytes, standing in the count field, followed by tail filler bytes.
std::string Raw(std::initializer_list<int> head, std::size_t tail) {
    std::string s;
    for (int c : head) s.push_back(static_cast<char>(c));
    return s + std::string(tail, 'x');
}

// Limits the size of files this process may write, for the life of the object.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
        rlimit lower = old_;
        // Only the soft limit is lowered; the hard limit stays as read.
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        // The limit is restored before the handler, so no write can meet the lowered limit while
        // SIGXFSZ has its default action again.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int);
};

}  // namespace

TEST(TdcFile, ThousandBytesMakeA1004ByteFileThatReadsBack) {
    testsupport::TempDir dir;
    const std::string path = dir.file("7.Tdc");
    const Bytes block = Pattern(1000);
    ASSERT_TRUE(mdlDevMode::WriteBytesToFile(path, block));
    const std::string raw = testsupport::ReadFile(path);
    // The file is the block plus a four-byte count ahead of it.
    ASSERT_EQ(raw.size(), 1004u);
    EXPECT_EQ(raw.substr(0, 4), std::string("\xe8\x03\x00\x00", 4));
    Bytes back;
    ASSERT_TRUE(mdlDevMode::ReadBytesFromFile(path, back));
    EXPECT_EQ(back, block);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
}

TEST(TdcFile, DamagedFilesAreRefused) {
    testsupport::TempDir dir;
    const std::pair<const char*, std::string> cases[] = {
        {"count 0", Raw({0, 0, 0, 0}, 0)},
        {"count 0 with bytes", Raw({0, 0, 0, 0}, 10)},
        {"negative count", Raw({0xff, 0xff, 0xff, 0xff}, 10)},
        {"shorter than its count", Raw({0xe8, 0x03, 0, 0}, 999)},
        {"longer than its count", Raw({0x0a, 0, 0, 0}, 11)},
        {"huge count", Raw({0xff, 0xff, 0xff, 0x7f}, 16)},
        {"shorter than a count", Raw({0x01, 0}, 0)},
        {"empty", ""},
    };
    for (const auto& [what, content] : cases) {
        // Each case overwrites the same file.
        const std::string path = dir.file("d.Tdc");
        ASSERT_TRUE(testsupport::WriteFile(path, content));
        // Seeded non-empty so the check shows that a refused read clears the output.
        Bytes back{1, 2, 3};
        std::string error;
        EXPECT_FALSE(mdlDevMode::ReadBytesFromFile(path, back, &error)) << what;
        EXPECT_TRUE(back.empty()) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
    Bytes back;
    EXPECT_FALSE(mdlDevMode::ReadBytesFromFile(dir.file("missing.Tdc"), back));
    EXPECT_FALSE(mdlDevMode::ReadBytesFromFile(dir.str(), back));  // a folder
    const std::string fifo = dir.file("fifo.Tdc");  // refused before a read could wait on it
    ASSERT_TRUE(testsupport::MakeFifo(fifo));
    bool read = true;
    // The 60-second bound turns a read blocked on the FIFO into a failed test instead of a hang.
    ASSERT_TRUE(testsupport::ReturnsWithin(std::chrono::seconds(60),
                                           [&] { read = mdlDevMode::ReadBytesFromFile(fifo, back); }));
    EXPECT_FALSE(read);
}

TEST(TdcFile, AFailedWriteKeepsTheOldFile) {
    testsupport::TempDir dir;
    const std::string path = dir.file("3.Tdc");
    ASSERT_TRUE(mdlDevMode::WriteBytesToFile(path, Pattern(100)));
    const std::string before = testsupport::ReadFile(path);
    {
        // The 500-byte cap lies below the new 1004-byte file, while the old 104-byte file is
        // already on disk.
        FileSizeLimit limit(500);
        EXPECT_FALSE(mdlDevMode::WriteBytesToFile(path, Pattern(1000)));
    }
    // The failed write leaves the old content and no second directory entry.
    EXPECT_EQ(testsupport::ReadFile(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_FALSE(mdlDevMode::WriteBytesToFile(path, {}));  // no settings are not written
    EXPECT_EQ(testsupport::ReadFile(path), before);
    // A missing parent folder is not created, so the write fails.
    EXPECT_FALSE(mdlDevMode::WriteBytesToFile(dir.file("no/such/folder.Tdc"), Pattern(10)));
}

TEST(TdcFile, PathIsInTheDataFolder) {
    testsupport::ScopedEnv data("XDG_DATA_HOME", "/tmp/qv-data");
    // The path is the data home, then Quorvel/DeviceP, then the number with .Tdc.
    EXPECT_EQ(mdlDevMode::TdcFilePath(12), "/tmp/qv-data/Quorvel/DeviceP/12.Tdc");
}

TEST(DevModeInfo, PaperAndResolution) {
    struct Case {
        printing::CupsOptions options;
        float width, length;
        std::int16_t x, y;
    };
    // 4x6in media reads as 1016 by 1524, ten times its millimetres; without media both sizes are
    // 0; an x-by-y resolution fills each axis on its own; print-quality 3 gives kQualityDraft on
    // both axes.
    const Case cases[] = {
        {{{"media", "na_index-4x6_4x6in"}, {"printer-resolution", "300dpi"}}, 1016, 1524, 300, 300},
        {{{"printer-resolution", "600x1200dpi"}}, 0, 0, 600, 1200},
        {{{"print-quality", "3"}}, 0, 0, printing::kQualityDraft, printing::kQualityDraft},
    };
    for (const auto& c : cases) {
        printing::PrinterSettings s;
        s.options = c.options;
        printing::UpdateHeaderFromOptions(s);
        // Start values the call must overwrite, so each match shows the value came from the block.
        float w = -1, l = -1;
        std::int16_t x = -9, y = -9;
        EXPECT_TRUE(mdlDevMode::GetDevModeInfo(printing::EncodeSettings(s), w, l, x, y));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(l, c.length);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST(DevModeInfo, ReadsTheHeaderOfAnyBlockAndRefusesAShortOne) {
    Bytes block(124, 0);
    block[58] = 0x58, block[59] = 0x02;  // horizontal 600, vertical 0
    float w = 1, l = 1;
    std::int16_t x = 0, y = 0;
    // A block of 124 zero bytes is still read as a header, and a vertical resolution of 0 is
    // reported as the horizontal one.
    EXPECT_TRUE(mdlDevMode::GetDevModeInfo(block, w, l, x, y));
    EXPECT_EQ(x, 600);
    EXPECT_EQ(y, 600);
    // One byte short is refused, and the outputs are cleared, as x going from 600 to 0 shows.
    EXPECT_FALSE(mdlDevMode::GetDevModeInfo(Bytes(123, 0xff), w, l, x, y));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(x, 0);
}
