/*
 * Checks clsLanguage against the delivered Language.ini from the program folder and against edited
 * copies written into a temporary folder. Edits go through WithKeyLine and WithId, which replace
 * or drop a single line, so each case changes one thing in a file known to load. The cases cover
 * the keys a file must have and the English fallback for the program's own keys. They also cover
 * failures that keep earlier texts, the language ID and note font, section and key matching, value
 * length, and &n placeholder filling.
 */
#include "core/AppPath.h"
#include "core/clsLanguage.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <vector>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Read afresh on every call, so one case's edits never reach another.
std::string Delivered() { return ReadFile(AppPath() + "/Language.ini"); }

// The delivered file with the line of `key` in section Language changed by `edit`
// ("" removes the line).
std::string WithKeyLine(const std::string& text, const std::string& key, const std::string& line) {
    // The newlines on both sides match the key only as a whole line. A longer key that starts with
    // it does not match, because "=" must follow, and only the first such line changes. For
    // example, key G_Yes with an empty line turns "a\nG_Yes=Yes\nb" into "a\nb". A key on the very
    // first line, or on a last line with no newline after it, is not found, and the text comes
    // back unchanged.
    const std::regex pattern("\n" + key + "=[^\n]*\n");
    return std::regex_replace(text, pattern, line.empty() ? "\n" : "\n" + line + "\n",
                              std::regex_constants::format_first_only);
}

// Sets the value of the first line that begins with ID=; the rest of the delivered file stays as
// it is.
std::string WithId(const std::string& id) {
    return std::regex_replace(Delivered(), std::regex("\nID=[^\n]*\n"), "\nID=" + id + "\n",
                              std::regex_constants::format_first_only);
}

class LanguageTest : public ::testing::Test {
protected:
    // Writes the text to the fixture's file and loads it into the same object. Texts from an
    // earlier successful Load therefore remain when a later one fails.
    bool Load(const std::string& text) {
        WriteFile(file, text);
        return language.LoadLanguage(file);
    }
    testsupport::TempDir dir;
    // dir is declared above file, so the folder exists before the file name is built from it.
    std::string file = dir.file("Language.ini");
    clsLanguage language;
};

TEST_F(LanguageTest, AppPathIsTheProgramFolder) {
    // AppPath is the folder holding test_core, given without a trailing slash, so names are joined
    // to it with "/".
    EXPECT_TRUE(std::filesystem::exists(AppPath() + "/test_core"));
    EXPECT_NE(AppPath().back(), '/');
}

