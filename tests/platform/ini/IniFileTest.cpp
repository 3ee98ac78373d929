/*
 * Tests the ini module's reading and writing of private-profile text files. ReadString matches
 * section and key without regard to case, trims spaces, uses the first match, and cuts values at
 * 1023 bytes without splitting a UTF-8 character. WriteString replaces one line or appends a key
 * or section, keeping every other byte and the file's own line breaks, and refuses text that would
 * add structure. Further tests cover atomic replacement through ReplaceFile, kept file mode,
 * read-only files, symbolic links, a failing writer, and non-regular files. Cases that need a
 * lower privilege or a memory limit run in a forked child and report through its exit status.
 */
#include "platform/ini/IniFile.h"
#include "platform/ini/ReplaceFile.h"

#include "support/Bounded.h"
#include "support/TempDir.h"

#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>

#include <filesystem>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Each test gets a fresh temporary directory and the path Test.ini in it, not yet created; dir is
// declared before file so it exists when file's initializer calls dir.file.
class IniTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string file = dir.file("Test.ini");
};

// File text written verbatim, the section and key to look up, and the string expected back; a
// missing entry is expected to read as "".
struct ReadCase {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    std::string expected;
};

class IniReadTest : public IniTest, public ::testing::WithParamInterface<ReadCase> {};

// Writes the case text as the whole file, then compares one lookup against the expected value.
TEST_P(IniReadTest, ReadsValueByPrivateProfileRules) {
    const ReadCase& c = GetParam();
    ASSERT_TRUE(WriteFile(file, c.text));
    EXPECT_EQ(ini::ReadString(file, c.section, c.key), c.expected);
}

// Longer than the 1023-byte cap, so the read value must be cut.
const std::string k1030(1030, 'x');

// The last lambda names each test after its case; FirstSectionWins shows that a later section
// whose name differs only in case is never searched, so j reads empty.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniReadTest,
    ::testing::Values(
        ReadCase{"Plain", "[A]\nk=v\n", "A", "k", "v"},
        ReadCase{"SectionCase", "[PicNotes]\nWidth=3\n", "picnotes", "WIDTH", "3"},
        ReadCase{"Trimmed", "[A]\n  k \t=  some value \t\n", "A", "k", "some value"},
        ReadCase{"SectionNameTrimmed", "[ A ]\nk=v\n", "A", "k", "v"},
        ReadCase{"FirstKeyWins", "[A]\nk=1\nK=2\n", "A", "k", "1"},
        ReadCase{"FirstSectionWins", "[A]\nk=1\n[a]\nk=2\nj=3\n", "A", "j", ""},
        ReadCase{"KeyInOtherSection", "[A]\nx=1\n[B]\nk=2\n", "A", "k", ""},
        ReadCase{"MissingSection", "[A]\nk=1\n", "B", "k", ""},
        ReadCase{"MissingKey", "[A]\nk=1\n", "A", "j", ""},
        ReadCase{"KeyBeforeAnySection", "k=1\n[A]\n", "A", "k", ""},
        ReadCase{"CrLf", "[A]\r\nk=v\r\n", "A", "k", "v"},
        ReadCase{"NoFinalBreak", "[A]\nk=v", "A", "k", "v"},
        ReadCase{"Bom", "\xEF\xBB\xBF[A]\nk=v\n", "A", "k", "v"},
        ReadCase{"Utf8", "[Language]\nG_Yes=是\n", "Language", "G_Yes", "是"},
        ReadCase{"ValueWithEquals", "[A]\nk=a=b\n", "A", "k", "a=b"},
        ReadCase{"EmptyValue", "[A]\nk=\n", "A", "k", ""},
        ReadCase{"Comment", "[A]\n;k=1\nk=2\n", "A", "k", "2"},
        ReadCase{"MalformedLinesIgnored", "[A\n=x\n]]\n[B]\nnoequals\n[\n\xFF\xFE\nk=v\n", "B", "k", "v"},
        ReadCase{"Cut1023", "[A]\nk=" + k1030 + "\n", "A", "k", std::string(1023, 'x')},
        // 1022 ASCII bytes then a 3-byte character: cut before the character, not inside it.
        ReadCase{"CutKeepsUtf8Whole", "[A]\nk=" + std::string(1022, 'a') + "是\n", "A", "k", std::string(1022, 'a')},
        ReadCase{"Exactly1023", "[A]\nk=" + std::string(1023, 'y') + "\n", "A", "k", std::string(1023, 'y')}),
    [](const auto& info) { return std::string(info.param.name); });

