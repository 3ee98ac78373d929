/*
 * Holds the program's message catalogue, one text per key, read from Language.ini under AppPath()
 * with built-in texts for the keys that have them. Key names and built-in texts come from macro
 * lists expanded into arrays indexed like the Key enum. LoadLanguage reads the numeric ID from the
 * LanguageID section first, then every key from the Language section, and changes nothing unless
 * all of them resolve. UseOwnTexts installs only the built-in texts. The formatting methods take a
 * key's current text and replace its &n1, &n2 and &n3 placeholders in that order, and gLanguage
 * gives the one shared instance.
 */
#include "core/clsLanguage.h"

#include "core/AppPath.h"
#include "core/Rounding.h"
#include "core/TextTrim.h"
#include "core/mdlCFG.h"

#include <array>
#include <charconv>
#include <optional>
#include <string_view>

namespace {

// Both macro arguments are the same stringifying macro, so every key in the list yields its name
// in the list's order, whichever kind it is. LoadLanguage stores the value read under kKeyNames[i]
// in texts_[i], while OwnText indexes by the Key enumerator's value, so the list order is what
// ties a name to its key.
constexpr const char* kKeyNames[] = {
#define QUORVEL_KEY_NAME(name) #name,
    QUORVEL_LANGUAGE_KEYS(QUORVEL_KEY_NAME, QUORVEL_KEY_NAME)
#undef QUORVEL_KEY_NAME
};
// This checks only the count: a name list and enum that have the same length but differ in order
// would still compile.
static_assert(std::size(kKeyNames) == clsLanguage::kKeyCount);

// The built-in text of a key the program added of its own, or nullptr for a listed key.
const char* OwnText(std::size_t index) {
    // Built once, on the first call, by the lambda. Entries default to nullptr, and only the keys
    // in the own-texts list get a text.
    static const std::array<const char*, clsLanguage::kKeyCount> texts = [] {
        std::array<const char*, clsLanguage::kKeyCount> all{};
// Each entry is placed at its enumerator's value, not at its position in the own-texts list.
#define QUORVEL_OWN_TEXT(name, text) all[static_cast<std::size_t>(clsLanguage::Key::name)] = text;
        QUORVEL_LANGUAGE_OWN_TEXTS(QUORVEL_OWN_TEXT)
#undef QUORVEL_OWN_TEXT
        return all;
    }();
    // There is no bounds check: index must be below kKeyCount, which every loop in this file
    // keeps.
    return texts[index];
}

// A non-empty value, or nothing.
std::optional<std::string> ReadLanguageValue(const std::string& file, const char* section, const char* key) {
    // An empty value counts the same as a missing key, so a key written as "Name=" falls back to
    // its built-in text or fails the load.
    std::string value = mdlCFG::GetIni(file, section, key);
    if (value.empty()) return std::nullopt;
    return value;
}

// The whole text as a 16-bit number: blanks around it allowed, a fraction rounded halves
// to even; nothing for any other text or a number outside the 16-bit range.
std::optional<int16_t> ToInt16(std::string_view text) {
    // Blanks and tabs around the number are dropped first.
    std::string number = TrimBlanks(text);
    // The character filter keeps out "inf" and "nan", which from_chars would otherwise accept, and
    // any letters or separators.
    if (number.empty() || number.find_first_not_of("0123456789.+-eE") != std::string::npos) return std::nullopt;
    const char* first = number.data();
    const char* last = number.data() + number.size();
    // from_chars takes a leading '-' but not a '+'. A lone "+" is left empty here and fails the
    // parse below.
    if (*first == '+') ++first;
    double value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    // ec catches a value too large for a double, such as "1e999". The end check rejects trailing
    // leftovers, such as "1e" (parsed as 1) or "1.2.3".
    if (ec != std::errc() || end != last) return std::nullopt;
    // Exponents are allowed, so "1e3" gives 1000. Rounding happens before the range check, so the
    // range applies to the rounded value.
    value = RoundHalfEven(value);
    // The range is checked on the double before the cast, since converting an out-of-range
    // floating value to an integer is undefined.
    if (value < -32768 || value > 32767) return std::nullopt;
    return static_cast<int16_t>(value);
}

// Replaces every occurrence of the placeholder, left to right. "&n1 and &n1" with "x" gives "x and
// x".
std::string ReplaceAll(std::string text, std::string_view placeholder, const std::string& value) {
    // The next search starts after the inserted value, so a value that contains the placeholder
    // itself is not rescanned and the loop ends.
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    return text;
}

// Each step runs on the result of the one before, so a value that holds a later
// placeholder is filled too.
std::string Fill(const std::string& text, const std::string& n1) { return ReplaceAll(text, "&n1", n1); }
// The reverse does not hold: the value of n2 is never scanned for &n1, so it is inserted as
// written.
std::string Fill(const std::string& text, const std::string& n1, const std::string& n2) {
    return ReplaceAll(Fill(text, n1), "&n2", n2);
}
std::string Fill(const std::string& text, const std::string& n1, const std::string& n2, const std::string& n3) {
    return ReplaceAll(Fill(text, n1, n2), "&n3", n3);
}

}  // namespace

