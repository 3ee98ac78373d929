/*
 * Exercises mdlMain's configuration loader and savers against a fresh INI file per test. Each test
 * points the global gConfigFile into a temporary folder, writes the file text, then calls
 * LoadConfig or a saver. It checks either the shared globals or the text left in the file. The
 * globals outlive each test, so any test that relies on a value sets it or reloads first.
 */
#include "core/mdlCFG.h"
#include "core/mdlMain.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using namespace mdlMain;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

class ConfigTest : public ::testing::Test {
protected:
    // Each test gets its own folder from the fixture's TempDir. TearDown clears the path, so the
    // global does not keep naming a deleted folder.
    void SetUp() override { gConfigFile = dir.file("Config.ini"); }
    void TearDown() override { gConfigFile.clear(); }
    testsupport::TempDir dir;
};

TEST_F(ConfigTest, MissingFileGivesDefaults) {
    // Non-default values set beforehand show that LoadConfig resets the globals to defaults when
    // the file is missing, rather than leaving them as they were.
    gPicNotesLocation = 2;
    gPicNotesInfo = "x";
    gPathSelectDepth = 9;
    gAllowAotoCut = true;
    LoadConfig();
    EXPECT_EQ(gPicNotesLocation, 0);
    EXPECT_EQ(gPicNotesInfo, "0");
    EXPECT_EQ(gPicNotesWidth, 1);
    EXPECT_EQ(gPicNotesHold, 0);
    EXPECT_EQ(gWorkModel, 0);
    EXPECT_EQ(gWorkDisk, "");
    EXPECT_FALSE(gPicCopyAutoReset);
    EXPECT_EQ(gPathSelectDepth, 1);
    EXPECT_EQ(gAreaFormat, "0");
    EXPECT_EQ(gLenUnit, 0);
    EXPECT_EQ(gTypesettingFlag, 0);
    EXPECT_FALSE(gAllowAotoCut || gAllowSelectOutPath || gAllowTypesettingFlag);
    EXPECT_FALSE(gPathSearchAutoLoad || gPathSearchAutoClose || gUnTypeSettingToLsJl);
    EXPECT_EQ(gPbDirection, 0);
}

struct ReadCase {
    const char* section;
    const char* key;
    const char* value;
    std::function<std::string()> read;
    std::string expected;
};

// The readers capture the global by reference, so they read its value after each LoadConfig, not
// when the table is built.
std::function<std::string()> Num(const int16_t& v) { return [&v] { return std::to_string(v); }; }
std::function<std::string()> Flag(const bool& v) { return [&v] { return std::string(v ? "True" : "False"); }; }
std::function<std::string()> Text(const std::string& v) { return [&v] { return v; }; }

