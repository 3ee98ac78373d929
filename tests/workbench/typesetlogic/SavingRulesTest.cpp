/*
 * Checks the rules a layout sheet must pass before it is saved as an image file, the texts shown
 * when a name is refused or an existing file would be replaced, how output and thumbnail paths are
 * built, and how a placed picture becomes a stored layout detail. Each table-driven test runs
 * every row with a non-fatal expectation that carries the row's label, so one failing case does
 * not hide the rest. The language-text tests load a generated language file whose values echo
 * their own keys, so an expected string shows which key was chosen and what filled its
 * placeholders.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/clsLanguage.h"
#include "model/clsLayoutDetail.h"
#include "support/KeptLanguage.h"
#include "support/TempDir.h"
#include "workbench/LayoutSaving.h"
#include "workbench/sheetsupport/SheetFixture.h"

using LayoutSaving::Refusal;

namespace {

// Used to build multi-byte names: 84 copies of a three-byte sequence give 252 bytes.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The checks with an existing output folder of its own.
class SaveChecks : public ::testing::Test {
protected:
    // Every check writes to the fixture's existing folder out_. The defaults describe a named
    // sheet that is stored and output to an image device.
    LayoutSaving::Check Sheet(const std::string& name, bool onlyInfo = false, bool imageDevice = true) const {
        LayoutSaving::Check c;
        c.Name = name;
        c.OnlyInfo = onlyInfo;
        c.ImageDevice = imageDevice;
        c.OutPath = out_;
        return c;
    }
    // A name that makes the output file name exactly `length` characters.
    std::string NameForLength(std::size_t length) const {
        // Subtracts the folder and the four characters of ".Jpg": with an out_ of 20 characters, a
        // length of 255 gives a 231-character name. length must be at least out_.size() + 4.
        return std::string(length - out_.size() - 4, 'n');
    }
    testsupport::TempDir dir_;
    // Declared after dir_ so the temporary folder exists before its path is read here. The
    // trailing slash lets names be appended directly.
    std::string out_ = dir_.str() + "/";
};

TEST_F(SaveChecks, RefusalsInTheirOrder) {
    struct Case {
        const char* what;
        LayoutSaving::Check check;
        Refusal refusal;
    };
    // Each variant below starts from a passing check and changes one field, so the refusal it gets
    // comes from that field.
    auto empty = Sheet("");
    empty.SheetEmpty = true;
    auto missing = Sheet("A");
    missing.OutPath = dir_.str() + "/gone/";
    auto missingStoreOnly = missing;
    missingStoreOnly.OnlyInfo = true;
    auto missingPrinter = missing;
    missingPrinter.ImageDevice = false;
    // The name is sized against out_, which ends in "/". The folder without its slash plus the "/"
    // added by the check still gives 255 characters.
    auto noSlash = Sheet(NameForLength(255));
    noSlash.OutPath = dir_.str();  // the "/" is added in the checked name
    auto missingControl = missing;
    // A control character together with a missing folder shows that the name is checked before the
    // folder.
    missingControl.Name = "a\nb";
    auto blanks = Sheet(" A ");
    // Blanks around the folder and the name are trimmed before checking, so this row passes.
    blanks.OutPath = "  " + out_ + "  ";
    // Rows also pin the order in which checks apply: an empty sheet wins over a blank name, and a
    // bad name character wins over a missing folder.
    const Case cases[] = {
        {"an empty sheet, before the name", empty, Refusal::EmptySheet},
        {"blank name", Sheet("   "), Refusal::NoName},
        {"a name with blanks around is kept", blanks, Refusal::None},
        {"missing output folder", missing, Refusal::NoOutPath},
        {"missing output folder, storing only", missingStoreOnly, Refusal::None},
        {"missing output folder, printer device", missingPrinter, Refusal::None},
        {"output file of 255 characters", Sheet(NameForLength(255)), Refusal::None},
        {"output file of 256 characters", Sheet(NameForLength(256)), Refusal::FileNameTooLong},
        {"folder without its final /: the / is counted", noSlash, Refusal::None},
        {"256 characters, storing only", Sheet(NameForLength(256), true), Refusal::None},
        {"256 characters, printer device", Sheet(NameForLength(256), false, false), Refusal::None},
        {"a /, storing only", Sheet("a/b", true), Refusal::NameSlash},
        {"a \\", Sheet("a\\b"), Refusal::NameBackslash},
        {"..", Sheet(".."), Refusal::NameDots},
        {"a control character, before the folder", missingControl, Refusal::NameControlCharacter},
        {"over 255 bytes", Sheet(Repeat("\xE5\x9B\xBE", 84), true), Refusal::NameTooLong},
        // A printer device's name becomes no file: only control characters are refused.
        {"printer: a /", Sheet("2024/05", false, false), Refusal::None},
        {"printer: ..", Sheet("..", true, false), Refusal::None},
        {"printer: a \\", Sheet("a\\b", false, false), Refusal::None},
        {"printer: over 255 bytes", Sheet(Repeat("\xE5\x9B\xBE", 84), false, false), Refusal::None},
        {"printer: a control character", Sheet("a\tb", true, false), Refusal::NameControlCharacter},
    };
    for (const Case& c : cases) EXPECT_EQ(LayoutSaving::CheckSave(c.check), c.refusal) << c.what;
}

// Each refused name says what is wrong.
TEST(SaveTexts, RefusedNamesSayWhy) {
    const testsupport::KeptLanguage kept;
    testsupport::TempDir dir;
    // Every key's text is its own name in braces followed by "&n1|&n2". For a "/", the first
    // placeholder becomes the character and the second stays as written.
    std::string text = "[LanguageID]\nID=2\n[Language]\n";
    for (std::size_t i = 0; i < clsLanguage::kKeyCount; ++i) {
        const std::string key = clsLanguage::KeyName(i);
        text += key + "={" + key + "}&n1|&n2\n";
    }
    ASSERT_TRUE(testsupport::WriteFile(dir.file("Language.ini"), text));
    ASSERT_TRUE(gLanguage().LoadLanguage(dir.file("Language.ini")));
    // 252 bytes. With ".Jpg" the file name reaches 256 bytes, one over the 255 limit, and those
    // two numbers fill the placeholders.
    const std::string wide = Repeat("\xE5\x9B\xBE", 84);
    // Refusals that are not about the name's content, NoName and FileNameTooLong, give an empty
    // text.
    const std::tuple<Refusal, std::string, std::string> cases[] = {
        {Refusal::NameSlash, "a/b", "{F_Typeseting_NameChar0}/|&n2"},
        {Refusal::NameBackslash, "a\\b", "{F_Typeseting_NameChar0}\\|&n2"},
        {Refusal::NameDots, "..", "{F_Typeseting_NameDots}&n1|&n2"},
        {Refusal::NameControlCharacter, "a\tb", "{F_Typeseting_NameControlChar}&n1|&n2"},
        {Refusal::NameTooLong, wide, "{F_Typeseting_NameTooLong0}256|255"},  // bytes, ".Jpg" counted
        {Refusal::NoName, "", ""},
        {Refusal::FileNameTooLong, "x", ""},
    };
    for (const auto& [refusal, name, message] : cases)
        EXPECT_EQ(LayoutSaving::NameRefusalText(refusal, name), message) << name;
}

// The question before a file at the sheet's name is replaced says what stands there: a file the
// layout did not write, one that may be its own sheet from an interrupted job, its sheet changed
// since; asked again, another file that came to the name while the question before stood.
TEST(SaveTexts, ReplaceQuestionsSayWhatStandsAtTheName) {
    const testsupport::KeptLanguage kept;
    testsupport::TempDir dir;
    std::string text = "[LanguageID]\nID=2\n[Language]\n";
    for (std::size_t i = 0; i < clsLanguage::kKeyCount; ++i) {
        const std::string key = clsLanguage::KeyName(i);
        // Only one placeholder here, and the file name replaces it.
        text += key + "={" + key + "}&n1\n";
    }
    ASSERT_TRUE(testsupport::WriteFile(dir.file("Language.ini"), text));
    ASSERT_TRUE(gLanguage().LoadLanguage(dir.file("Language.ini")));
    using SheetFile::Standing;
    const std::string own = "1:2:3", unconfirmed = SheetFile::Unconfirmed(own);
    // Asked again, the question is always the one about a file that came to the name, whatever was
    // kept or found. Otherwise a Changed standing with the own mark, or an unconfirmed mark with
    // Other, picks its own question, and every other row gets the plain one.
    const struct {
        std::string kept;
        Standing standing;
        bool again;
        std::string question;
    } cases[] = {
        {"", Standing::Other, false, "{F_Typeseting_ReplaceFile0}A.Jpg"},
        {own, Standing::Other, false, "{F_Typeseting_ReplaceFile0}A.Jpg"},
        {own, Standing::Changed, false, "{F_Typeseting_ReplaceChangedFile0}A.Jpg"},
        {unconfirmed, Standing::Other, false, "{F_Typeseting_ReplaceMaybeOwnFile0}A.Jpg"},
        {"", Standing::Other, true, "{F_Typeseting_ReplaceCameFile0}A.Jpg"},
        {own, Standing::Changed, true, "{F_Typeseting_ReplaceCameFile0}A.Jpg"},
        {unconfirmed, Standing::Other, true, "{F_Typeseting_ReplaceCameFile0}A.Jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayoutSaving::ReplaceQuestion("A.Jpg", c.kept, c.standing, c.again), c.question)
            << c.kept << " " << int(c.standing) << " " << c.again;
}

TEST(SaveFiles, OutputAndThumbnailNames) {
    // The name as it is stored: without the blanks around it; the folder box trimmed.
    EXPECT_EQ(LayoutSaving::OutputFileStanding(" /out ", " A ", "").File, "/out/A.Jpg");
    // Blanks inside the name are kept.
    EXPECT_EQ(LayoutSaving::OutputFileStanding("/out", "A b", "").File, "/out/A b.Jpg");
    // A folder that already ends in "/" gets no second one.
    EXPECT_EQ(LayoutSaving::OutputFileStanding("/out/", "A", "").File, "/out/A.Jpg");
    // Thumbnails go under the data folder's Layout subfolder, named by the layout id alone.
    EXPECT_EQ(LayoutSaving::ThumbnailFile("/data/Quorvel", 17), "/data/Quorvel/Layout/17");
}

class DetailOfSheet : public sheettest::SheetFixture {};

TEST_F(DetailOfSheet, PlacedPictureBecomesADetailWithItsThumbnailPath) {
    Sheet(2000, 2000, 200, 200);
    // The rectangle becomes the detail's left, top, width and height, and true, 2 and 59 come back
    // as Rotation, NotesLocation and NotesWidth below.
    const int index = Place(cRect(100, 50, 459, 600), "/pics/June/a b.jpg", sheettest::Solid(Qt::red), true, 2, 59);
    const clsLayoutDetail d = LayoutSaving::DetailOf(*paper_.PbShowPic(index));
    EXPECT_EQ(d.OPicPathFileName, "/pics/June/a b.jpg");
    // The working copy sits in the picture folder's "@P$%#" subfolder under the full original name
    // with ".PC1" appended.
    EXPECT_EQ(d.PicPathFileName, "/pics/June/@P$%#/a b.jpg.PC1");
    EXPECT_EQ(d.OPicPixelWidth, 40);
    EXPECT_EQ(d.OPicPixelHeight, 60);
    EXPECT_EQ(d.PicPixelLeft, 100);
    EXPECT_EQ(d.PicPixelTop, 50);
    EXPECT_EQ(d.PicPixelWidth, 459);
    EXPECT_EQ(d.PicPixelHeight, 600);
    EXPECT_TRUE(d.Rotation);
    EXPECT_EQ(d.NotesLocation, 2);
    EXPECT_EQ(d.NotesWidth, 59);
    // A freshly derived detail has TypesettingFlag 0.
    EXPECT_EQ(d.TypesettingFlag, 0);
}

}  // namespace
