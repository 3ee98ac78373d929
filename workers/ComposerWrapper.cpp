/*
 * Passes each picture call through the bound export table. A call returns false at once when no
 * table was bound, and otherwise judges the library's result with Ok. InitOk reports true only
 * after Start got a success from StartGdip. ConfigCommon stores the job's trimmed settings,
 * resolves the work folder through WorkDisk::RootFolder and, when a table is bound, hands the
 * profile paths to the library. UseProfiles hands the library profile bytes instead of paths.
 */
#include "workers/ComposerWrapper.h"

#include <limits>

#include "core/TextTrim.h"
#include "workers/WorkDisk.h"

using ComposerLibrary::kFalse;
using ComposerLibrary::kTrue;
using ComposerLibrary::Ok;

// A null table leaves initOk_ false without calling into the library.
void ComposerWrapper::Start() { initOk_ = common_ && Ok(common_->StartGdip()); }

void ComposerWrapper::ConfigCommon(const std::string& strNoteFont, const std::string& strIcc,
                                   const std::string& strPicDefaultIcc, const std::string& strWorkDisk) {
    noteFont_ = strNoteFont;
    icc_ = TrimBlanks(strIcc);
    picDefaultIcc_ = TrimBlanks(strPicDefaultIcc);
    workDisk_ = WorkDisk::RootFolder(TrimBlanks(strWorkDisk));
    // The settings are kept even without a library, so the accessors still report them.
    if (!common_) return;
    common_->SetOutputIccProfile(icc_.c_str());
    common_->SetInputIccProfile(picDefaultIcc_.c_str());
}

// Without a library the text is "0".
std::string ComposerWrapper::GetLastErr() const { return std::to_string(common_ ? common_->GetLastErr() : 0); }

bool ComposerWrapper::CanHandOver(const icc::IccBytes& profile) {
    // The library takes lengths as int32_t, so a profile longer than that type's maximum is
    // refused before any byte is handed over.
    return profile.size() <= size_t(std::numeric_limits<int32_t>::max());
}

bool ComposerWrapper::UseProfiles(const icc::IccBytes& device, const icc::IccBytes& picture) {
    // Both profiles are checked before either is set, so a refused pair leaves the library's
    // profiles unchanged.
    if (!common_ || !CanHandOver(device) || !CanHandOver(picture)) return false;
    common_->SetOutputIccProfileBytes(device.data(), int32_t(device.size()));
    common_->SetInputIccProfileBytes(picture.data(), int32_t(picture.size()));
    return true;
}

bool ComposerWrapper::LoadPic(const std::string& filename) {
    const icc::Conversion& c = icc::kWorkerConversion;
    // Color conversion is asked for only when an output profile path was configured. The rendering
    // settings come from icc::kWorkerConversion, with its Booleans turned into the library's -1/0.
    return common_ && Ok(common_->LoadBitmap(filename.c_str(), 24, icc_.empty() ? kFalse : kTrue, c.intent,
                                             c.blackPointCompensation ? kTrue : kFalse,
                                             c.nullTransform ? kTrue : kFalse, c.precalculation));
}

bool ComposerWrapper::PicRotate() { return common_ && Ok(common_->RotateBitmap(-9000)); }

bool ComposerWrapper::PicIsGray() { return common_ && Ok(common_->IsGray()); }

bool ComposerWrapper::PicBCS(int32_t intBrightness, int32_t intContrast, int32_t intSaturation) {
    return common_ && Ok(common_->IntContSatuBitmap(intBrightness, intContrast, intSaturation));
}

bool ComposerWrapper::PicColorIntensityBalance(int32_t shadowsR, int32_t shadowsG, int32_t shadowsB, int32_t midToneR,
                                               int32_t midToneG, int32_t midToneB, int32_t highLightR,
                                               int32_t highLightG, int32_t highLightB) {
    return common_ && Ok(common_->ColorIntensityBalance(shadowsR, shadowsG, shadowsB, midToneR, midToneG, midToneB,
                                                        highLightR, highLightG, highLightB, kTrue));
}