TEST_F(ConfigTest, ReadRulesOfEveryKey) {
    // Numbers round to nearest with halves to even (1.5 to 2, 2.5 to 2, 3.5 to 4) and take a
    // leading number ("7mm" to 7, "1e2" to 100). Out-of-range values are clamped, as Width 1..10
    // and Depth 1..50, or reset to the default, as Location 7 to 0. Flags are true for any value
    // that rounds to nonzero (0.6 and -1) and false for words. AreaFormat n becomes "0." and n
    // zeros, with n kept within 0..5.
    const ReadCase cases[] = {
        {"PicNotes", "Location", "7", Num(gPicNotesLocation), "0"},
        {"PicNotes", "Location", "-1", Num(gPicNotesLocation), "0"},
        {"PicNotes", "Location", "2", Num(gPicNotesLocation), "2"},
        {"PicNotes", "Location", "1.5", Num(gPicNotesLocation), "2"},
        {"PicNotes", "Info", "", Text(gPicNotesInfo), "0"},
        {"PicNotes", "Info", "  12 ", Text(gPicNotesInfo), "12"},
        {"PicNotes", "Width", "0", Num(gPicNotesWidth), "1"},
        {"PicNotes", "Width", "25", Num(gPicNotesWidth), "10"},
        {"PicNotes", "Width", "12", Num(gPicNotesWidth), "10"},
        {"PicNotes", "Width", "2.5", Num(gPicNotesWidth), "2"},
        {"PicNotes", "Width", "3.5", Num(gPicNotesWidth), "4"},
        {"PicNotes", "Width", "7mm", Num(gPicNotesWidth), "7"},
        {"PicNotes", "Width", "abc", Num(gPicNotesWidth), "1"},
        {"PicNotes", "Width", "99999999", Num(gPicNotesWidth), "10"},
        {"PicNotes", "Hold", "-5", Num(gPicNotesHold), "-5"},
        {"PicNotes", "Hold", "1e2", Num(gPicNotesHold), "100"},
        {"PicNotes", "Hold", "-99999", Num(gPicNotesHold), "-32768"},
        {"WorkModel", "WorkModel", "1", Num(gWorkModel), "1"},
        {"WorkModel", "WorkDisk", "  /data ", Text(gWorkDisk), "/data"},
        {"PicCopy", "AutoReset", "2", Flag(gPicCopyAutoReset), "True"},
        {"PicCopy", "AutoReset", "0.4", Flag(gPicCopyAutoReset), "False"},
        {"PicCopy", "AutoReset", "0.6", Flag(gPicCopyAutoReset), "True"},
        {"PicCopy", "AutoReset", "yes", Flag(gPicCopyAutoReset), "False"},
        {"PathSelect", "Depth", "0", Num(gPathSelectDepth), "1"},
        {"PathSelect", "Depth", "99", Num(gPathSelectDepth), "50"},
        {"AreaFormat", "Format", "3", Text(gAreaFormat), "0.000"},
        {"AreaFormat", "Format", "9", Text(gAreaFormat), "0.00000"},
        {"AreaFormat", "Format", "-2", Text(gAreaFormat), "0"},
        {"AreaFormat", "Format", "1", Text(gAreaFormat), "0.0"},
        {"Units", "LenUnit", "5", Num(gLenUnit), "1"},
        {"Units", "LenUnit", "-3", Num(gLenUnit), "0"},
        {"TypesettingFlag", "TypesettingFlag", "3", Num(gTypesettingFlag), "2"},
        {"TypesettingFlag", "TypesettingFlag", "1", Num(gTypesettingFlag), "1"},
        {"PbAllow", "AllowAotoCut", "1", Flag(gAllowAotoCut), "True"},
        {"PbAllow", "AllowSelectOutPath", "-1", Flag(gAllowSelectOutPath), "True"},
        {"PbAllow", "AllowTypesettingFlag", "1", Flag(gAllowTypesettingFlag), "True"},
        {"PathSearch", "AutoLoad", "1", Flag(gPathSearchAutoLoad), "True"},
        {"PathSearch", "AutoClose", "1", Flag(gPathSearchAutoClose), "True"},
        {"UnTypeSetting", "ToLsJl", "1", Flag(gUnTypeSettingToLsJl), "True"},
        {"PbDirection", "Direction", "1", Num(gPbDirection), "1"},
        {"PbDirection", "Direction", "70000", Num(gPbDirection), "32767"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + "=" + c.value);
        // Each case rewrites the whole file with only its one key, so every other key reads as
        // missing and takes its default.
        ASSERT_TRUE(WriteFile(gConfigFile, std::string("[") + c.section + "]\n" + c.key + "=" + c.value + "\n"));
        LoadConfig();
        EXPECT_EQ(c.read(), c.expected);
    }
}

// stored is the file's text before LoadConfig; written is what SaveConfig leaves for the same key
// afterwards.
struct RoundTrip {
    const char* section;
    const char* key;
    const char* stored;
    const char* written;
};

TEST_F(ConfigTest, SaveConfigWritesValuesBackInTheirForm) {
    // SaveConfig writes the normalised value, not the stored text. AreaFormat 9 becomes 5, a
    // nonzero flag becomes 1, empty Info becomes 0, text is trimmed, and Width 2.5 becomes 2.
    const RoundTrip cases[] = {
        {"AreaFormat", "Format", "3", "3"}, {"AreaFormat", "Format", "9", "5"},  {"AreaFormat", "Format", "0", "0"},
        {"PicCopy", "AutoReset", "2", "1"}, {"PicNotes", "Info", "", "0"},       {"PicNotes", "Info", " a b ", "a b"},
        {"PicNotes", "Width", "2.5", "2"},  {"PbAllow", "AllowAotoCut", "7", "1"}, {"Units", "LenUnit", "0", "0"},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + "=" + c.stored);
        ASSERT_TRUE(WriteFile(gConfigFile, std::string("[") + c.section + "]\n" + c.key + "=" + c.stored + "\n"));
        LoadConfig();
        ASSERT_TRUE(SaveConfig());
        EXPECT_EQ(mdlCFG::GetIni(gConfigFile, c.section, c.key), c.written);
    }
}