TEST_F(LanguageTest, DeliveredFileLoadsWithEveryKey) {
    // LoadLanguage with no file name is expected to read the delivered file here: ID 0 and the
    // Tahoma note font.
    ASSERT_TRUE(gLanguage().LoadLanguage());
    const clsLanguage& t = gLanguage();
    EXPECT_EQ(t.LanguageID(), 0);
    EXPECT_EQ(t.NoteFontName(), "Tahoma");
    EXPECT_EQ(t.S_ProductName(), "Quorvel");
    EXPECT_FALSE(t.S_Copyright().empty());
    EXPECT_EQ(t.G_Yes(), "Yes");
    EXPECT_EQ(t.G_State_Wait(), "Waiting");
    // The key count is fixed at 400, so adding or removing a key in clsLanguage must be matched
    // here, and in kOwnKeys when it is one of the program's own.
    ASSERT_EQ(clsLanguage::kKeyCount, 400u);
    // Every placeholder text takes its values.
    EXPECT_EQ(t.F_Device_DPIRange0(100, 300).find("&n"), std::string::npos);
    // A filled text must show its argument and keep no &n marker; for F_Device_DPIRange0(100,
    // 300), "100" must appear.
    EXPECT_NE(t.F_Device_DPIRange0(100, 300).find("100"), std::string::npos);
    EXPECT_NE(t.F_Device_WRange0("5", "120", "in").find("120 in"), std::string::npos);
    EXPECT_NE(t.F_Device_HRange0("12", "304", "cm").find("304 cm"), std::string::npos);
    // Each text must show the argument X9, so none of these drops its placeholder.
    for (const std::string& s : {t.F_OldLayoutView_Title0("X9"), t.F_Main_ToDelLayout0("X9"), t.F_Typeseting_CopyNTimes0("X9"),
                                 t.F_Exclusive_Title("X9"), t.F_ActivationDevice_TitleErr("X9")})
        EXPECT_NE(s.find("X9"), std::string::npos) << s;
    for (const std::string& s : {t.F_Typeseting_NameChar0("X9"), t.F_Typeseting_NameTooLong0(9, 8),
                                 t.F_Typeseting_NameUsed0("X9", "Y8"), t.F_Typeseting_OutputUnreadable0("X9", "Y8"), t.G_DBLinkErr_Missing0("X9"),
                                 t.G_DBLinkErr_Folder0("X9"), t.G_DBLinkErr_NotADatabase0("X9"),
                                 t.G_DBLinkErr_NoAccess0("X9"), t.G_DBLinkErr_DiskFull0("X9"),
                                 t.F_Device_IccUnreadable0("X9"), t.F_Device_IccNotRgb0("X9"),
                                 t.F_Device_PicIccNotRgb0("X9"), t.F_Typeseting_ReplaceFile0("X9"),
                                 t.F_Typeseting_OutputIsFolder0("X9"), t.F_Typeseting_ReplaceCameFile0("X9"),
                                 t.F_Main_JobFailed0("X9"), t.F_Main_ResultsWait0("X9"), t.F_Main_MayBePrinted0("X9"),
                                 t.F_Main_MayBeWritten0("X9"), t.F_Main_PrintAgain0("X9"),
                                 t.F_Main_ResultsUnstoredExit0("X9"), t.F_Main_MayBePrintedEdit0("X9"),
                                 t.F_Main_MayBePrintedSent0("X9"), t.F_Typeseting_NotSentAgain0("X9"),
                                 t.F_Typeseting_NotSentDeviceStopped0("X9", "Y9"),
                                 t.G_DBLinkErr_MakeIt0("X9"), t.F_Main_JobNotice0("X9"),
                                 t.G_DBLinkErr_DanglingLink0("X9", "Y8"), t.G_DBLinkErr_Empty0("X9"),
                                 t.G_DBLinkErr_NotAFile0("X9"), t.G_DBLinkErr_Link0("X9", "Y8"),
                                 t.F_Main_DeletedHidden0("X9", "Y8"), t.F_Main_DeletedSheetKept0("X9"),
                                 t.F_Main_DeletedAgreedKept0("X9"), t.F_Main_DeletedFileBack0("X9"),
                                 t.F_Main_DeletedFileKept0("X9", "Y8"), t.F_Main_DeletedStuck0("X9", "Y8", "Z7"),
                                 t.F_Main_DeletedNoName0("X9", "Y8"), t.F_Main_DeletedUnknown0("X9", "Y8"),
                                 t.F_Main_DeletedInUse0("X9", "Y8"), t.F_Main_DeletedLockRefused0("X9", "Y8", "Z7"),
                                 t.F_Main_DeletedUnread0("X9", "Y8", "Z7")}) {
        // Every argument in this list contains a 9, numbers included as in NameTooLong0(9, 8). A
        // "9" in the result shows that at least one argument went in, and no &n marker may remain.
        EXPECT_EQ(s.find("&n"), std::string::npos) << s;
        EXPECT_NE(s.find("9"), std::string::npos) << s;
    }
}