// An index out of range gives an empty name instead of reading past the array.
const char* clsLanguage::KeyName(std::size_t index) { return index < kKeyCount ? kKeyNames[index] : ""; }

// Each formatter fetches its key's current text and fills it. The number of arguments picks the
// Fill overload, so any higher placeholder in the text stays as written.
std::string clsLanguage::G_DBLinkErr_Missing0(const std::string& n1) const {
    return Fill(Text(Key::G_DBLinkErr_Missing0), n1);
}
std::string clsLanguage::G_DBLinkErr_Folder0(const std::string& n1) const {
    return Fill(Text(Key::G_DBLinkErr_Folder0), n1);
}
std::string clsLanguage::G_DBLinkErr_NotADatabase0(const std::string& n1) const {
    return Fill(Text(Key::G_DBLinkErr_NotADatabase0), n1);
}
std::string clsLanguage::G_DBLinkErr_NoAccess0(const std::string& n1) const {
    return Fill(Text(Key::G_DBLinkErr_NoAccess0), n1);
}
std::string clsLanguage::G_DBLinkErr_DiskFull0(const std::string& n1) const {
    return Fill(Text(Key::G_DBLinkErr_DiskFull0), n1);
}
std::string clsLanguage::G_DBLinkErr_MakeIt0(const std::string& n1) const { return Fill(Text(Key::G_DBLinkErr_MakeIt0), n1); }
std::string clsLanguage::G_DBLinkErr_DanglingLink0(const std::string& n1, const std::string& n2) const {
    return Fill(Text(Key::G_DBLinkErr_DanglingLink0), n1, n2);
}
std::string clsLanguage::G_DBLinkErr_Empty0(const std::string& n1) const { return Fill(Text(Key::G_DBLinkErr_Empty0), n1); }
std::string clsLanguage::G_DBLinkErr_NotAFile0(const std::string& n1) const {
    return Fill(Text(Key::G_DBLinkErr_NotAFile0), n1);
}
std::string clsLanguage::G_DBLinkErr_Link0(const std::string& n1, const std::string& n2) const {
    return Fill(Text(Key::G_DBLinkErr_Link0), n1, n2);
}
// The numbers are written by std::to_string in plain decimal, with a minus sign if negative and no
// grouping.
std::string clsLanguage::F_Device_DPIRange0(int16_t n1, int16_t n2) const {
    return Fill(Text(Key::F_Device_DPIRange0), std::to_string(n1), std::to_string(n2));
}
std::string clsLanguage::F_Device_WRange0(const std::string& n1, const std::string& n2, const std::string& n3) const {
    return Fill(Text(Key::F_Device_WRange0), n1, n2, n3);
}
std::string clsLanguage::F_Device_HRange0(const std::string& n1, const std::string& n2, const std::string& n3) const {
    return Fill(Text(Key::F_Device_HRange0), n1, n2, n3);
}
std::string clsLanguage::F_Device_IccUnreadable0(const std::string& n1) const {
    return Fill(Text(Key::F_Device_IccUnreadable0), n1);
}
std::string clsLanguage::F_Device_IccNotRgb0(const std::string& n1) const {
    return Fill(Text(Key::F_Device_IccNotRgb0), n1);
}
std::string clsLanguage::F_Device_PicIccNotRgb0(const std::string& n1) const {
    return Fill(Text(Key::F_Device_PicIccNotRgb0), n1);
}
std::string clsLanguage::F_Device_IccNoTransform0(const std::string& n1) const {
    return Fill(Text(Key::F_Device_IccNoTransform0), n1);
}
std::string clsLanguage::F_Device_IccNotEmbeddable0(const std::string& n1) const {
    return Fill(Text(Key::F_Device_IccNotEmbeddable0), n1);
}
std::string clsLanguage::F_OldLayoutView_Title0(const std::string& n1) const {
    return Fill(Text(Key::F_OldLayoutView_Title0), n1);
}
std::string clsLanguage::F_Main_ToDelLayout0(const std::string& n1) const { return Fill(Text(Key::F_Main_ToDelLayout0), n1); }
std::string clsLanguage::F_Main_ResultsWait0(const std::string& n1) const { return Fill(Text(Key::F_Main_ResultsWait0), n1); }
std::string clsLanguage::F_Main_MayBePrinted0(const std::string& n1) const { return Fill(Text(Key::F_Main_MayBePrinted0), n1); }
std::string clsLanguage::F_Main_MayBeWritten0(const std::string& n1) const { return Fill(Text(Key::F_Main_MayBeWritten0), n1); }
std::string clsLanguage::F_Main_PrintAgain0(const std::string& n1) const { return Fill(Text(Key::F_Main_PrintAgain0), n1); }
std::string clsLanguage::F_Main_MayBePrintedEdit0(const std::string& n1) const { return Fill(Text(Key::F_Main_MayBePrintedEdit0), n1); }
std::string clsLanguage::F_Main_MayBePrintedSent0(const std::string& n1) const { return Fill(Text(Key::F_Main_MayBePrintedSent0), n1); }
std::string clsLanguage::F_Main_ResultsUnstoredExit0(const std::string& n1) const {
    return Fill(Text(Key::F_Main_ResultsUnstoredExit0), n1);
}
std::string clsLanguage::F_Typeseting_CopyNTimes0(const std::string& n1) const {
    return Fill(Text(Key::F_Typeseting_CopyNTimes0), n1);
}
std::string clsLanguage::F_Typeseting_NameChar0(const std::string& n1) const {
    return Fill(Text(Key::F_Typeseting_NameChar0), n1);
}
// The sizes are converted in the same plain way.
std::string clsLanguage::F_Typeseting_NameTooLong0(std::size_t n1, std::size_t n2) const {
    return Fill(Text(Key::F_Typeseting_NameTooLong0), std::to_string(n1), std::to_string(n2));
}
std::string clsLanguage::F_Typeseting_NameUsed0(const std::string& n1, const std::string& n2) const {
    return Fill(Text(Key::F_Typeseting_NameUsed0), n1, n2);
}
std::string clsLanguage::F_Typeseting_ReplaceFile0(const std::string& n1) const {
    return Fill(Text(Key::F_Typeseting_ReplaceFile0), n1);
}
std::string clsLanguage::F_Typeseting_OutputIsFolder0(const std::string& n1) const {
    return Fill(Text(Key::F_Typeseting_OutputIsFolder0), n1);
}
std::string clsLanguage::F_Typeseting_ReplaceMaybeOwnFile0(const std::string& n1) const {
    return Fill(Text(Key::F_Typeseting_ReplaceMaybeOwnFile0), n1);
}
std::string clsLanguage::F_Typeseting_ReplaceChangedFile0(const std::string& n1) const {
    return Fill(Text(Key::F_Typeseting_ReplaceChangedFile0), n1);
}

