/*
 * Tests the private picture-info file that clsPrivateCfg keeps, made of CRLF sections numbered in
 * brackets, each holding FileName, RealWidth, RealHeight, CopyNum, DPI and VerInfo. Each test
 * writes or reads the file under a fresh temporary cache folder and calls Config to point the
 * object at it. It then uses BuildPicsInfo, WritePicsInfo, ReadPicsInfo and HaveTheShortFileName
 * against the held records. Changes stay in memory until Flush, a new Config or the object's
 * destruction writes them, so the file is checked only after one of those. Further cases cover
 * damaged input, forged lines, links, pipes and a writer killed mid-rewrite.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/TempDir.h"
#include "workbench/clsPrivateCfg.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

class PrivateCfg : public ::testing::Test {
protected:
    // Creates the cache folder first so each test can write PicInfo.ini straight into it.
    void SetUp() override { fs::create_directory(cache()); }
    std::string cache() const { return dir_.file("@P$%#"); }
    std::string ini() const { return cache() + "/PicInfo.ini"; }

    // Each test gets its own temporary directory, so no records carry over between tests.
    testsupport::TempDir dir_;
};

// Builds the exact text of one section: the bracketed number and six key lines in the order the
// class writes them, seven CRLF-ended lines in all.
std::string Record(int num, const std::string& name, const std::string& w, const std::string& h,
                   const std::string& copies, const std::string& dpi, const std::string& stamp) {
    return "[" + std::to_string(num) + "]\r\nFileName=" + name + "\r\nRealWidth=" + w + "\r\nRealHeight=" + h +
           "\r\nCopyNum=" + copies + "\r\nDPI=" + dpi + "\r\nVerInfo=" + stamp + "\r\n";
}

}  // namespace

// Records are numbered 1 and 2 in call order, and a name with a space is stored as is. The file
// must not exist before Flush and must match both sections byte for byte after it.
TEST_F(PrivateCfg, NewRecordsAreSevenCrLfLinesNumberedFromOneAndWrittenOnce) {
    {
        clsPrivateCfg cfg;
        cfg.Config(ini());
        EXPECT_FALSE(cfg.HaveTheShortFileName("a.jpg"));
        EXPECT_EQ(cfg.ReadPicsInfo("a.jpg", "CopyNum"), "");
        cfg.BuildPicsInfo("a.jpg", "4000", "3000", "0", "300", "2010-10-18 09:38:0412345");
        cfg.BuildPicsInfo("b c.png", "10", "20", "0", "0", "2010-10-18 09:38:0499");
        EXPECT_TRUE(cfg.HaveTheShortFileName("b c.png"));
        EXPECT_EQ(cfg.ReadPicsInfo("a.jpg", "RealHeight"), "3000");
        EXPECT_FALSE(fs::exists(ini())) << "written at Flush, not per value";
        EXPECT_TRUE(cfg.Flush());
    }
    EXPECT_EQ(ReadFile(ini()), Record(1, "a.jpg", "4000", "3000", "0", "300", "2010-10-18 09:38:0412345") +
                                   Record(2, "b c.png", "10", "20", "0", "0", "2010-10-18 09:38:0499"));
}

// With five records on disk, rebuilding p3 replaces its values in place as section 3, and a new
// picture becomes 6. The CopyNum write on p2 touches only that one line.
TEST_F(PrivateCfg, RebuildAndValueWritesChangeOnlyTheirLines) {
    std::string text;
    for (int i = 1; i <= 5; ++i)
        text += Record(i, "p" + std::to_string(i) + ".jpg", "1", "2", "0", "72", "s" + std::to_string(i));
    ASSERT_TRUE(WriteFile(ini(), text));

    clsPrivateCfg cfg;
    cfg.Config(ini());
    cfg.BuildPicsInfo("p3.jpg", "11", "22", "0", "300", "t3");
    cfg.BuildPicsInfo("p6.jpg", "6", "6", "0", "96", "s6");
    EXPECT_TRUE(cfg.WritePicsInfo("p2.jpg", "CopyNum", "3"));
    // A write for a picture with no record fails rather than creating one.
    EXPECT_FALSE(cfg.WritePicsInfo("nope.jpg", "CopyNum", "3"));
    cfg.Config(ini());  // a new Config writes what is pending and reads the file back

    std::string expected;
    expected += Record(1, "p1.jpg", "1", "2", "0", "72", "s1");
    expected += Record(2, "p2.jpg", "1", "2", "3", "72", "s2");
    expected += Record(3, "p3.jpg", "11", "22", "0", "300", "t3");
    expected += Record(4, "p4.jpg", "1", "2", "0", "72", "s4");
    expected += Record(5, "p5.jpg", "1", "2", "0", "72", "s5");
    expected += Record(6, "p6.jpg", "6", "6", "0", "96", "s6");
    EXPECT_EQ(ReadFile(ini()), expected);
    // Key lookup ignores case, so copynum finds the CopyNum line.
    EXPECT_EQ(cfg.ReadPicsInfo("p2.jpg", "copynum"), "3");
}

// With 9 then 4 on disk, c.jpg gets [10], the highest plus one, not the last plus one.
TEST_F(PrivateCfg, ANewRecordIsNumberedAboveTheHighestSoNoTwoShareASection) {
    // The last record has 4 while an earlier one has 9.
    ASSERT_TRUE(WriteFile(ini(), Record(9, "a.jpg", "1", "1", "2", "72", "x") + Record(4, "b.jpg", "1", "1", "0", "72", "y")));
    {
        clsPrivateCfg cfg;
        cfg.Config(ini());
        // There is no Flush here; leaving the block destroys cfg, which writes the pending record.
        cfg.BuildPicsInfo("c.jpg", "5", "5", "0", "72", "z");
    }
    clsPrivateCfg cfg;
    cfg.Config(ini());
    EXPECT_NE(ReadFile(ini()).find("[10]\r\nFileName=c.jpg\r\n"), std::string::npos);
    // Each picture reads its own record.
    EXPECT_EQ(cfg.ReadPicsInfo("a.jpg", "CopyNum"), "2");
    EXPECT_EQ(cfg.ReadPicsInfo("b.jpg", "CopyNum"), "0");
    EXPECT_EQ(cfg.ReadPicsInfo("c.jpg", "RealWidth"), "5");
}

TEST_F(PrivateCfg, LookUpsTakeTheFirstRecordOfANameAndCompareCase) {
    ASSERT_TRUE(WriteFile(ini(), Record(1, "IMG_1.JPG", "1", "1", "1", "72", "x") +
                                     Record(2, "img_1.jpg", "2", "2", "2", "72", "y") +
                                     Record(3, "IMG_1.JPG", "3", "3", "3", "72", "z") +
                                     Record(4, "", "4", "4", "4", "72", "w")));
    clsPrivateCfg cfg;
    cfg.Config(ini());
    EXPECT_EQ(cfg.ReadPicsInfo("IMG_1.JPG", "CopyNum"), "1");
    EXPECT_EQ(cfg.ReadPicsInfo("img_1.jpg", "CopyNum"), "2");
    EXPECT_EQ(cfg.ReadPicsInfo("", "CopyNum"), "4");  // "FileName=" with nothing is the empty name
    EXPECT_TRUE(cfg.WritePicsInfo("IMG_1.JPG", "CopyNum", "7"));
    ASSERT_TRUE(cfg.Flush());
    EXPECT_NE(ReadFile(ini()).find("[1]\r\nFileName=IMG_1.JPG\r\nRealWidth=1\r\nRealHeight=1\r\nCopyNum=7\r\n"),
              std::string::npos);
    EXPECT_NE(ReadFile(ini()).find("[3]\r\nFileName=IMG_1.JPG\r\nRealWidth=3\r\nRealHeight=3\r\nCopyNum=3\r\n"),
              std::string::npos);
}

// Between [1] and [3] sit [2] short by four keys, an empty line, and [zz] with no number. Each
// section is read on its own, so missing keys read as empty and c.jpg's values still come from
// [3].
TEST_F(PrivateCfg, ADamagedRecordDoesNotShiftTheOnesAfterIt) {
    const std::string text = Record(1, "a.jpg", "1", "1", "1", "72", "x") +
                             "[2]\r\nFileName=short.jpg\r\nRealWidth=5\r\n" +  // four lines missing
                             "\r\n" +                                         // an empty line
                             "[zz]\r\nFileName=noname.jpg\r\n" +              // no number
                             Record(3, "c.jpg", "3", "3", "3", "300", "z");
    ASSERT_TRUE(WriteFile(ini(), text));
    clsPrivateCfg cfg;
    cfg.Config(ini());
    EXPECT_EQ(cfg.ReadPicsInfo("short.jpg", "RealWidth"), "5");
    EXPECT_EQ(cfg.ReadPicsInfo("short.jpg", "CopyNum"), "");
    // A section whose header is not a number is not a record, so its name is not found.
    EXPECT_FALSE(cfg.HaveTheShortFileName("noname.jpg"));
    EXPECT_EQ(cfg.ReadPicsInfo("c.jpg", "DPI"), "300");
    EXPECT_EQ(cfg.ReadPicsInfo("c.jpg", "CopyNum"), "3");

    // A value missing from a short record is added inside its own section.
    EXPECT_TRUE(cfg.WritePicsInfo("short.jpg", "CopyNum", "2"));
    ASSERT_TRUE(cfg.Flush());
    cfg.Config(ini());
    EXPECT_EQ(cfg.ReadPicsInfo("short.jpg", "CopyNum"), "2");
    EXPECT_EQ(cfg.ReadPicsInfo("c.jpg", "CopyNum"), "3");
    // CopyNum=2 lands right after RealWidth=5, before the empty line and [zz], so the damaged part
    // keeps its place.
    EXPECT_NE(ReadFile(ini()).find("[2]\r\nFileName=short.jpg\r\nRealWidth=5\r\nCopyNum=2\r\n\r\n[zz]"), std::string::npos);
}

// Names with CR, LF or NUL, values that are not valid UTF-8, and keys containing '=' could add or
// split lines. Every such call is refused, and the flushed file stays byte for byte as before.
TEST_F(PrivateCfg, NamesAndValuesThatCouldForgeLinesAreNeverWritten) {
    ASSERT_TRUE(WriteFile(ini(), Record(1, "a.jpg", "1", "1", "0", "72", "x")));
    const std::string before = ReadFile(ini());
    clsPrivateCfg cfg;
    cfg.Config(ini());
    for (const std::string& name : {std::string("x\r\n[1]\r\nFileName=a.jpg"), std::string("b\n.jpg"),
                                   std::string("nul\0.jpg", 8)}) {
        cfg.BuildPicsInfo(name, "1", "1", "0", "72", "y");
        EXPECT_FALSE(cfg.HaveTheShortFileName(name));
    }
    cfg.BuildPicsInfo("b.jpg", "1", "1", "0", "72", "bad\xff");  // values are UTF-8
    EXPECT_FALSE(cfg.HaveTheShortFileName("b.jpg"));
    EXPECT_FALSE(cfg.WritePicsInfo("a.jpg", "CopyNum", "1\r\n[9]"));
    EXPECT_FALSE(cfg.WritePicsInfo("a.jpg", "CopyNum", "1\xff"));
    EXPECT_FALSE(cfg.WritePicsInfo("a.jpg", "Copy=Num", "1"));
    ASSERT_TRUE(cfg.Flush());
    EXPECT_EQ(ReadFile(ini()), before);

    // A well-formed UTF-8 name is accepted and numbered 2, after a.jpg's 1.
    cfg.BuildPicsInfo("ok \xe5\x86\x99\xe7\x9c\x9f.jpg", "1", "1", "0", "72", "y");  // valid UTF-8 is fine
    ASSERT_TRUE(cfg.Flush());
    EXPECT_NE(ReadFile(ini()).find("[2]\r\nFileName=ok \xe5\x86\x99\xe7\x9c\x9f.jpg\r\n"), std::string::npos);
}

// A name that is not UTF-8 (a picture from an old share) is recorded as its bytes are and found
// by them again, after a new read of the file too.
TEST_F(PrivateCfg, NamesThatAreNotUtf8AreRecordedAsTheirBytes) {
    // These names are not UTF-8; unlike values, names are still accepted and kept as given.
    const std::string names[] = {"bad\xff\xfename.jpg", "half\xe4\xb8.jpg", "latin \xe9t\xe9.jpg"};
    {
        clsPrivateCfg cfg;
        cfg.Config(ini());
        for (const std::string& name : names) cfg.BuildPicsInfo(name, "3", "2", "0", "72", "v");
        // The records are written when cfg is destroyed at the block's end, numbered 1 to 3 in
        // build order.
        ASSERT_TRUE(cfg.WritePicsInfo(names[0], "CopyNum", "4"));
    }
    const std::string text = ReadFile(ini());
    EXPECT_NE(text.find("[1]\r\nFileName=bad\xff\xfename.jpg\r\nRealWidth=3\r\n"), std::string::npos);
    EXPECT_NE(text.find("[3]\r\nFileName=latin \xe9t\xe9.jpg\r\n"), std::string::npos);
    clsPrivateCfg again;
    again.Config(ini());
    for (const std::string& name : names) EXPECT_TRUE(again.HaveTheShortFileName(name)) << name;
    EXPECT_EQ(again.ReadPicsInfo(names[0], "CopyNum"), "4");
    EXPECT_EQ(again.ReadPicsInfo(names[2], "RealHeight"), "2");
    // Lookups compare stored bytes, so a different byte sequence for the first name does not
    // match.
    EXPECT_FALSE(again.HaveTheShortFileName("bad\xef\xbf\xbd\xef\xbf\xbdname.jpg"));  // not the name as shown
}

// The last line ends without CRLF. Appending must add the break first, so VerInfo=x is not joined
// with the new [2] header.
TEST_F(PrivateCfg, AppendsAfterALastLineWithoutLineBreak) {
    ASSERT_TRUE(WriteFile(ini(), "[1]\r\nFileName=a.jpg\r\nRealWidth=1\r\nRealHeight=1\r\nCopyNum=0\r\nDPI=72\r\nVerInfo=x"));
    {
        clsPrivateCfg cfg;
        cfg.Config(ini());
        cfg.BuildPicsInfo("b.jpg", "2", "2", "0", "72", "y");
    }
    EXPECT_EQ(ReadFile(ini()), Record(1, "a.jpg", "1", "1", "0", "72", "x") + Record(2, "b.jpg", "2", "2", "0", "72", "y"));
}

// Reading and a failed write create neither file nor folder, and Flush with nothing pending still
// succeeds. Pointing Config at a path under a missing folder creates nothing either.
TEST_F(PrivateCfg, ReadingAMissingFileCreatesNothing) {
    clsPrivateCfg cfg;
    cfg.Config(ini());
    EXPECT_EQ(cfg.ReadPicsInfo("a.jpg", "CopyNum"), "");
    EXPECT_FALSE(cfg.WritePicsInfo("a.jpg", "CopyNum", "1"));
    EXPECT_TRUE(cfg.Flush());
    cfg.Config(dir_.file("elsewhere/@P$%#/PicInfo.ini"));
    EXPECT_FALSE(fs::exists(ini()));
}

// Covers three cases in turn: a cache folder that is a directory link, a PicInfo.ini that links to
// another file, and a named pipe in its place.
TEST_F(PrivateCfg, NothingIsWrittenThroughALinkedCacheFolderOrFileOrIntoANonRegularFile) {
    testsupport::TempDir other;
    const std::string linked = dir_.file("linked");
    fs::create_directory_symlink(other.path(), linked);
    {
        clsPrivateCfg cfg;
        cfg.Config(linked + "/PicInfo.ini");
        cfg.BuildPicsInfo("a.jpg", "1", "1", "0", "72", "x");
        // Flush reports success even though nothing is written through the linked folder.
        EXPECT_TRUE(cfg.Flush());
    }
    EXPECT_FALSE(fs::exists(other.file("PicInfo.ini")));

    const std::string target = other.file("victim.txt");
    ASSERT_TRUE(WriteFile(target, "keep"));
    fs::create_symlink(target, ini());
    {
        clsPrivateCfg cfg;
        cfg.Config(ini());
        cfg.BuildPicsInfo("a.jpg", "1", "1", "0", "72", "x");
        // While the file is a link, a value write fails and the link's target keeps its text.
        EXPECT_FALSE(cfg.WritePicsInfo("a.jpg", "CopyNum", "3"));
        cfg.Flush();
    }
    EXPECT_EQ(ReadFile(target), "keep");
    EXPECT_TRUE(fs::is_symlink(ini()));
    fs::remove(ini());

    // A FIFO opened for reading waits for a writer, so Config must not open it that way, and Flush
    // leaves the pipe in place.
    ASSERT_EQ(::mkfifo(ini().c_str(), 0600), 0);
    clsPrivateCfg cfg;
    cfg.Config(ini());  // must not block on the pipe
    cfg.BuildPicsInfo("a.jpg", "1", "1", "0", "72", "x");
    EXPECT_TRUE(cfg.Flush());
    EXPECT_TRUE(fs::is_fifo(ini()));
}

// A 200000-byte VerInfo makes each rewrite long enough to be interrupted midway. Afterwards the
// file must be exactly one whole record, all a or all b, never a mix or a truncated one.
TEST_F(PrivateCfg, AWriterKilledAtAnyMomentLeavesAWholeFile) {
    const std::string a = Record(1, "a.jpg", "1", "1", "0", "72", std::string(200000, 'a'));
    ASSERT_TRUE(WriteFile(ini(), a));
    // The child runs the rewrite loop forever and ends only by SIGKILL, so it never returns into
    // the test body.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Rewrites the record back and forth as fast as it can until it is killed.
        clsPrivateCfg cfg;
        for (int i = 0;; ++i) {
            cfg.Config(ini());
            cfg.BuildPicsInfo("a.jpg", "1", "1", "0", "72", std::string(200000, i % 2 ? 'a' : 'b'));
            cfg.Flush();
        }
    }
    // Let it get through a few rewrites, then kill it wherever it is.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Counts reads that show the b version, up to three, with a 60-second deadline so a stuck
    // child cannot hang the test.
    for (int seen = 0; seen < 3 && std::chrono::steady_clock::now() < deadline;) {
        const std::string now = ReadFile(ini());
        if (now.find("VerInfo=b") != std::string::npos) ++seen;
    }
    ::kill(child, SIGKILL);
    // Reaping the child makes sure it is gone before the final read.
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string left = ReadFile(ini());
    EXPECT_TRUE(left == a || left == Record(1, "a.jpg", "1", "1", "0", "72", std::string(200000, 'b')));
}