// Keys the program added to the published key list: a file made to that list (a translation,
// an older file) lacks them.
const std::set<std::string> kOwnKeys = {"F_Device_BhRange",          "F_SysParameters_SaveErr",
                                        "F_Typeseting_LostPics",     "F_Typeseting_SizeOverflow",
                                        "F_Typeseting_NameControlChar", "F_Typeseting_NameChar0",
                                        "F_Typeseting_NameDots",     "F_Typeseting_NameTooLong0",
                                        "F_Typeseting_NameUsed0",    "F_Typeseting_LostPicsNotSent",
                                        "F_Typeseting_PicsLeftOut",  "F_Typeseting_ChangedPics",
                                        "F_Typeseting_ChangedPicsNotSent",
                                        "F_Device_IccUnreadable0",   "F_Device_IccNotRgb0",
                                        "F_Device_PicIccNotRgb0",    "F_Device_IccNoTransform0",
                                        "F_Device_IccNotEmbeddable0", "F_Typeseting_LeftOutName",
                                        "F_Typeseting_LeftOutNotAFile", "F_Typeseting_LeftOutEmpty",
                                        "F_Typeseting_LeftOutNoPicture", "F_Typeseting_LeftOutDamaged",
                                        "F_Typeseting_LeftOutTruncated", "F_Typeseting_LeftOutTooLarge",
                                        "F_Typeseting_LeftOutUnreadable", "F_Typeseting_CountsNotKept",
                                        "F_Main_CopiesNotGivenBack", "F_Main_CopiesPending",
                                        "F_Main_CopiesForget",       "F_Main_CopiesDbErr",
                                        "F_Main_CopiesDamaged",
                                        "F_Typeseting_ReplaceFile0",
                                        "F_Typeseting_OutputIsFolder0", "F_Typeseting_ReplaceMaybeOwnFile0",
                                        "F_Typeseting_ReplaceChangedFile0", "F_Typeseting_OutputUnreadable0",
                                        "F_UnTypeSetting_FoldersUnread", "F_UnTypeSetting_FolderGone",
                                        "F_UnTypeSetting_FolderNotAFolder", "F_UnTypeSetting_FolderUnreadable",
                                        "F_UnTypeSetting_PicsUnread", "F_Typeseting_FoldersUnread",
                                        "G_DBLinkErr_NoDataFolder",  "G_DBLinkErr_Missing0",
                                        "G_DBLinkErr_Folder0",       "G_DBLinkErr_NotADatabase0",
                                        "G_DBLinkErr_NoAccess0",     "G_DBLinkErr_DiskFull0",
                                        "F_Typeseting_ReplaceCameFile0", "F_Main_JobFailed0",
                                        "G_Copy",                    "G_DbInUse",
                                        "F_Main_ResultsWait0",       "F_Main_ResultsWaitExit",
                                        "F_Main_CopiesDbErrNoFolder", "F_Main_MayBePrinted0",
                                        "F_Main_MayBeWritten0",      "F_Main_PrintAgain0",
                                        "F_Main_JobFailedSendAgain", "F_Main_ResultsUnstoredExit0",
                                        "F_Main_MayBePrintedEdit0",  "F_Main_MayBePrintedSent0",
                                        "F_Typeseting_NotSentAgain0", "G_DBLinkErr_MakeIt0",
                                        "F_Typeseting_NotSentDeviceStopped0",
                                        "F_Main_JobNotice0",         "G_DBLinkErr_DanglingLink0",
                                        "G_DBLinkErr_MendLink",      "G_DBLinkErr_Empty0",
                                        "G_DBLinkErr_NotAFile0",     "G_DBLinkErr_Link0",
                                        "G_DBLinkErr_MoveAway",      "G_DBLinkErr_Restore",
                                        "G_DBLinkErr_GiveAccess",    "F_Main_DeletedHidden0",
                                        "F_Main_DeletedSheetBack",   "F_Main_DeletedAgreedBack",
                                        "F_Main_DeletedSheetKept0",  "F_Main_DeletedAgreedKept0",
                                        "F_Main_DeletedFileBack0",   "F_Main_DeletedFileKept0",
                                        "F_Main_DeletedStuck0",      "F_Main_DeletedNoName0",
                                        "F_Main_DeletedUnknown0",    "F_Main_DeletedInUse0",
                                        "F_Main_DeletedLockRefused0", "F_Main_DeletedUnread0"};

TEST_F(LanguageTest, EveryListedKeyIsRequired) {
    const std::string text = Delivered();
    ASSERT_TRUE(Load(text));
    // Each listed key is dropped on its own from the delivered file, and a fresh object loading
    // that file must fail. Own keys are skipped because their absence is allowed.
    for (std::size_t i = 0; i < clsLanguage::kKeyCount; ++i) {
        const std::string key = clsLanguage::KeyName(i);
        if (kOwnKeys.count(key)) continue;
        clsLanguage fresh;
        WriteFile(file, WithKeyLine(text, key, ""));
        // Makes sure the key's line was really removed. Otherwise the file would equal the
        // delivered one, and the failure below would point at the wrong cause.
        ASSERT_NE(ReadFile(file), text) << key;
        EXPECT_FALSE(fresh.LoadLanguage(file)) << key << " missing";
        // Nothing of a failed load stays behind.
        EXPECT_EQ(fresh.G_Yes(), "") << key;
        EXPECT_EQ(fresh.D_SaveUnpredictableErr(), "") << key;
    }
}

