#include "workers/RenderRoad.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/PicProportions.h"
#include "model/LayoutFile.h"
#include "model/SheetFile.h"
#include "model/StationMark.h"
#include "model/clsLayout.h"
#include "model/clsLayoutDetails.h"
#include "platform/files/HiddenLeft.h"
#include "platform/files/HiddenNames.h"
#include "platform/files/PublishFile.h"
#include "platform/files/ReadAhead.h"
#include "platform/icc/IccProfileCheck.h"
#include "platform/imaging/PictureHeader.h"
#include "platform/kit/KitBitmap.h"
#include "platform/kit/KitCodes.h"
#include "platform/pictureuse/PictureUse.h"
#include "platform/printing/PrinterSettingsBlock.h"
#include "workers/DayLog.h"
#include "workers/HiddenLeftText.h"
#include "workers/NoteMeasure.h"
#include "workers/RenderGeometry.h"
#include "workers/RunTimeError.h"
#include "workers/WorkerData.h"
#include "workers/clsDovrine.h"
#include "workers/clsEkkolane.h"
#include "workers/mdlScale.h"

namespace {

constexpr int kRecordError = 13;  // a record's value could not be read

// A pixel count in whole megapixels, rounded up: a size above a limit never reads as the limit.
std::string Megapixels(int64_t pixels) { return std::to_string((pixels + 999'999) / 1'000'000) + " MP"; }

std::string PixelSize(int64_t width, int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// A text that begins a sentence, for the middle of one.
std::string Lowered(std::string text) {
    if (!text.empty()) text.front() = char(std::tolower(static_cast<unsigned char>(text.front())));
    return text;
}

template <bool kPrint>
class Road {
public:
    using Wrapper = std::conditional_t<kPrint, clsDovrine, clsEkkolane>;

    explicit Road(RenderJob& job) : job_(job), log_(*job.Log), data_(*job.Data), layout_(*job.Layout) {}

    bool Run() {
        const bool done = RunRoad();
        // What stays hidden beside the sheet is named whatever the job's result: in a failure's text
        // (which the day log gets whole), else with the finished job.
        const std::string named =
            HiddenNamedText(outFile_, stays_, [this](const std::string& path) { return IsAgreedFile(path); });
        if (named.empty()) return done;
        if (!done) {
            Add("; " + named);
            return done;
        }
        Log("         " + named);
        job_.Notice = named;
        return done;
    }

private:
    bool RunRoad() {
        log_.WriteLog(DayLog::JobHeader(std::time(nullptr)));
        job_.NoteFont = job_.Notes->InitNoteMeasure(job_.NoteFont);
        if constexpr (kPrint)
            w_ = std::make_unique<Wrapper>(data_, log_);
        else
            w_ = std::make_unique<Wrapper>();
        if (!w_->InitOk()) return Fail(kPrint ? "Init Dovrine Err!" : "Init Ekkolane Err!");
        try {
            return Render();
        } catch (const RunTimeError& e) {
            return Trapped(e.Number(), e.what());
        } catch (const std::bad_alloc&) {
            return Trapped(RunTimeError::kOutOfMemory, "Out of memory");
        } catch (const std::exception& e) {
            return Trapped(RunTimeError::kInvalidCall, e.what());
        }
    }

    // A failure's text: what failed, then what is added to it (Add: what it concerns, why, what else
    // the job names), then its code, which ends every text that has one. The words that lead to
    // the code stand as the worker always wrote them where nothing is added ("Create Paper Err--4",
    // "An unexpected error occurred on Save:-5"), else as " err:".
    bool Fail(const std::string& text, const std::string& lead = {}, const std::string& code = {}) {
        failed_ = text;
        lead_ = lead;
        code_ = code;
        added_.clear();
        Compose();
        return false;
    }
    bool Fail(const std::string& text, int code) { return Fail(text, " err:", std::to_string(code)); }
    bool FailWithCode(const std::string& text, const std::string& lead = " err:") {
        return Fail(text, lead, w_->GetLastErr());
    }
    void Add(const std::string& part) {
        added_ += part;
        Compose();
    }
    void Compose() {
        job_.ErrInfo = failed_ + added_;
        if (!code_.empty()) job_.ErrInfo += (added_.empty() ? lead_ : " err:") + code_;
    }
    bool Trapped(int number, const std::string& description) {
        log_.WriteLog(std::to_string(number) + "-" + description);
        return Fail(kPrint ? RenderTexts::kPrintTrapped : RenderTexts::kSaveTrapped);
    }
    void Log(const std::string& line) const { log_.WriteLog(line); }

    bool Render() {
        std::string why;
        if (!data_.LoadDeviceSettings(layout_.DeviceId, why)) throw RunTimeError(kRecordError, why);
        if constexpr (kPrint) {
            // Without the stored settings there is no paper width and no printer resolution.
            if (data_.DevModeBytes.size() < printing::kHeaderSize) return Fail(RenderTexts::kPrinterSettingsErr);
        }
        const DeviceSettings& d = data_.Device;
        if constexpr (kPrint) {
            w_->Config(job_.NoteFont, d.Icc, d.PicDefaultIcc, layout_.DeviceDpi, job_.WorkDisk);
            Log("1-Dovrine Config End");
        } else {
            w_->Config(job_.NoteFont, d.Icc, d.PicDefaultIcc, job_.WorkModel, job_.WorkDisk);
            Log("1-Ekkolane Config End");
        }
        balanceOn_ = RenderGeometry::BalanceOn(d);
        if constexpr (!kPrint) {
            auto file = LayoutFile::OutputFile(layout_.OutPath, layout_.Name);
            if (!file) return Fail(RenderTexts::kOutputFileErr);
            outFile_ = *file;
            kept_ = layout_.SheetFileId;
            if (!SheetFileFree(ClearHiddenLeft())) return false;
        }
        if (!details_.Config(layout_.LayoutId, data_.GetConnection(), clsLayoutDetails::Texts::FixedEnglish) ||
            !details_.LoadAllData()) {
            return Fail(details_.ErrInfo());  // logged with the job's failure
        }
        if (details_.LayoutDetailNum() == 0) return Fail("Layout has no pictures", kit::KIT_ERR_EMPTY_LAYOUT);
        if (!EveryProfileUsable()) return false;
        ReadPicturesAhead();
        sheet_ = RenderGeometry::ComputeSheet(SheetInput());
        if (!EveryPictureFits()) return false;
        // An image sheet has the device's resolution; a page the printer's, known once its paper is made.
        if (!kPrint && !EveryPictureSizable()) return false;
        if (!StartSheet()) return false;
        for (int16_t i = 0; i < details_.LayoutDetailNum(); ++i)
            if (!RenderPicture(i)) return false;
        return EndSheet();
    }

    // Every picture of the layout is known now: the system reads them all while the first
    // ones are decoded.
    void ReadPicturesAhead() {
        std::vector<std::string> files;
        for (int16_t i = 0; i < details_.LayoutDetailNum(); ++i)
            if (const clsLayoutDetail* p = details_.GetLayoutDetailByIdx(i)) files.push_back(p->OPicPathFileName);
        readAhead_ = files::BackgroundReadAhead(std::move(files));
    }

    // The device's profiles are read once and checked as the job will use them, before anything
    // is drawn, sent or written: a profile replaced or removed since the device was stored would
    // otherwise give a sheet without the colour management the device asks for. The library
    // converts and embeds the bytes checked, so a file changed during the job changes nothing.
    bool EveryProfileUsable() {
        icc::DeviceProfiles read;
        icc::ProfileProblem problem = icc::CheckDeviceProfiles(w_->Icc(), w_->PicDefaultIcc(), !kPrint, read);
        if (!problem) {
            if (w_->UseProfiles(read.device, read.picture)) return true;
            problem = {icc::ProfileFault::Unreadable, ComposerWrapper::CanHandOver(read.device)
                                                          ? icc::ProfileRole::Picture
                                                          : icc::ProfileRole::Device};
        }
        const bool device = problem.role == icc::ProfileRole::Device;
        const std::string& file = device ? w_->Icc() : w_->PicDefaultIcc();
        return Fail(std::string(device ? "Device" : "Default picture") + " ICC profile '" + file + "' " +
                        FaultText(problem.fault),
                    kit::KIT_ERR_DEVICE_PROFILE);
    }

    static const char* FaultText(icc::ProfileFault fault) {
        switch (fault) {
            case icc::ProfileFault::Missing: return "is missing";
            case icc::ProfileFault::Unreadable: return "cannot be read";
            case icc::ProfileFault::NotAProfile: return "is no ICC profile";
            case icc::ProfileFault::NotRgb: return "is not an RGB profile";
            case icc::ProfileFault::NoTransform: return "gives no colour transform";
            case icc::ProfileFault::NotEmbeddable: return "cannot be embedded in a JPEG file";
            case icc::ProfileFault::None: break;
        }
        return "";
    }

    // What earlier jobs of the layout left under its hidden names (HiddenLeft): what it was writing
    // and sheets it wrote go; the layout's own sheet (or the file it may replace) comes back to the
    // free path, else is held; what came from the sheet's path (a file that came there meanwhile) is
    // brought back to sight; what stays is named. The text naming what came back, "" for none.
    std::string ClearHiddenLeft() {
        const SheetFile::Replacing rule(kept_);
        const files::HiddenLeft left = files::ClearHiddenLeft(
            outFile_, HiddenMark(),
            [this, &rule](const struct stat& st, const std::function<std::string()>& digestOf) {
                const std::string as = rule.OwnAs(st, digestOf);
                if (!as.empty()) ownAs_[{st.st_dev, st.st_ino}] = as;
                return !as.empty();
            },
            EarlierHiddenMarks(), job_.FileSystem);
        if (left.OwnBack) KeepWhatCameBack();
        if (!left.PublishedDigest.empty())
            KeepWhatWasPublished(left);
        else if (left.UnpublishedRemoved)
            KeepWhatWasKnown();
        targetNotOwn_ = left.TargetNotOwn;
        stays_.Held = left.Held;
        stays_.Unknown = left.Unknown;
        stays_.InUse = left.InUse;
        stays_.TargetFreeButUnsafe = left.TargetFreeButUnsafe;
        const std::string text = HiddenLeftText(outFile_, left, HiddenMark());
        if (text.empty()) return {};
        broughtToPath_ = std::any_of(left.Others.begin(), left.Others.end(),
                                     [this](const files::HiddenLeft::File& f) { return f.Now == outFile_; });
        // The file at the path is known now not to be a sheet an interrupted job published: the
        // layout no longer takes it for one.
        if (broughtToPath_ && job_.Output && SheetFile::IsUnconfirmed(kept_) && !SheetFile::Confirmed(kept_).empty())
            job_.Output(SheetFile::Confirmed(kept_));
        return text;
    }

    // Whether the file of the layout's at path (held hidden, back at the sheet's path) is one the
    // operator agreed to replace rather than a sheet of the layout, by what the clean-up found it to
    // be; a file it did not look at counts as the layout's sheet.
    bool IsAgreedFile(const std::string& path) const {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return false;
        const auto found = ownAs_.find({st.st_dev, st.st_ino});
        return found != ownAs_.end() && SheetFile::IsSeen(found->second);
    }

    // The sheet at the path is the one an interrupted job of the layout published (its hidden name
    // carried the digest the sheet has): this job and the layout from now on know it as its own.
    void KeepWhatWasPublished(const files::HiddenLeft& left) {
        Log("         The sheet an interrupted job of this layout published stands at '" + outFile_ + "'");
        kept_ = SheetFile::IdentityOf(left.Published, left.PublishedDigest);
        if (job_.Output) job_.Output(kept_);
    }

    // The clean-up found the new sheet an interrupted job of the layout wrote, never published: that
    // job published nothing, so the file at the path is not a sheet of its, and the layout keeps what
    // it knew without the mark that says otherwise.
    void KeepWhatWasKnown() {
        if (!SheetFile::IsUnconfirmed(kept_)) return;
        Log("         The sheet an interrupted job of this layout wrote was never published: it is removed");
        kept_ = SheetFile::Confirmed(kept_);
        if (job_.Output) job_.Output(kept_.empty() ? SheetFile::kNothingKept : kept_);
    }

    // The clean-up put the layout's own file back at its path. Moving it moved its change time:
    // where the layout knows it without a digest, this job and the layout from now on know it by
    // what the job sees of it now (a seen identity, with its digest where it can be read).
    void KeepWhatCameBack() {
        Log("         " + LayoutsFileText(IsAgreedFile(outFile_)) +
            ", which an interrupted job left hidden, is back at '" + outFile_ + "'");
        struct stat st {};
        if (::lstat(outFile_.c_str(), &st) != 0) return;
        const auto found = ownAs_.find({st.st_dev, st.st_ino});
        if (found == ownAs_.end() || SheetFile::HasDigest(found->second)) return;
        const std::string seen = SheetFile::SeenIdentityOf(outFile_);
        if (seen.empty()) return;
        kept_ = SheetFile::Replaced(kept_, found->second, seen);
        if (job_.Output) job_.Output(kept_);
    }

    // Only what the layout keeps the identity of is replaced: its own sheet, or the file the
    // operator agreed to replace. Checked before anything is composed and again before the save;
    // publishing then replaces only what the last check found. A file brought back to sight
    // (ClearHiddenLeft's text) ends the job too; where it came back to the sheet's path, that text
    // says what stands there.
    bool SheetFileFree(const std::string& broughtBack = {}) {
        constexpr int taken = kit::KIT_ERR_SHEET_FILE_TAKEN;
        if (broughtToPath_) return Fail(broughtBack, taken);
        const SheetFile::Look look = SheetFile::LookAt(outFile_, kept_);
        standing_ = look.Standing;
        if (standing_ == SheetFile::Standing::Nothing || standing_ == SheetFile::Standing::Own)
            return broughtBack.empty() || Fail(broughtBack, taken);
        SheetFileTaken(look);
        if (!broughtBack.empty()) Add("; " + broughtBack);
        return false;
    }

    bool SheetFileTaken(const SheetFile::Look& look) {
        const std::string file = "Output file '" + outFile_ + "'";
        if (look.Standing == SheetFile::Standing::Unreadable)
            return Fail(
                file + " cannot be read to tell whether it is this layout's sheet (" + std::strerror(look.Error) + ")",
                kit::KIT_ERR_FILE_READ);
        constexpr int taken = kit::KIT_ERR_SHEET_FILE_TAKEN;
        if (look.Standing == SheetFile::Standing::Folder) return Fail(file + " is a folder", taken);
        // An earlier job ended before its sheet's identity reached the layout; unless a job of the
        // layout has been told the file there is not its own.
        if (SheetFile::IsUnconfirmed(kept_) && !targetNotOwn_)
            return Fail(file +
                            " is not the sheet this layout knows: it may be this layout's own sheet from an "
                            "interrupted job; edit the layout and save it, answering Yes, or move the file away",
                        taken);
        // Only a sheet the layout wrote is known by what it held when written; the file the operator
        // agreed to replace is named as such.
        if (look.Standing == SheetFile::Standing::Changed) {
            if (SheetFile::IsWritten(look.Kept)) return Fail(file + " has changed since this layout wrote it", taken);
            const std::string agreed = SheetFile::IsSeen(look.Kept) ? ", " + Lowered(LayoutsFileText(true)) + "," : "";
            return Fail(file + agreed + " has changed since this layout last saw it", taken);
        }
        return Fail(file +
                        " was not written by this layout: move the file away, or edit the layout and save it, "
                        "answering Yes to replace it",
                    taken);
    }

    // The sheet is written into a new file without a name in the output folder, with the device
    // profile in it and the digest of its bytes taken as they are written, and takes the sheet's
    // name only over what the last check found there: the free name, or the layout's own sheet.
    // The layout learns the identity of what was published, or, where nothing was, of the file it
    // may replace as this job read it. Hidden names carry the layout's mark.
    bool SaveSheet() {
        const std::string folder = files::FolderOf(outFile_);
        files::NewFile sheet;
        if (!sheet.Create(folder, HiddenMark(), job_.FileSystem)) return SaveFailed(errno);
        std::string digest;
        if (!w_->PaperSave(sheet, data_.Device.Rotate180, digest))
            return SaveFailed(w_->WriteError(), true, &sheet, sheet.Name());
        sheet.SetDigest(digest);
        SheetFile::Replacing rule(kept_);
        files::MayReplace own;
        if (standing_ == SheetFile::Standing::Own)
            own = [&rule](const struct stat& st, int fd, bool moved) { return rule.MayReplace(st, fd, moved); };
        files::PublishOutcome outcome;
        const files::Published result = files::PublishFile(sheet, outFile_, own, &outcome, job_.PublishSteps);
        const int error = errno;
        // The layout learns the sheet that stands at its path, whatever else the job tells.
        if (job_.Output && outcome.AtTarget)
            job_.Output(SheetFile::WithReplaced(SheetFile::IdentityOf(outcome.Published, digest), ReplacedLeftIdentity(outcome)));
        else if (job_.Output && !rule.ToKeep().empty())
            job_.Output(rule.ToKeep());
        if (!outcome.ReplacedLeft.empty()) TellReplacedLeft(outcome);
        if (outcome.AtTarget) ClearHeld();
        std::string keptBeside = outcome.KeptBeside;
        switch (result) {
            case files::Published::Done: break;
            case files::Published::Taken:
                if (outcome.AtTarget) {
                    // What the exchange took out went back beside the sheet, or, accepted after all, as
                    // the sheet's replaced file.
                    Fail("Another file came to the output file's path '" + outFile_ + "' as the sheet took it: " +
                             (keptBeside.empty()
                                  ? std::string("the sheet stands at its path")
                                  : "the sheet stands at its path, and that file is kept as '" + keptBeside + "'"),
                         kit::KIT_ERR_SHEET_FILE_TAKEN);
                    keptBeside.clear();
                    break;
                }
                SheetFileTaken(rule.Refusal().Standing != SheetFile::Standing::Nothing
                                   ? rule.Refusal()
                                   : SheetFile::LookAt(outFile_, kept_));
                break;
            case files::Published::Failed:
                SaveFailed(error, false, &sheet);
                if (outcome.AtTarget) Add("; the sheet stands at its path all the same");
                break;
            case files::Published::Unsupported:
                SaveFailed(0, false, nullptr, {}, kit::KIT_ERR_FILE_WRITE);
                Add(": the file system of the folder '" + folder +
                    "' can neither refuse a taken name nor link a file, so the sheet cannot take its name without "
                    "risking what stands there");
                break;
        }
        if (!keptBeside.empty()) Add("; another file that stood at its path meanwhile is kept as '" + keptBeside + "'");
        if (!outcome.HeldAside.empty()) TellHeldAside(outcome.HeldAside);
        return result == files::Published::Done;
    }

    // The file the sheet replaced could not be removed: publishing gave it a hidden name carrying the
    // digest of what it holds where it could, so that the next job of the layout knows it by its bytes
    // and removes it. The day log says where it is, and where no job can find it (a folder that
    // cannot be listed, or no such name), that it is to be removed by hand.
    // The file the sheet replaced, left hidden under a name that does not say so (it could not be
    // renamed to one of its own digest): the layout keeps its identity beside the sheet's, so that the
    // next job knows it as the layout's and removes it. "" where it is not left so.
    std::string ReplacedLeftIdentity(const files::PublishOutcome& outcome) {
        if (outcome.ReplacedLeft.empty() || outcome.ReplacedByDigest) return {};
        if (replacedLeft_.empty()) replacedLeft_ = SheetFile::SeenIdentityOf(outcome.ReplacedLeft);
        return replacedLeft_;
    }

    void TellReplacedLeft(const files::PublishOutcome& outcome) const {
        const std::string& left = outcome.ReplacedLeft;
        std::string text = "         The file the sheet replaced cannot be removed (" +
                           std::string(std::strerror(outcome.RemoveError)) + "): it stays hidden as '" + left + "'";
        if (!files::CanList(files::FolderOf(outFile_)))
            text += ": the folder cannot be listed, so no later job finds it; remove it by hand";
        else if (outcome.ReplacedByDigest || !replacedLeft_.empty())
            text += " until the next job of this layout removes it";
        else
            text += ": remove it by hand";
        Log(text);
    }

    // Over a share, another file came to the sheet's path while the file the layout may replace was
    // moved aside: that file is held hidden, never shown beside the path as if it were the other.
    void TellHeldAside(const std::string& held) {
        struct stat st {};
        stays_.Held.push_back({held, ::lstat(held.c_str(), &st) == 0 ? st.st_size : 0});
    }

    // The layout's own sheet, held hidden while another file stood at its path, goes once this
    // job's sheet is there.
    void ClearHeld() {
        std::map<std::string, bool> agreed;  // known before the files go
        for (const files::HiddenLeft::Standing& held : stays_.Held) agreed[held.Path] = IsAgreedFile(held.Path);
        for (const std::string& removed : files::ClearHeld(outFile_, HiddenMark())) {
            Log("         " + LayoutsFileText(agreed[removed]) + ", held hidden as '" + removed + "', is removed");
            std::erase_if(stays_.Held, [&](const files::HiddenLeft::Standing& s) { return s.Path == removed; });
        }
    }

    // Why a profile could not be embedded, by the kit's code; null for another code.
    static const char* ProfileFault(int code) {
        switch (code) {
            case kit::KIT_ERR_ICC_NONE: return "no profile was read for it";
            case kit::KIT_ERR_ICC_INVALID: return "it cannot be read or is not an RGB profile";
            case kit::KIT_ERR_ICC_TRANSFORM: return "it gives no colour transform";
            default: return nullptr;
        }
    }

    // A sheet that could not be written, synchronised or named in the output folder: the code, what
    // happened and where. With fromKit, the code is the library's and the error the last one of
    // writing the sheet's bytes (0 where none is known); a code given is taken as it is. A sheet that
    // is gone (sheet, with the hidden name it was being written under where one is known) is named as
    // such.
    bool SaveFailed(int error, bool fromKit = false, const files::NewFile* sheet = nullptr,
                    const std::string& hiddenName = {}, int given = 0) {
        int code = given ? given : kit::WriteFailureCode(error);
        if (fromKit) code = std::atoi(w_->GetLastErr().c_str());
        Fail("An unexpected error occurred on Save", ":", std::to_string(code));
        const std::string where = "the output folder '" + files::FolderOf(outFile_) + "'";
        if (sheet && SheetGone(*sheet, error, code))
            Add(": the sheet being written under its hidden name " +
                (hiddenName.empty() ? "" : "'" + hiddenName + "' ") + "is gone from " + where + " (" +
                std::strerror(ENOENT) + "): another job may have removed it");
        else if (code == kit::KIT_ERR_NO_MEMORY && error == EDQUOT)
            Add(": the disk quota for " + where + " is used up");
        else if (code == kit::KIT_ERR_NO_MEMORY && error == EFBIG)
            Add(": the sheet is larger than the file system of " + where + " takes");
        else if (code == kit::KIT_ERR_NO_MEMORY && error == ENOSPC)
            Add(": no room left on the disk of " + where);
        else if (code == kit::KIT_ERR_FILE_WRITE && !given)
            Add(": the sheet cannot be written to " + where +
                (error ? " (" + std::string(std::strerror(error)) + ")" : ""));
        else if (fromKit && !w_->Icc().empty() && ProfileFault(code))
            Add(": the device ICC profile '" + w_->Icc() + "' cannot be embedded in the sheet (" + ProfileFault(code) + ")");
        return false;
    }

    // Whether a save that failed for something not found (errno, or the library's code) failed
    // because the sheet being written lost its hidden name (another job removed it) while the output
    // folder is there: no name is left to the file.
    bool SheetGone(const files::NewFile& sheet, int error, int code) const {
        if (error != ENOENT && code != kit::KIT_ERR_FILE_NOT_FOUND) return false;
        const std::string folder = files::FolderOf(outFile_);
        struct stat st {};
        if (sheet.Fd() < 0 || ::stat(folder.empty() ? "." : folder.c_str(), &st) != 0) return false;
        return ::fstat(sheet.Fd(), &st) == 0 && st.st_nlink == 0;
    }

    // The mark of the hidden names of this layout's jobs: the station (this machine and its
    // database), so that stations sharing an output folder never take each other's, and the layout.
    std::string HiddenMark() const { return LayoutHiddenMark(data_.Marks.Current, layout_.LayoutId); }
    // The marks the hidden names of the layout's jobs had before: the station's own earlier marks,
    // and the oldest form, the layout alone.
    std::vector<std::string> EarlierHiddenMarks() const {
        std::vector<std::string> marks = LayoutHiddenMarks(data_.Marks, layout_.LayoutId);
        marks.erase(marks.begin());
        return marks;
    }

    // A picture is never stretched: one whose file no longer has the proportions of its place
    // (it was replaced after placing) ends the job before anything is drawn, sent or written.
    bool EveryPictureFits() {
        for (int16_t i = 0; i < details_.LayoutDetailNum(); ++i) {
            const clsLayoutDetail* p = details_.GetLayoutDetailByIdx(i);
            if (!p) continue;
            const RenderGeometry::Place place = PlaceOf(*p);
            const imaging::PictureHeader& file = Header(p->OPicPathFileName);
            if (!PicProportions::Keeps(file.Width, file.Height, p->Rotation, place.PicW, place.PicH)) {
                Log("         Proportions " + std::to_string(file.Width) + "x" + std::to_string(file.Height) + " in " +
                    std::to_string(place.PicW) + "x" + std::to_string(place.PicH));
                return Fail("SubPic '" + p->OPicPathFileName + "' proportions changed since placing",
                            kit::KIT_ERR_PROPORTIONS);
            }
        }
        return true;
    }

    RenderGeometry::Place PlaceOf(const clsLayoutDetail& p) const {
        return RenderGeometry::ComputePlace(p.PicPixelLeft, p.PicPixelTop, p.PicPixelWidth, p.PicPixelHeight,
                                            p.NotesLocation, p.NotesWidth, layout_.ZoomRate, sheet_.OffsetX,
                                            sheet_.OffsetY);
    }

    // The picture's header, read once per file of the job.
    const imaging::PictureHeader& Header(const std::string& file) {
        auto found = headers_.find(file);
        if (found == headers_.end()) found = headers_.emplace(file, imaging::ReadPictureHeader(file)).first;
        return found->second;
    }

    RenderGeometry::SheetInput SheetInput() const {
        RenderGeometry::SheetInput in;
        details_.GetAutoCutPixelLayoutLeftTop(in.L0, in.T0);
        in.AutoCutWidth = details_.GetAutoCutPixelLayoutWidth();
        in.AutoCutHeight = details_.GetAutoCutPixelLayoutHeight();
        in.ZoomRate = layout_.ZoomRate;
        in.DeviceDpi = layout_.DeviceDpi;
        in.DeviceInchWidth = layout_.DeviceInchWidth;
        in.DeviceInchHeight = layout_.DeviceInchHeight;
        in.WidthAutoCut = layout_.WidthAutoCut;
        in.HeightAutoCut = layout_.HeightAutoCut;
        in.Center = data_.Device.Center;
        if constexpr (kPrint) in.PrinteMarginMm = data_.Device.PrinteMargin;
        return in;
    }

    bool StartSheet() {
        Log("2-CreatePaper");
        if constexpr (kPrint) {
            if (!w_->CreatePaper(sheet_.PaperWidth, sheet_.PaperHeight)) return FailWithCode("Create Paper", " Err-");
            if (!EveryPictureSizable()) return false;
            Log("3-SetPrinter");
            w_->PicSetPrinter(data_.Device.Printer);
            Log("3.1-StartPrinter");
            if (!w_->PicBeginPrint()) return FailWithCode("Start Printer", " Err-");
            Log("4-Fill sub pic");
        } else {
            if (!w_->CreatePaper(sheet_.PaperWidth, sheet_.PaperHeight, layout_.DeviceDpi, 24)) {
                FailWithCode("Create EmptyPic", " Err-");
                NameSheetLimit();
                return false;
            }
            Log("3-Fill sub pic");
        }
        return true;
    }

    // A sheet above what the work mode holds: the failure's text names the limit, and the mode
    // that holds more.
    void NameSheetLimit() {
        if (w_->GetLastErr() != std::to_string(kit::KIT_ERR_IMAGE_TOO_LARGE)) return;
        const int64_t pixels = int64_t(sheet_.PaperWidth) * sheet_.PaperHeight;
        const bool onDisk = job_.WorkModel == 1;
        Add(": the sheet of " + PixelSize(sheet_.PaperWidth, sheet_.PaperHeight) + " (" + Megapixels(pixels) +
            ") is above the " + Megapixels(onDisk ? kit::MaxPagePixels : kit::MaxPicturePixels) + " the work mode \"" +
            (onDisk ? "On disk" : "In memory") + "\" holds");
        if (!onDisk && pixels <= kit::MaxPagePixels)
            Add("; the work mode \"On disk\" (Settings > System settings) holds up to " +
                Megapixels(kit::MaxPagePixels));
    }

    // A picture sized to its place is held in memory in any work mode and on paper (only the sheet
    // may lie in a work file), so a place above the kit's limits for a picture cannot be drawn: the
    // job ends before the sheet is made or the printer opened and before a picture is decoded, with
    // the text a failed sizing on an image sheet gives. Pictures whose files give no size are left
    // to their load.
    bool EveryPictureSizable() {
        for (int16_t i = 0; i < details_.LayoutDetailNum(); ++i) {
            const clsLayoutDetail* p = details_.GetLayoutDetailByIdx(i);
            if (!p) continue;
            const RenderGeometry::Place place = PlaceOf(*p);
            if (Header(p->OPicPathFileName).Width <= 0 || !NeedsResize(*p, place)) continue;
            const std::string limit = NamePictureLimit(*p, place);
            if (limit.empty()) continue;
            const Pixels drawn = DrawnSize(place);
            const bool side = drawn.Width > kit::MaxSide || drawn.Height > kit::MaxSide;
            Fail(SizingErr(*p), kSizingLead,
                 std::to_string(side ? kit::KIT_ERR_INV_PARAMETER : kit::KIT_ERR_IMAGE_TOO_LARGE));
            Add(limit);
            return false;
        }
        return true;
    }

    // Why a picture cannot be sized to its place, "" when it can: its size there at the sheet's
    // resolution and the kit's limit it passes (a side first, as the kit tests it). For a picture
    // placed by its size, also its own size and resolution, which made it that large; the
    // resolution is the one the place was computed from, so it comes back from the stored sizes.
    std::string NamePictureLimit(const clsLayoutDetail& p, const RenderGeometry::Place& place) const {
        const Pixels drawn = DrawnSize(place);
        const int64_t width = drawn.Width, height = drawn.Height;
        const bool side = width > kit::MaxSide || height > kit::MaxSide;
        if (width <= 0 || height <= 0 || (!side && kit::FitsInMemory(width, height))) return "";
        std::string text = ": the picture ";
        const int64_t placeSide = std::max(place.PicW, place.PicH);
        if (p.TypesettingFlag == 1 && p.OPicPixelWidth > 0 && p.OPicPixelHeight > 0 && placeSide > 0) {
            text += "of " + PixelSize(p.OPicPixelWidth, p.OPicPixelHeight) + " ";
            const int64_t fileSide = std::max(p.OPicPixelWidth, p.OPicPixelHeight);
            const int64_t dpi = (2 * fileSide * layout_.DeviceDpi + placeSide) / (2 * placeSide);  // rounded
            if (dpi > 0) text += "at " + std::to_string(dpi) + " dpi ";
        }
        text += "is " + PixelSize(width, height) + " (" + Megapixels(width * height) + ") at " + SheetResolution() +
                ", above the ";
        return text + (side ? std::to_string(kit::MaxSide) + " pixels a side can have"
                            : Megapixels(kit::MaxPicturePixels) + " a picture can have");
    }

    // The pixels a picture is drawn with: its place on an image sheet, which has the device's
    // resolution; on paper its place scaled to the printer's pixels, as PicResize scales it.
    struct Pixels {
        int32_t Width = 0, Height = 0;
    };
    Pixels DrawnSize(const RenderGeometry::Place& place) const {
        if constexpr (kPrint)
            return {mdlScale::ScaleSpan(place.X, place.PicW, w_->XScale()),
                    mdlScale::ScaleSpan(place.Y, place.PicH, w_->YScale())};
        else
            return {place.PicW, place.PicH};
    }

    std::string SheetResolution() const {
        if constexpr (kPrint) {
            std::string dpi = std::to_string(w_->XDpi());
            if (w_->YDpi() != w_->XDpi()) dpi += " x " + std::to_string(w_->YDpi());
            return "the printer's " + dpi + " dpi";
        } else {
            return "the device's " + std::to_string(layout_.DeviceDpi) + " dpi";
        }
    }

    static std::string SizingErr(const clsLayoutDetail& p) {
        return "SubPic '" + p.OPicPathFileName + "' Margin calculation";
    }
    static constexpr const char* kSizingLead = " err :";

    bool RenderPicture(int16_t i) {
        Log("    -" + std::to_string(i) + "-");
        const clsLayoutDetail* detail = details_.GetLayoutDetailByIdx(i);
        if (!detail) throw RunTimeError(kRecordError, "no layout detail " + std::to_string(i));
        const clsLayoutDetail& p = *detail;
        const auto place = PlaceOf(p);
        const std::string& file = p.OPicPathFileName;
        const bool resize = NeedsResize(p, place);
        AnnounceUse(p, place, resize);
        Log("         LoadPic");
        if (!w_->LoadPic(file)) return FailWithCode("Load subPic " + file);
        if (p.Rotation) {
            Log("         RotatePic");
            if (!w_->PicRotate()) return FailWithCode("Rotation subPic " + file);
        }
        if (!SizePicture(p, place, resize)) return false;
        const DeviceSettings& d = data_.Device;
        if (!w_->PicIsGray() && balanceOn_) {
            Log("         ColorIntensityBalancePic");
            if (!w_->PicColorIntensityBalance(d.sR, d.sG, d.sB, d.R, d.G, d.B, d.hR, d.hG, d.hB))
                return FailWithCode("SubPic ColorIntensityBalance");
        }
        Log("         BCSPic");
        if (!w_->PicBCS(d.Brightness, d.Contrast, d.Saturation))
            return FailWithCode("SubPic Brightness,Contrast,Saturation");
        Log("         CombinePic");
        if (!w_->PicCombineTo(place.X, place.Y)) return FailWithCode("SubPic combine");
        const std::string label =
            RenderGeometry::SizeLabel(place.PicW, place.PicH, layout_.DeviceDpi, job_.LenUnit, layout_.Name);
        return AddNote(p, place, label);
    }

    // Whether the picture is sized to its place: always on paper; on an image sheet when it is
    // scaled by resolution or its file no longer has its place's size.
    bool NeedsResize(const clsLayoutDetail& p, const RenderGeometry::Place& place) {
        if constexpr (kPrint) return true;
        return p.TypesettingFlag == 1 || ChangedSince(p, place);
    }

    // Tells the library's kit, before the load, the size the picture is wanted at, so that a
    // large picture is decoded once, at the scale that size needs.
    void AnnounceUse(const clsLayoutDetail& p, const RenderGeometry::Place& place, bool resize) const {
        Pixels size;  // none: its own size
        if (kPrint || resize) size = DrawnSize(place);
        pictureuse::Announce(p.OPicPathFileName, size.Width, size.Height, p.Rotation);
    }

    bool SizePicture(const clsLayoutDetail& p, const RenderGeometry::Place& place, bool resize) {
        if constexpr (kPrint) {
            Log("         ResizePic");
            w_->PicResize(place.X, place.Y, place.PicW, place.PicH, p.TypesettingFlag);
            return true;
        } else {
            if (!resize) return true;
            Log("         ResizePic");
            if (w_->PicResize(place.PicW, place.PicH)) return true;
            FailWithCode(SizingErr(p), kSizingLead);
            Add(NamePictureLimit(p, place));
            return false;
        }
    }

    // A picture copied at its own pixel size whose file no longer has the size of its place
    // (a copy of it at another size was saved over it) is fitted to its place instead of
    // covering its neighbours.
    bool ChangedSince(const clsLayoutDetail& p, const RenderGeometry::Place& place) {
        const imaging::PictureHeader& file = Header(p.OPicPathFileName);
        if (file.Width <= 0 || file.Height <= 0) return false;
        const int32_t width = p.Rotation ? file.Height : file.Width;
        const int32_t height = p.Rotation ? file.Width : file.Height;
        return width != place.PicW || height != place.PicH;
    }

    bool AddNote(const clsLayoutDetail& p, const RenderGeometry::Place& place, const std::string& label) {
        if (p.NotesLocation != 1 && p.NotesLocation != 2) return true;
        const bool right = p.NotesLocation == 2;
        const int32_t fontSize = CheckedInt32(static_cast<double>(p.NotesWidth) - 5);
        const std::string text = job_.Notes->BuildNoteText(fontSize, p.OPicPathFileName, label,
                                                           right ? place.PicH : place.PicW, job_.NoteHold == 0);
        Log(right ? "         AddNotePic_2" : "         AddNotePic_1");
        if (!w_->PicAddNote(p.NotesWidth, fontSize, text, right)) return FailWithCode("SubPic add notes");
        return true;
    }

    bool EndSheet() {
        if constexpr (kPrint) {
            Log("5-EndPrinter");
            if (job_.Output) job_.Output("");  // the page goes to the printer from here on
            if (!w_->PicEndPrint()) return FailWithCode("An unexpected error occurred on Printing", ":");
            Log("6-Printer End");
        } else {
            Log("4-SavePaper");
            if (!SheetFileFree() || !SaveSheet()) return false;
            Log("5-SavePaper End");
        }
        return true;
    }

    RenderJob& job_;
    const DayLog& log_;
    WorkerData& data_;
    const clsLayout& layout_;
    std::unique_ptr<Wrapper> w_;
    clsLayoutDetails details_;
    files::BackgroundReadAhead readAhead_;
    RenderGeometry::Sheet sheet_;
    bool balanceOn_ = false;
    std::string outFile_;
    // The identity of what the layout may replace at outFile_, as this job knows it: the layout's,
    // or that of its own file the clean-up put back there.
    std::string kept_;
    // What the clean-up found files of the layout's to be, by their device and inode: the identity
    // among those kept.
    std::map<std::pair<dev_t, ino_t>, std::string> ownAs_;
    bool broughtToPath_ = false;  // the clean-up brought a file that is not the layout's to outFile_
    bool targetNotOwn_ = false;
    std::string replacedLeft_;  // the identity of the replaced file left hidden (ReplacedLeftIdentity)   // a job of the layout was told the file at outFile_ is not its own
    files::HiddenLeft stays_;     // what stays under the layout's hidden names: Held and Unknown
    SheetFile::Standing standing_ = SheetFile::Standing::Nothing;
    std::string failed_, added_, lead_, code_;  // the failure's text as Fail and Add made it
    std::unordered_map<std::string, imaging::PictureHeader> headers_;
};

}  // namespace

bool RenderAndSave(RenderJob& job) { return Road<false>(job).Run(); }

bool RenderAndPrint(RenderJob& job) { return Road<true>(job).Run(); }
