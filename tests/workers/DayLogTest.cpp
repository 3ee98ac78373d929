#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/Bounded.h"
#include "support/TempDir.h"
#include "workers/DayLog.h"

using testsupport::ReadFile;
using testsupport::TempDir;

TEST(DayLogTest, LinesAreAppendedWithCrLfToTheFileOfTheDay) {
    TempDir tmp;
    std::filesystem::create_directories(tmp.path() / "Info");
    const DayLog log(tmp.str(), "PicSave.txt");
    // 5 March 2024, noon local time.
    std::tm day{};
    day.tm_year = 124, day.tm_mon = 2, day.tm_mday = 5, day.tm_hour = 12, day.tm_isdst = -1;
    EXPECT_EQ(log.FileName(std::mktime(&day)), tmp.str() + "/Info/2024-03-05PicSave.txt");
    EXPECT_EQ(DayLog(tmp.str() + "/", "PicPrint.txt").FileName(std::mktime(&day)),
              tmp.str() + "/Info/2024-03-05PicPrint.txt");

    const std::string file = log.FileName(std::time(nullptr));
    EXPECT_FALSE(std::filesystem::exists(file));
    log.WriteLog("1-Ekkolane Config End");  // the first line creates the file
    log.WriteLog("");                       // an empty text is just the line end
    log.WriteLog("    -0-");
    EXPECT_EQ(ReadFile(file), "1-Ekkolane Config End\r\n\r\n    -0-\r\n");
}

// A text of several lines (a failed job's text) keeps every line ended by CR LF.
TEST(DayLogTest, ATextOfSeveralLinesIsWrittenWithCrLfAfterEachLine) {
    TempDir tmp;
    std::filesystem::create_directories(tmp.path() / "Info");
    const DayLog log(tmp.str(), "PicSave.txt");
    log.WriteLog("first\nsecond");
    log.WriteLog("third\r\nfourth\n");
    EXPECT_EQ(ReadFile(log.FileName(std::time(nullptr))), "first\r\nsecond\r\nthird\r\nfourth\r\n\r\n");
}

TEST(DayLogTest, AMissingInfoFolderLosesTheLinesSilently) {
    TempDir tmp;
    const DayLog log(tmp.str(), "PicSave.txt");
    log.WriteLog("lost");
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "Info"));
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
    DayLog("", "PicSave.txt").WriteLog("nowhere");  // no data folder: nothing, no failure
}

// A log file that is no regular file (a FIFO nobody reads) loses the line instead of holding
// the job.
TEST(DayLogTest, ALogThatIsNoRegularFileLosesTheLine) {
    TempDir tmp;
    std::filesystem::create_directories(tmp.path() / "Info");
    const DayLog log(tmp.str(), "PicSave.txt");
    ASSERT_TRUE(testsupport::MakeFifo(log.FileName(std::time(nullptr))));
    EXPECT_TRUE(testsupport::ReturnsWithin(std::chrono::seconds(60), [&] { log.WriteLog("lost"); }));
}

TEST(DayLogTest, JobHeaderIsTheDateAndTimeAnd29EqualsSigns) {
    const std::string header = DayLog::JobHeader(std::time(nullptr));
    EXPECT_TRUE(std::regex_match(header, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}={29})"))) << header;
}