std::string clsLanguage::F_Typeseting_OutputUnreadable0(const std::string& n1, const std::string& n2) const {
    return Fill(Text(Key::F_Typeseting_OutputUnreadable0), n1, n2);
}
std::string clsLanguage::F_Typeseting_ReplaceCameFile0(const std::string& n1) const {
    return Fill(Text(Key::F_Typeseting_ReplaceCameFile0), n1);
}
std::string clsLanguage::F_Typeseting_NotSentAgain0(const std::string& n1) const { return Fill(Text(Key::F_Typeseting_NotSentAgain0), n1); }
std::string clsLanguage::F_Typeseting_NotSentDeviceStopped0(const std::string& n1, const std::string& n2) const {
    return Fill(Text(Key::F_Typeseting_NotSentDeviceStopped0), n1, n2);
}
std::string clsLanguage::F_Main_JobFailed0(const std::string& n1) const { return Fill(Text(Key::F_Main_JobFailed0), n1); }
std::string clsLanguage::F_Main_JobNotice0(const std::string& n1) const { return Fill(Text(Key::F_Main_JobNotice0), n1); }
std::string clsLanguage::F_Main_DeletedHidden0(const std::string& n1, const std::string& n2) const {
    return Fill(Text(Key::F_Main_DeletedHidden0), n1, n2);
}
std::string clsLanguage::F_Main_DeletedSheetKept0(const std::string& n1) const {
    return Fill(Text(Key::F_Main_DeletedSheetKept0), n1);
}
std::string clsLanguage::F_Main_DeletedAgreedKept0(const std::string& n1) const {
    return Fill(Text(Key::F_Main_DeletedAgreedKept0), n1);
}
std::string clsLanguage::F_Main_DeletedFileBack0(const std::string& n1) const {
    return Fill(Text(Key::F_Main_DeletedFileBack0), n1);
}
std::string clsLanguage::F_Main_DeletedFileKept0(const std::string& n1, const std::string& n2) const {
    return Fill(Text(Key::F_Main_DeletedFileKept0), n1, n2);
}
std::string clsLanguage::F_Main_DeletedStuck0(const std::string& n1, const std::string& n2, const std::string& n3) const {
    return Fill(Text(Key::F_Main_DeletedStuck0), n1, n2, n3);
}
std::string clsLanguage::F_Main_DeletedNoName0(const std::string& n1, const std::string& n2) const {
    return Fill(Text(Key::F_Main_DeletedNoName0), n1, n2);
}
std::string clsLanguage::F_Main_DeletedUnknown0(const std::string& n1, const std::string& n2) const {
    return Fill(Text(Key::F_Main_DeletedUnknown0), n1, n2);
}
std::string clsLanguage::F_Main_DeletedInUse0(const std::string& n1, const std::string& n2) const {
    return Fill(Text(Key::F_Main_DeletedInUse0), n1, n2);
}
std::string clsLanguage::F_Main_DeletedLockRefused0(const std::string& n1, const std::string& n2, const std::string& n3) const {
    return Fill(Text(Key::F_Main_DeletedLockRefused0), n1, n2, n3);
}
std::string clsLanguage::F_Main_DeletedUnread0(const std::string& n1, const std::string& n2, const std::string& n3) const {
    return Fill(Text(Key::F_Main_DeletedUnread0), n1, n2, n3);
}
std::string clsLanguage::F_Exclusive_Title(const std::string& n1) const { return Fill(Text(Key::F_Exclusive_Title), n1); }
std::string clsLanguage::F_ActivationDevice_TitleErr(const std::string& n1) const {
    return Fill(Text(Key::F_ActivationDevice_TitleErr), n1);
}