TEST_F(ConfigTest, SaveConfigLeavesOtherSectionsByteForByte) {
    // CRLF line ends, padding around "=", a comment line and a UTF-8 value all come before the
    // PicNotes section. They must come back unchanged as the file's prefix.
    const std::string others =
        "; operator notes\r\n[PathSearch]\r\nAutoLoad = 1   \r\nAutoClose=0\r\n\r\n"
        "[UnTypeSetting]\r\n  ToLsJl=1\r\n[PbDirection]\r\nDirection=1\r\n[Custom]\r\nx=\xE6\x98\xAF\r\n";
    ASSERT_TRUE(WriteFile(gConfigFile, others + "[PicNotes]\r\nWidth=3\r\n"));
    LoadConfig();
    gPicNotesWidth = 5;
    gPathSearchAutoLoad = false;  // changed in memory, but not SaveConfig's to write
    // Like the change to AutoLoad, this in-memory change to PbDirection is not among SaveConfig's
    // keys.
    gPbDirection = 0;
    ASSERT_TRUE(SaveConfig());
    const std::string after = ReadFile(gConfigFile);
    EXPECT_EQ(after.substr(0, others.size()), others);
    EXPECT_NE(after.find("[PicNotes]\r\nWidth=5\r\n"), std::string::npos);
    // The reload shows the file's PathSearch and PbDirection values survived. SaveConfig also
    // added keys it owns that the file lacked, such as PbAllow and PathSelect, with their loaded
    // default values.
    LoadConfig();
    EXPECT_EQ(gPicNotesWidth, 5);
    EXPECT_TRUE(gPathSearchAutoLoad);
    EXPECT_EQ(gPbDirection, 1);
    EXPECT_EQ(mdlCFG::GetIni(gConfigFile, "PbAllow", "AllowAotoCut"), "0");
    EXPECT_EQ(mdlCFG::GetIni(gConfigFile, "PathSelect", "Depth"), "1");
}

TEST_F(ConfigTest, SmallSaversWriteOnlyTheirKeys) {
    // Starting from no file, each small saver adds only its own section with LF line ends. Each
    // later section follows a blank line.
    gPathSearchAutoLoad = true;
    gPathSearchAutoClose = false;
    ASSERT_TRUE(SavePathSearchConfig());
    EXPECT_EQ(ReadFile(gConfigFile), "[PathSearch]\nAutoLoad=1\nAutoClose=0\n");
    gUnTypeSettingToLsJl = true;
    ASSERT_TRUE(SaveUnTypeSettingConfig());
    gPbDirection = 1;
    ASSERT_TRUE(SaveDirectionConfig());
    EXPECT_EQ(ReadFile(gConfigFile),
              "[PathSearch]\nAutoLoad=1\nAutoClose=0\n\n[UnTypeSetting]\nToLsJl=1\n\n[PbDirection]\nDirection=1\n");
}

TEST_F(ConfigTest, FailedWriteIsReported) {
    // A folder that does not exist makes every write fail, and GetIni on the missing file reads an
    // empty string.
    gConfigFile = dir.file("missing/Config.ini");
    EXPECT_FALSE(SaveConfig());
    EXPECT_FALSE(SaveDirectionConfig());
    EXPECT_FALSE(mdlCFG::WriteIni(gConfigFile, "A", "k", "v"));
    EXPECT_EQ(mdlCFG::GetIni(gConfigFile, "A", "k"), "");
}

TEST_F(ConfigTest, TextWithLineBreakIsNotWritten) {
    // A value with line breaks would put a PbAllow section of its own into the file. SaveConfig
    // refuses it, and the reload shows neither the key nor the value took effect.
    gWorkDisk = "/data\n[PbAllow]\nAllowAotoCut=1";
    EXPECT_FALSE(SaveConfig());
    LoadConfig();
    EXPECT_FALSE(gAllowAotoCut);
    EXPECT_EQ(gWorkDisk, "");
}

}  // namespace