// Without its own keys, or with them empty, the file loads and those texts are the program's
// English, the same as the delivered file holds; a file that has them gives its own.
TEST_F(LanguageTest, OwnKeysMissingGiveTheDeliveredEnglish) {
    ASSERT_TRUE(Load(Delivered()));
    // A copy of the object loaded from the full file, kept as the reference for the English texts
    // of the own keys.
    const clsLanguage delivered = language;
    const auto ownTexts = [](const clsLanguage& t) {
        // One text per own key, with arguments for those that take them. The list must match
        // kOwnKeys one for one, because the check with the file's own texts expects exactly
        // kOwnKeys.size() entries.
        return std::vector<std::string>{t.F_Device_BhRange(),
                                        t.F_SysParameters_SaveErr(),
                                        t.F_Typeseting_LostPics(),
                                        t.F_Typeseting_SizeOverflow(),
                                        t.F_Typeseting_NameControlChar(),
                                        t.F_Typeseting_NameChar0("/"),
                                        t.F_Typeseting_NameDots(),
                                        t.F_Typeseting_NameTooLong0(300, 255),
                                        t.F_Typeseting_NameUsed0("a", "b"),
                                        t.F_Typeseting_LostPicsNotSent(),
                                        t.F_Typeseting_PicsLeftOut(),
                                        t.F_Typeseting_ChangedPics(),
                                        t.F_Typeseting_ChangedPicsNotSent(),
                                        t.F_Device_IccUnreadable0("f"),
                                        t.F_Device_IccNotRgb0("f"),
                                        t.F_Device_PicIccNotRgb0("f"),
                                        t.F_Device_IccNoTransform0("f"),
                                        t.F_Device_IccNotEmbeddable0("f"),
                                        t.F_Typeseting_LeftOutName(),
                                        t.F_Typeseting_LeftOutNotAFile(),
                                        t.F_Typeseting_LeftOutEmpty(),
                                        t.F_Typeseting_LeftOutNoPicture(),
                                        t.F_Typeseting_LeftOutDamaged(),
                                        t.F_Typeseting_LeftOutTruncated(),
                                        t.F_Typeseting_LeftOutTooLarge(),
                                        t.F_Typeseting_LeftOutUnreadable(),
                                        t.F_Typeseting_CountsNotKept(),
                                        t.F_Main_CopiesNotGivenBack(),
                                        t.F_Main_CopiesPending(),
                                        t.F_Main_CopiesForget(),
                                        t.F_Main_CopiesDbErr(),
                                        t.F_Main_CopiesDamaged(),
                                        t.F_Typeseting_ReplaceFile0("f"),
                                        t.F_Typeseting_OutputIsFolder0("f"),
                                        t.F_Typeseting_ReplaceMaybeOwnFile0("f"),
                                        t.F_Typeseting_ReplaceChangedFile0("f"),
                                        t.F_Typeseting_OutputUnreadable0("f", "r"),
                                        t.F_UnTypeSetting_FoldersUnread(),
                                        t.F_UnTypeSetting_FolderGone(),
                                        t.F_UnTypeSetting_FolderNotAFolder(),
                                        t.F_UnTypeSetting_FolderUnreadable(),
                                        t.F_UnTypeSetting_PicsUnread(),
                                        t.F_Typeseting_FoldersUnread(),
                                        t.G_DBLinkErr_NoDataFolder(),
                                        t.G_DBLinkErr_Missing0("f"),
                                        t.G_DBLinkErr_Folder0("f"),
                                        t.G_DBLinkErr_NotADatabase0("f"),
                                        t.G_DBLinkErr_NoAccess0("f"),
                                        t.G_DBLinkErr_DiskFull0("f"),
                                        t.F_Typeseting_ReplaceCameFile0("f"),
                                        t.F_Main_JobFailed0("f"),
                                        t.G_Copy(),
                                        t.G_DbInUse(),
                                        t.F_Main_ResultsWait0("f"),
                                        t.F_Main_ResultsWaitExit(),
                                        t.F_Main_CopiesDbErrNoFolder(),
                                        t.F_Main_MayBePrinted0("f"),
                                        t.F_Main_MayBeWritten0("f"),
                                        t.F_Main_PrintAgain0("f"),
                                        t.F_Main_JobFailedSendAgain(),
                                        t.F_Main_ResultsUnstoredExit0("f"),
                                        t.F_Main_MayBePrintedEdit0("f"),
                                        t.F_Main_MayBePrintedSent0("f"),
                                        t.F_Typeseting_NotSentAgain0("f"),
                                        t.F_Typeseting_NotSentDeviceStopped0("f", "g"),
                                        t.G_DBLinkErr_MakeIt0("f"),
                                        t.F_Main_JobNotice0("f"),
                                        t.G_DBLinkErr_DanglingLink0("f", "g"),
                                        t.G_DBLinkErr_MendLink(),
                                        t.G_DBLinkErr_Empty0("f"),
                                        t.G_DBLinkErr_NotAFile0("f"),
                                        t.G_DBLinkErr_Link0("f", "g"),
                                        t.G_DBLinkErr_MoveAway(),
                                        t.G_DBLinkErr_Restore(),
                                        t.G_DBLinkErr_GiveAccess(),
                                        t.F_Main_DeletedHidden0("f", "g"),
                                        t.F_Main_DeletedSheetBack(),
                                        t.F_Main_DeletedAgreedBack(),
                                        t.F_Main_DeletedSheetKept0("f"),
                                        t.F_Main_DeletedAgreedKept0("f"),
                                        t.F_Main_DeletedFileBack0("f"),
                                        t.F_Main_DeletedFileKept0("f", "g"),
                                        t.F_Main_DeletedStuck0("f", "g", "h"),
                                        t.F_Main_DeletedNoName0("f", "g"),
                                        t.F_Main_DeletedUnknown0("f", "g"),
                                        t.F_Main_DeletedInUse0("f", "g"),
                                        t.F_Main_DeletedLockRefused0("f", "g", "h"),
                                        t.F_Main_DeletedUnread0("f", "g", "h")};
    };
    // The delivered file has a non-empty text for every own key.
    for (const std::string& text : ownTexts(delivered)) EXPECT_FALSE(text.empty());

    // Three variants built key by key: own keys removed, own keys present with an empty value, and
    // own keys present with a text of the file's own.
    std::string listedOnly = Delivered(), emptied = Delivered(), own = Delivered();
    for (const std::string& key : kOwnKeys) {
        listedOnly = WithKeyLine(listedOnly, key, "");
        emptied = WithKeyLine(emptied, key, key + "=");
        own = WithKeyLine(own, key, key + "=Eigener Text");
    }
    // A spot check that removal took effect; the substring also covers
    // F_Typeseting_LostPicsNotSent, which was removed as well.
    ASSERT_EQ(listedOnly.find("F_Typeseting_LostPics"), std::string::npos);
    // A missing or empty own key does not fail the load, unlike an empty listed key. Its text
    // falls back to the delivered English, while listed keys such as G_Yes still load from the
    // file.
    for (const std::string* text : {&listedOnly, &emptied}) {
        clsLanguage fresh;
        WriteFile(file, *text);
        ASSERT_TRUE(fresh.LoadLanguage(file));
        EXPECT_EQ(ownTexts(fresh), ownTexts(delivered));
        EXPECT_EQ(fresh.G_Yes(), "Yes");
    }
    ASSERT_TRUE(Load(own));
    // Every own text, placeholder ones included, comes out as the file's value, because that value
    // holds no &n marker.
    EXPECT_EQ(ownTexts(language), std::vector<std::string>(kOwnKeys.size(), "Eigener Text"));

    // A helper program without a language file speaks the same English, and only that.
    clsLanguage builtIn;
    // UseOwnTexts fills only the own keys without reading a file. They match the delivered
    // English, and a listed key such as G_Yes stays empty.
    builtIn.UseOwnTexts();
    EXPECT_EQ(ownTexts(builtIn), ownTexts(delivered));
    EXPECT_EQ(builtIn.G_Yes(), "");
}

