#pragma once
#include <cstdint>
#include <string>

#include "platform/icc/IccTransform.h"
#include "workers/ComposerLibrary.h"

// What the two workers' wrappers of their composition libraries share: the bound common
// exports, the job's profiles, note font and work folder, and the calls that pass straight
// through, with the library's -1/0 results as Booleans.
class ComposerWrapper {
public:
    // The library was loaded and its text service started.
    bool InitOk() const { return initOk_; }
    // The library's last kit result as decimal text.
    std::string GetLastErr() const;

    // Hands the library the profiles as the job read and checked them (empty for none): every
    // picture is converted with these bytes and the sheet embeds them; the files are not read
    // again. False when a profile is too large to hand over.
    bool UseProfiles(const icc::IccBytes& device, const icc::IccBytes& picture);
    static bool CanHandOver(const icc::IccBytes& profile);

    bool LoadPic(const std::string& filename);
    bool PicRotate();
    bool PicIsGray();
    bool PicBCS(int32_t intBrightness, int32_t intContrast, int32_t intSaturation);
    bool PicColorIntensityBalance(int32_t shadowsR, int32_t shadowsG, int32_t shadowsB, int32_t midToneR,
                                  int32_t midToneG, int32_t midToneB, int32_t highLightR, int32_t highLightG,
                                  int32_t highLightB);

    const std::string& NoteFont() const { return noteFont_; }
    const std::string& Icc() const { return icc_; }
    const std::string& PicDefaultIcc() const { return picDefaultIcc_; }
    const std::string& WorkDisk() const { return workDisk_; }

protected:
    // common: the library's bound exports, null when it could not be bound.
    explicit ComposerWrapper(const ComposerLibrary::CommonExports* common) : common_(common) {}
    ~ComposerWrapper() = default;
    ComposerWrapper(const ComposerWrapper&) = delete;
    ComposerWrapper& operator=(const ComposerWrapper&) = delete;

    // Starts the library's text service.
    void Start();
    // Keeps the job's settings (profiles and work folder without surrounding blanks) and hands
    // the profiles to the library.
    void ConfigCommon(const std::string& strNoteFont, const std::string& strIcc, const std::string& strPicDefaultIcc,
                      const std::string& strWorkDisk);

    const ComposerLibrary::CommonExports* common_;
    bool initOk_ = false;
    bool disposed_ = false;
    std::string noteFont_, icc_, picDefaultIcc_, workDisk_;
};