// Only a regular file is read: anything else reads as a missing file, and is refused before
// a read could wait on it (a FIFO as "Database.ini" would hold the program and its helper).
TEST_F(IniTest, WhatIsNoRegularFileReadsEmpty) {
    // Covers a missing file, a directory, a FIFO with no writer and an endless character device.
    const std::string fifo = dir.file("fifo.ini");
    ASSERT_TRUE(testsupport::MakeFifo(fifo));
    for (const std::string& path : {dir.file("none.ini"), dir.str(), fifo, std::string("/dev/zero")}) {
        // Starts as "?" so the check proves ReadString actually returned an empty string.
        std::string value = "?";
        // Bounded by a timeout so a read that blocks fails the test instead of hanging it.
        ASSERT_TRUE(testsupport::ReturnsWithin(std::chrono::seconds(60),
                                               [&] { value = ini::ReadString(path, "A", "k"); }))
            << path;
        EXPECT_EQ(value, "") << path;
    }
}

// A new section is preceded by a blank line; a missing parent folder makes the write fail without
// creating that folder.
TEST_F(IniTest, WriteCreatesFileAndSectionButNotFolder) {
    EXPECT_TRUE(ini::WriteString(file, "A", "k", "v"));
    EXPECT_EQ(ReadFile(file), "[A]\nk=v\n");
    EXPECT_TRUE(ini::WriteString(file, "B", "x", "1"));
    EXPECT_EQ(ReadFile(file), "[A]\nk=v\n\n[B]\nx=1\n");

    const std::string deep = dir.file("missing/Test.ini");
    EXPECT_FALSE(ini::WriteString(deep, "A", "k", "v"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

class IniWriteTest : public IniTest, public ::testing::WithParamInterface<WriteCase> {};

// Besides the exact bytes, the written value must read back through ReadString.
TEST_P(IniWriteTest, ChangesOnlyItsOwnLine) {
    const WriteCase& c = GetParam();
    ASSERT_TRUE(WriteFile(file, c.before));
    ASSERT_TRUE(ini::WriteString(file, c.section, c.key, c.value));
    EXPECT_EQ(ReadFile(file), c.after);
    EXPECT_EQ(ini::ReadString(file, c.section, c.key), c.value);
}

// Matching ignores case, yet a replaced line takes the caller's spelling ("K=new") while the
// indentation of untouched lines stays as it was; only the first of two equal keys changes, and a
// CRLF file gets CRLF on new lines.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniWriteTest,
    ::testing::Values(
        WriteCase{"ReplaceKeepsOtherLines", "; note\n[A]\n  x = 1 \nk=old\ny=2\n\n[B]\nk=3\n", "a", "K", "new",
                  "; note\n[A]\n  x = 1 \nK=new\ny=2\n\n[B]\nk=3\n"},
        WriteCase{"ReplaceFirstOfTwo", "[A]\nk=1\nk=2\n", "A", "k", "9", "[A]\nk=9\nk=2\n"},
        WriteCase{"AddKeyAtEndOfSection", "[A]\nx=1\n\n[B]\ny=2\n", "A", "k", "v", "[A]\nx=1\nk=v\n\n[B]\ny=2\n"},
        WriteCase{"AddKeyToLastSectionWithoutBreak", "[A]\nx=1", "A", "k", "v", "[A]\nx=1\nk=v\n"},
        WriteCase{"AddKeyToEmptySectionAtEnd", "[A]", "A", "k", "v", "[A]\nk=v\n"},
        WriteCase{"CrLfKept", "[A]\r\nk=1\r\nx=2\r\n", "A", "k", "5", "[A]\r\nk=5\r\nx=2\r\n"},
        WriteCase{"CrLfForNewLines", "[A]\r\nx=2\r\n", "B", "k", "5", "[A]\r\nx=2\r\n\r\n[B]\r\nk=5\r\n"},
        WriteCase{"BytesOfOtherLinesKept", "\xEF\xBB\xBF[A]\n\xFF\xFE junk\nk=1\n", "A", "k", "2",
                  "\xEF\xBB\xBF[A]\n\xFF\xFE junk\nk=2\n"},
        WriteCase{"EmptyValue", "[A]\nk=1\n", "A", "k", "", "[A]\nk=\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each bad input must be refused and leave the file byte for byte as before: a line break or NUL
// anywhere, an empty section or key, ']' in a section, and '=' or a leading '[' or ';' in a key.
TEST_F(IniTest, RefusesTextThatWouldForgeStructure) {
    const std::string before = "[A]\nk=1\n";
    ASSERT_TRUE(WriteFile(file, before));
    struct Bad {
        std::string section, key, value;
    } bad[] = {
        {"A", "k", "1\n[Evil]\nx=1"}, {"A", "k", "1\rx"}, {"A\n", "k", "1"}, {"A", "k\r\n", "1"},
        {"A", "k", std::string("a\0b", 3)}, {"", "k", "1"}, {"A", "", "1"}, {"A]x", "k", "1"},
        {"A", "k=x", "1"}, {"A", "[k", "1"}, {"A", ";k", "1"},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(ini::WriteString(file, b.section, b.key, b.value)) << b.section << "/" << b.key;
        EXPECT_EQ(ReadFile(file), before);
    }
}

// Twenty rewrites in a row; afterwards the file still has mode 0640 and is the only entry in the
// directory, so no temporary file is left.
TEST_F(IniTest, RewriteIsAtomicAndLeavesNoTemporaryFiles) {
    ASSERT_TRUE(WriteFile(file, "[A]\nk=1\n"));
    ::chmod(file.c_str(), 0640);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(ini::WriteString(file, "A", "k", std::to_string(i)));
    EXPECT_EQ(ini::ReadString(file, "A", "k"), "19");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

// The directory is made writable by everyone so only the file's own mode can block the write; the
// child exits 0 when the write is refused and 1 when it succeeds.
TEST_F(IniTest, ReadOnlyFileIsNotReplaced) {
    ASSERT_TRUE(WriteFile(file, "[A]\nk=1\n"));
    ::chmod(file.c_str(), 0444);
    ::chmod(dir.str().c_str(), 0777);
    // Root may write any file, so as root the write is tried by an ordinary user in a child.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // As root the child first switches to an ordinary group and user; if that fails it exits
        // 3, which the parent counts as a failure.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        ::_exit(ini::WriteString(file, "A", "k", "2") ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the read-only file was written";
    EXPECT_EQ(ReadFile(file), "[A]\nk=1\n");
}

// The write updates the link's target and leaves the link a link, not replaced by a regular file.
TEST_F(IniTest, WriteThroughLinkChangesTheLinkedFile) {
    ASSERT_TRUE(WriteFile(file, "[A]\nk=1\n"));
    const std::string link = dir.file("link.ini");
    std::filesystem::create_symlink(file, link);
    ASSERT_TRUE(ini::WriteString(link, "A", "k", "2"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(file), "[A]\nk=2\n");
}

// ReplaceFile hands its writer a temporary path; when the writer returns false the old content
// stays, and a directory target is refused even when the writer succeeds.
TEST_F(IniTest, FailedWriterKeepsOldFile) {
    ASSERT_TRUE(WriteFile(file, "old"));
    EXPECT_FALSE(ini::ReplaceFile(file, [](const std::string& temp) {
        WriteFile(temp, "half");
        return false;
    }));
    EXPECT_EQ(ReadFile(file), "old");
    EXPECT_FALSE(ini::ReplaceFile(dir.str(), [](const std::string&) { return true; }));  // a folder
}

#if defined(__SANITIZE_ADDRESS__)
// Detects AddressSanitizer under either compiler's way of announcing it.
#define INI_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define INI_TEST_ASAN 1
#endif
#endif

// Lets this process map at most `extra` bytes more than it has (not under AddressSanitizer,
// which reserves far more address space than any such limit).
bool LimitAddressSpace(rlim_t extra) {
#ifdef INI_TEST_ASAN
    (void)extra;
    return true;
#else
    // The first field of statm is the program's total size in pages; if it cannot be read, pages
    // stays 0 and the function returns false.
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    // Current size plus extra, e.g. 1,000 pages of 4,096 bytes plus 256 MiB gives 4,096,000 +
    // 268,435,456 bytes.
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + extra;
    const rlimit rl{limit, limit};
    return pages > 0 && setrlimit(RLIMIT_AS, &rl) == 0;
#endif
}

// Reading and writing cost about the file's own bytes, not a record per line: a file of
// millions of empty lines is handled within a small address-space limit.
TEST_F(IniTest, ManyLinesCostNoMemoryPerLine) {
    // 8,388,608 empty lines; even 32 bytes of bookkeeping per line would need the whole 256 MiB
    // allowance.
    const std::size_t lines = 8u << 20;
    ASSERT_TRUE(WriteFile(file, "[Main]\n" + std::string(lines, '\n') + "Key=found\n"));
    // Only the child takes the limit, so the test process is not held to it; exit 0 passes, 1 is a
    // wrong answer, 2 an exception such as a failed allocation, 3 a limit that could not be set.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!LimitAddressSpace(256u << 20)) _exit(3);
        try {
            // Lower-case names check that matching still ignores case after the long run of lines.
            const bool ok = ini::ReadString(file, "main", "key") == "found" &&
                            ini::WriteString(file, "Main", "Other", "x") && ini::ReadString(file, "Main", "Other") == "x";
            _exit(ok ? 0 : 1);
        } catch (...) {
            _exit(2);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