TEST_F(LanguageTest, EmptyValueFailsAndKeepsTheLoadedTexts) {
    ASSERT_TRUE(Load(Delivered()));
    // A value of only spaces counts as empty for each listed key tried, with or without
    // placeholders. The failed load leaves the earlier G_Yes and ID in place.
    for (const char* key : {"G_Yes", "F_Main_ToDelLayout0", "D_SaveUnpredictableErr", "F_Main_Gd_19"}) {
        EXPECT_FALSE(Load(WithKeyLine(Delivered(), key, std::string(key) + "=   "))) << key;
        EXPECT_EQ(language.G_Yes(), "Yes");
        EXPECT_EQ(language.LanguageID(), 0);
    }
    // A file that does not exist fails the same way and also keeps the loaded texts.
    EXPECT_FALSE(language.LoadLanguage(dir.file("none.ini")));
    EXPECT_EQ(language.G_Yes(), "Yes");
}

TEST_F(LanguageTest, LanguageIdAndNoteFont) {
    // The ID is read as a 16-bit number after trimming spaces. Fractions are dropped as far as
    // these cases show: 1.4 gives 1 and 2.5 gives 2, yet 32767.5 is refused while 32767 loads.
    // Hex, inf, trailing letters, an empty value and anything outside -32768..32767 fail. ID 1
    // gets the other note font; every other accepted ID gets Tahoma.
    struct {
        const char* id;
        bool loads;
        int16_t value;
        const char* font;
    } cases[] = {
        {"1", true, 1, "黑体"},       {" 1 ", true, 1, "黑体"},     {"0", true, 0, "Tahoma"},
        {"2", true, 2, "Tahoma"},     {"-1", true, -1, "Tahoma"},   {"1.4", true, 1, "黑体"},
        {"2.5", true, 2, "Tahoma"},   {"32767", true, 32767, "Tahoma"}, {"-32768", true, -32768, "Tahoma"},
        {"", false, 0, ""},           {"abc", false, 0, ""},        {"1x", false, 0, ""},
        {"32768", false, 0, ""},      {"-32769", false, 0, ""},     {"32767.5", false, 0, ""},
        {"0x10", false, 0, ""},       {"inf", false, 0, ""},
    };
    for (const auto& c : cases) {
        clsLanguage fresh;
        WriteFile(file, WithId(c.id));
        EXPECT_EQ(fresh.LoadLanguage(file), c.loads) << "[" << c.id << "]";
        // For files that fail, only the result is checked; ID and font are compared only after a
        // successful load.
        if (!c.loads) continue;
        EXPECT_EQ(fresh.LanguageID(), c.value) << c.id;
        EXPECT_EQ(fresh.NoteFontName(), c.font) << c.id;
    }
}