// The file name is fixed and joined to AppPath() with a forward slash.
bool clsLanguage::LoadLanguage() { return LoadLanguage(AppPath() + "/Language.ini"); }

bool clsLanguage::LoadLanguage(const std::string& file) {
    // A missing, empty or non-numeric ID fails the load before any key is read.
    auto idText = ReadLanguageValue(file, "LanguageID", "ID");
    if (!idText) return false;
    auto id = ToInt16(*idText);
    if (!id) return false;
    std::array<std::string, kKeyCount> texts;
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        // A key with no built-in text must be in the file with a non-empty value, or the whole
        // load fails. A key with a built-in text uses it when the value is missing or empty.
        auto text = ReadLanguageValue(file, "Language", kKeyNames[i]);
        if (text) texts[i] = std::move(*text);
        else if (const char* own = OwnText(i)) texts[i] = own;
        else return false;
    }
    // Only a complete load changes the catalogue.
    languageId_ = *id;
    texts_ = std::move(texts);
    return true;
}

// Overwrites every text. Keys without a built-in text become empty strings. languageId_ is left as
// it was, so NoteFontName still follows the last ID that loaded.
void clsLanguage::UseOwnTexts() {
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        const char* own = OwnText(i);
        texts_[i] = own ? own : "";
    }
}

// Language ID 1 selects the first font name and any other ID selects Tahoma. The ID is the one the
// last successful LoadLanguage read.
std::string clsLanguage::NoteFontName() const { return languageId_ == 1 ? "黑体" : "Tahoma"; }

clsLanguage& gLanguage() {
    // Constructed on the first call, which C++ makes safe to run once even across threads. Until
    // LoadLanguage or UseOwnTexts runs, the texts are whatever the constructor leaves.
    static clsLanguage language;
    return language;
}
