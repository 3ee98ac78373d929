#pragma once
#include "core/LanguageKeys.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The text catalogue: every text the main program shows, read once from the language file
// "Language.ini" in the program folder. Each key of section "Language" is a property of the
// same name; texts with placeholders take their values as arguments.
class clsLanguage {
public:
    enum class Key : std::size_t {
#define QUORVEL_KEY_ENUM(name) name,
        QUORVEL_LANGUAGE_KEYS(QUORVEL_KEY_ENUM, QUORVEL_KEY_ENUM)
#undef QUORVEL_KEY_ENUM
        Count
    };
    static constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);
    // The key's name in the language file, by position in catalogue order.
    static const char* KeyName(std::size_t index);

    int16_t LanguageID() const { return languageId_; }
    std::string S_ProductName() const { return "Quorvel"; }
    std::string S_Copyright() const { return "Copyright \u00A9 Quorvel. All rights reserved."; }

#define QUORVEL_KEY_TEXT(name) \
    const std::string& name() const { return texts_[static_cast<std::size_t>(Key::name)]; }
#define QUORVEL_KEY_NONE(name)
    QUORVEL_LANGUAGE_KEYS(QUORVEL_KEY_TEXT, QUORVEL_KEY_NONE)
#undef QUORVEL_KEY_TEXT
#undef QUORVEL_KEY_NONE

    // Texts with "&n1", "&n2", "&n3" replaced, in that order, by the arguments.
    std::string G_DBLinkErr_Missing0(const std::string& n1) const;
    std::string G_DBLinkErr_Folder0(const std::string& n1) const;
    std::string G_DBLinkErr_NotADatabase0(const std::string& n1) const;
    std::string G_DBLinkErr_NoAccess0(const std::string& n1) const;
    std::string G_DBLinkErr_DiskFull0(const std::string& n1) const;
    std::string G_DBLinkErr_MakeIt0(const std::string& n1) const;
    std::string G_DBLinkErr_DanglingLink0(const std::string& n1, const std::string& n2) const;
    std::string G_DBLinkErr_Empty0(const std::string& n1) const;
    std::string G_DBLinkErr_NotAFile0(const std::string& n1) const;
    std::string G_DBLinkErr_Link0(const std::string& n1, const std::string& n2) const;
    std::string F_Device_DPIRange0(int16_t n1, int16_t n2) const;
    std::string F_Device_WRange0(const std::string& n1, const std::string& n2, const std::string& n3) const;
    std::string F_Device_HRange0(const std::string& n1, const std::string& n2, const std::string& n3) const;
    std::string F_Device_IccUnreadable0(const std::string& n1) const;
    std::string F_Device_IccNotRgb0(const std::string& n1) const;
    std::string F_Device_PicIccNotRgb0(const std::string& n1) const;
    std::string F_Device_IccNoTransform0(const std::string& n1) const;
    std::string F_Device_IccNotEmbeddable0(const std::string& n1) const;
    std::string F_OldLayoutView_Title0(const std::string& n1) const;
    std::string F_Main_ToDelLayout0(const std::string& n1) const;
    std::string F_Main_ResultsWait0(const std::string& n1) const;
    std::string F_Main_MayBePrinted0(const std::string& n1) const;
    std::string F_Main_MayBeWritten0(const std::string& n1) const;
    std::string F_Main_PrintAgain0(const std::string& n1) const;
    std::string F_Main_MayBePrintedEdit0(const std::string& n1) const;
    std::string F_Main_MayBePrintedSent0(const std::string& n1) const;
    std::string F_Main_ResultsUnstoredExit0(const std::string& n1) const;
    std::string F_Typeseting_CopyNTimes0(const std::string& n1) const;
    std::string F_Typeseting_NameChar0(const std::string& n1) const;
    std::string F_Typeseting_NameTooLong0(std::size_t n1, std::size_t n2) const;
    std::string F_Typeseting_NameUsed0(const std::string& n1, const std::string& n2) const;
    std::string F_Typeseting_ReplaceFile0(const std::string& n1) const;
    std::string F_Typeseting_OutputIsFolder0(const std::string& n1) const;
    std::string F_Typeseting_ReplaceMaybeOwnFile0(const std::string& n1) const;
    std::string F_Typeseting_ReplaceChangedFile0(const std::string& n1) const;
    std::string F_Typeseting_OutputUnreadable0(const std::string& n1, const std::string& n2) const;
    std::string F_Typeseting_ReplaceCameFile0(const std::string& n1) const;
    std::string F_Typeseting_NotSentAgain0(const std::string& n1) const;
    std::string F_Typeseting_NotSentDeviceStopped0(const std::string& n1, const std::string& n2) const;
    std::string F_Main_JobFailed0(const std::string& n1) const;
    std::string F_Main_JobNotice0(const std::string& n1) const;
    std::string F_Main_DeletedHidden0(const std::string& n1, const std::string& n2) const;
    std::string F_Main_DeletedSheetKept0(const std::string& n1) const;
    std::string F_Main_DeletedAgreedKept0(const std::string& n1) const;
    std::string F_Main_DeletedFileBack0(const std::string& n1) const;
    std::string F_Main_DeletedFileKept0(const std::string& n1, const std::string& n2) const;
    std::string F_Main_DeletedStuck0(const std::string& n1, const std::string& n2, const std::string& n3) const;
    std::string F_Main_DeletedNoName0(const std::string& n1, const std::string& n2) const;
    std::string F_Main_DeletedUnknown0(const std::string& n1, const std::string& n2) const;
    std::string F_Main_DeletedInUse0(const std::string& n1, const std::string& n2) const;
    std::string F_Main_DeletedLockRefused0(const std::string& n1, const std::string& n2, const std::string& n3) const;
    std::string F_Main_DeletedUnread0(const std::string& n1, const std::string& n2, const std::string& n3) const;
    std::string F_Exclusive_Title(const std::string& n1) const;
    std::string F_ActivationDevice_TitleErr(const std::string& n1) const;

    // Loads AppPath() + "/Language.ini". False when the file, the language id or any listed key
    // is missing or empty, or the id is not a 16-bit whole number; the catalogue is then
    // unchanged. The program's own keys fall back to their built-in English.
    bool LoadLanguage();
    bool LoadLanguage(const std::string& file);
    // The program's own keys in their built-in English, the listed keys empty: for a helper program
    // that shows only own texts, where no language file loads.
    void UseOwnTexts();

    // Font of the note strips on output sheets: "黑体" for language 1, else "Tahoma".
    std::string NoteFontName() const;

private:
    const std::string& Text(Key key) const { return texts_[static_cast<std::size_t>(key)]; }

    int16_t languageId_ = 0;
    std::array<std::string, kKeyCount> texts_;
};

// The process's one text catalogue.
clsLanguage& gLanguage();