TEST_F(LanguageTest, ForeignKeysAndSectionsDoNotDisturb) {
    // G_Yes in the [Other] section before the delivered text and in a repeated [Language] section
    // after it both leave the delivered value in place, and the unknown key is ignored.
    std::string text = "[Other]\nG_Yes=Wrong\n" + Delivered() + "\n[Language]\nG_Yes=Second\nUnknownKey=x\n";
    // Key names match regardless of case, and spaces around "=" and at the end of the value are
    // trimmed, so "g_no = Nein " gives "Nein".
    text = WithKeyLine(text, "G_No", "g_no = Nein ");
    ASSERT_TRUE(Load(text));
    EXPECT_EQ(language.G_Yes(), "Yes");
    EXPECT_EQ(language.G_No(), "Nein");
}

TEST_F(LanguageTest, LongValueIsCutTo1023Bytes) {
    // A 1500-byte value still loads but keeps only its first 1023 bytes.
    ASSERT_TRUE(Load(WithKeyLine(Delivered(), "G_Ok", "G_Ok=" + std::string(1500, 'k'))));
    EXPECT_EQ(language.G_Ok(), std::string(1023, 'k'));
}

TEST_F(LanguageTest, Placeholders) {
    std::string text = Delivered();
    // &n1 is replaced wherever it occurs, while &N1 is left because the marker is matched by case.
    // &n2 stays in a text that takes only one argument.
    text = WithKeyLine(text, "F_Main_ToDelLayout0", "F_Main_ToDelLayout0=&n1 / &n1 / &N1 / &n2");
    text = WithKeyLine(text, "F_Device_DPIRange0", "F_Device_DPIRange0=[&n1..&n2]");
    text = WithKeyLine(text, "F_Device_WRange0", "F_Device_WRange0=only &n3");
    text = WithKeyLine(text, "F_Device_HRange0", "F_Device_HRange0=&n1|&n2|&n3");
    text = WithKeyLine(text, "F_Typeseting_CopyNTimes0", "F_Typeseting_CopyNTimes0=&n1&n1");
    text = WithKeyLine(text, "G_Yes", "G_Yes=Yes &n1");
    ASSERT_TRUE(Load(text));

    EXPECT_EQ(language.F_Main_ToDelLayout0("Sheet 1"), "Sheet 1 / Sheet 1 / &N1 / &n2");
    EXPECT_EQ(language.F_Device_DPIRange0(100, 300), "[100..300]");
    EXPECT_EQ(language.F_Device_DPIRange0(-5, 0), "[-5..0]");
    // An argument the text has no marker for is dropped; only &n3 is filled, giving "only in".
    EXPECT_EQ(language.F_Device_WRange0("5", "120", "in"), "only in");
    // A value that holds a later placeholder is filled by the later step.
    EXPECT_EQ(language.F_Device_HRange0("a&n2", "b&n3", "c"), "abc|bc|c");
    EXPECT_EQ(language.F_Typeseting_CopyNTimes0("&n1"), "&n1&n1");  // no endless refill
    // A text read through an accessor without arguments keeps its marker exactly as written.
    EXPECT_EQ(language.G_Yes(), "Yes &n1");
}

}  // namespace
