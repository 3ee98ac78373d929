#include "workbench/PicFolderVisit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "core/NameOrder.h"
#include "core/mdlMain.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitThreads.h"
#include "workbench/FolderCache.h"
#include "workbench/PicProbe.h"
#include "workbench/PicThumbs.h"
#include "workbench/clsPrivateCfg.h"

namespace {

using Clock = std::chrono::steady_clock;

// The caller's thread never goes longer than this without processing events.
constexpr auto kPumpInterval = std::chrono::milliseconds(10);

bool ByName(const LeftOutPic& a, const LeftOutPic& b) { return LessByName(a.PathFileName, b.PathFileName); }

// One file of a folder: what the scan found and what its job made of it.
struct Slot {
    std::string Name;
    FolderCache::Entry Entry;
    bool Build = false;  // no valid cache entry: the picture file is decoded
    bool Rebuilt = false;  // the entry was valid but its .PC1 did not read: made from the picture
    bool Done = false;   // its job has finished (seen by the caller's thread)
    PicThumbs::Built Built;
    PicThumbs::Loaded Loaded;
};

struct Folder {
    std::string Path;
    std::string Ini;
    bool CacheUsable = false;
    bool Writable = false;  // the cache can be kept (see FolderCache::CacheWritable)
    bool AnyBuild = false;
    bool IniLoaded = false;  // the shared information file object holds this folder's file
    int Error = 0;           // the errno of listing it
    std::vector<Slot> Slots;
    int Done = 0;
    int Shown = 0;
    std::vector<LeftOutPic> LeftOut;
};

// Finished jobs (folder, slot), handed from the pool to the caller's thread. The caller is woken
// only for the job it waits for; others it collects when it next looks (a wake-up per picture
// would take the processor from a decoding thread every few milliseconds).
class DoneQueue {
public:
    void Push(int folder, int slot) {
        bool awaited;
        {
            std::lock_guard lock(mutex_);
            done_.emplace_back(folder, slot);
            awaited = folder == awaitedFolder_ && slot == awaitedSlot_;
        }
        if (awaited) wake_.notify_one();
    }
    void Await(int folder, int slot) {
        std::lock_guard lock(mutex_);
        awaitedFolder_ = folder;
        awaitedSlot_ = slot;
    }
    std::vector<std::pair<int, int>> Take(std::chrono::milliseconds wait) {
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, wait, [this] { return !done_.empty(); });
        std::vector<std::pair<int, int>> out;
        out.swap(done_);
        return out;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::pair<int, int>> done_;
    int awaitedFolder_ = -1;
    int awaitedSlot_ = -1;
};

// Processes pending events (not user input) when the last time is long enough ago, or always.
class Pump {
public:
    void Now() {
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        last_ = Clock::now();
    }
    bool Due() const { return Clock::now() - last_ >= kPumpInterval; }
    void IfDue() {
        if (Due()) Now();
    }

private:
    Clock::time_point last_ = Clock::now();
};

// Lists a folder and tests the cache entry of each file. The pictures among the entries the
// listing leaves out are noted as left out (LeftOutOfListing), and so are those that could not be
// looked at.
Folder Scan(const std::string& path, Pump& pump, const std::set<std::string>& visited) {
    Folder folder;
    folder.Path = path;
    folder.Ini = mdlMain::GetPicInfoIniOfFolder(path);
    folder.CacheUsable = FolderCache::CacheFolderUsable(path);
    const bool iniExists = folder.CacheUsable && gPrivateCfg && mdlMain::FileExists(folder.Ini);
    std::vector<std::string> refused, notFiles;
    std::vector<FolderCache::UnseenEntry> unseen;
    std::vector<std::string> names = FolderCache::ListFiles(path, &refused, &notFiles, &folder.Error, &unseen);
    folder.LeftOut = LeftOutOfListing(path, refused, notFiles, visited);
    for (const FolderCache::UnseenEntry& entry : unseen)
        folder.LeftOut.push_back({path + entry.Name, LeftOutReason::Unreadable, entry.Error});
    pump.IfDue();
    if (iniExists) gPrivateCfg->Config(folder.Ini);
    pump.IfDue();
    for (auto& name : names) {
        Slot slot;
        if (iniExists) slot.Entry = FolderCache::Test(*gPrivateCfg, true, path, name);
        slot.Build = !slot.Entry.Valid;
        folder.AnyBuild = folder.AnyBuild || slot.Build;
        slot.Name = std::move(name);
        folder.Slots.push_back(std::move(slot));
        pump.IfDue();
    }
    if (folder.AnyBuild) folder.CacheUsable = FolderCache::EnsureInfoFolder(path, FolderCache::kFolderName);
    folder.Writable = !folder.Slots.empty() && FolderCache::CacheWritable(path);
    return folder;
}

// What the browser shows for a finished file, and its rebuilt record written; none for a file
// that is no picture.
std::optional<PicFacts> Finish(Folder& folder, Slot& slot, bool writeRecords, VisitStats& stats) {
    PicFacts facts;
    facts.PathFileName = folder.Path + slot.Name;
    // A picture with a sound record whose rebuild failed is still shown by its record.
    if (!slot.Build && (!slot.Rebuilt || slot.Built.Result != kit::KIT_SUCCESS)) {
        if (slot.Rebuilt) ++stats.SourceDecodes;
        else ++stats.CacheLoads;
        facts.RealWidth = slot.Entry.RealWidth;
        facts.RealHeight = slot.Entry.RealHeight;
        facts.Dpi = slot.Entry.Dpi;
        facts.CopyNum = slot.Entry.CopyNum;
        facts.Thumb = slot.Loaded.Thumb;
        facts.Shown = std::move(slot.Loaded.Shown);
        return facts;
    }
    PicThumbs::Built& built = slot.Built;
    if (built.SourceDecoded) ++stats.SourceDecodes;
    else if (built.Result == kit::KIT_ERR_IMAGE_TOO_LARGE || built.Result == kit::KIT_ERR_FILE_FORMAT) ++stats.Refused;
    if (built.Result != kit::KIT_SUCCESS) {
        ++stats.Skipped;
        if (auto pic = LeftOutPicOf(facts.PathFileName, slot.Name, built.Result)) folder.LeftOut.push_back(std::move(*pic));
        return std::nullopt;
    }
    facts.RealWidth = built.Width;
    facts.RealHeight = built.Height;
    facts.Dpi = int16_t(std::min(built.Dpi, 32767));
    // A changed or copied picture keeps the copies it has on saved layouts.
    facts.CopyNum = slot.Entry.HasRecord ? slot.Entry.CopyNum : 0;
    facts.Thumb = built.Thumb;
    facts.Shown = std::move(built.Shown);
    if (writeRecords) {
        if (!folder.IniLoaded) {
            gPrivateCfg->Config(folder.Ini);
            folder.IniLoaded = true;
        }
        gPrivateCfg->BuildPicsInfo(slot.Name, std::to_string(facts.RealWidth), std::to_string(facts.RealHeight),
                                   std::to_string(facts.CopyNum), std::to_string(facts.Dpi), built.Stamp);
    }
    return facts;
}

}  // namespace

std::optional<LeftOutReason> LeftOutReasonOf(const std::string& path, const std::string& name, int result) {
    switch (result) {
        case kit::KIT_ERR_FILE_TRUNCATED: return LeftOutReason::Truncated;
        case kit::KIT_ERR_FILE_CORRUPT: return LeftOutReason::Damaged;  // it starts as a picture
        case kit::KIT_ERR_FILE_NOT_FOUND: return std::nullopt;
        default: break;
    }
    if (!FolderCache::PictureName(name)) return std::nullopt;
    switch (result) {
        case kit::KIT_ERR_FILE_FORMAT: {
            struct stat st {};
            return ::stat(path.c_str(), &st) == 0 && st.st_size == 0 ? LeftOutReason::Empty : LeftOutReason::NoPicture;
        }
        case kit::KIT_ERR_IMAGE_TOO_LARGE: return LeftOutReason::TooLarge;
        default: return LeftOutReason::Unreadable;
    }
}

std::optional<LeftOutPic> LeftOutPicOf(const std::string& path, const std::string& name, int result) {
    const auto reason = LeftOutReasonOf(path, name, result);
    if (!reason) return std::nullopt;
    LeftOutPic pic{path, *reason};
    if (*reason != LeftOutReason::Unreadable) return pic;
    // The kit tells that the file could not be read, not why: the system tells it again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        pic.Error = errno;
        return pic;
    }
    char byte = 0;
    if (::read(fd, &byte, 1) < 0) pic.Error = errno;
    ::close(fd);
    return pic;
}

std::vector<LeftOutPic> LeftOutOfListing(const std::string& path, const std::vector<std::string>& refused,
                                         const std::vector<std::string>& notFiles, const std::set<std::string>& visited) {
    std::vector<LeftOutPic> leftOut;
    for (const std::string& name : refused) {
        PicProbe::Header header;
        if (FolderCache::PictureName(name) || PicProbe::ProbeHeader(path + name, header) == kit::KIT_SUCCESS)
            leftOut.push_back({path + name, LeftOutReason::Name});
    }
    for (const std::string& name : notFiles)
        if (!visited.count(path + name + "/")) leftOut.push_back({path + name, LeftOutReason::NotAFile});
    std::sort(leftOut.begin(), leftOut.end(), ByName);
    return leftOut;
}

void PicFolderVisit::Run(const std::vector<std::string>& paths, const Events& events) {
    stats_ = {};
    leftOut_.clear();
    unwritable_.clear();
    unread_.clear();
    Pump pump;
    const std::set<std::string> visited(paths.begin(), paths.end());
    std::vector<Folder> folders;
    folders.reserve(paths.size());
    for (const auto& path : paths) {
        folders.push_back(Scan(path, pump, visited));
        stats_.Files += int(folders.back().Slots.size());
    }

    QThreadPool pool;
    pool.setMaxThreadCount(kit::WorkerCount());
    DoneQueue queue;
    const int frameSide = frameSide_;
    for (int f = 0; f < int(folders.size()); ++f) {
        Folder& folder = folders[std::size_t(f)];
        const std::string cache = folder.Path + FolderCache::kFolderName;
        for (int i = 0; i < int(folder.Slots.size()); ++i) {
            Slot* slot = &folder.Slots[std::size_t(i)];
            const std::string picPath = folder.Path + slot->Name;
            const std::string pc1Name = folder.CacheUsable ? slot->Name + ".PC1" : std::string();
            pool.start([=, &queue] {
                if (!slot->Build) {
                    slot->Loaded = PicThumbs::LoadShown(mdlMain::GetPc1FileName(picPath), frameSide);
                    // An empty, cut or foreign .PC1 is made again, as a missing one is.
                    slot->Rebuilt = !slot->Loaded.Ok;
                }
                if (slot->Build || slot->Rebuilt)
                    slot->Built = PicThumbs::BuildThumb(picPath, cache, pc1Name, frameSide);
                queue.Push(f, i);
            });
        }
    }

    // Results are taken in folder and file order; each finished picture is handed on at once.
    std::vector<PicFacts> ready;
    auto handOn = [&](int folder) {
        if (ready.empty()) return;
        folders[std::size_t(folder)].Shown += int(ready.size());
        if (events.PicsReady) events.PicsReady(folder, ready);
        ready.clear();
    };
    for (std::size_t current = 0; current < folders.size(); ++current) {
        Folder& folder = folders[current];
        if (events.FolderStarted) events.FolderStarted(int(current), int(folder.Slots.size()));
        pump.Now();  // at least once per folder, however fast it goes
        // The information file is loaded when the first record is written: a folder of sound
        // entries may still meet a .PC1 that does not read.
        const bool writeRecords = folder.CacheUsable && gPrivateCfg;
        std::size_t next = 0;
        while (next < folder.Slots.size()) {
            if (!folder.Slots[next].Done) {
                queue.Await(int(current), int(next));
                const int before = folder.Done;
                for (auto [f, i] : queue.Take(kPumpInterval)) {
                    folders[std::size_t(f)].Slots[std::size_t(i)].Done = true;
                    ++folders[std::size_t(f)].Done;
                }
                if (folder.Done != before && events.FileDone) events.FileDone(int(current), folder.Done);
            }
            for (; next < folder.Slots.size() && folder.Slots[next].Done && !pump.Due(); ++next)
                if (auto facts = Finish(folder, folder.Slots[next], writeRecords, stats_)) ready.push_back(std::move(*facts));
            if (pump.Due()) {
                handOn(int(current));
                pump.Now();
            }
        }
        handOn(int(current));
        folder.Slots = {};
        std::sort(folder.LeftOut.begin(), folder.LeftOut.end(), ByName);
        leftOut_.insert(leftOut_.end(), folder.LeftOut.begin(), folder.LeftOut.end());
        if (folder.Shown > 0 && !folder.Writable) unwritable_.push_back(folder.Path);
        if (folder.Error != 0) unread_.push_back({folder.Path, folder.Error});
        if (events.FolderDone) events.FolderDone(int(current));
    }
    pool.waitForDone();
    if (gPrivateCfg) gPrivateCfg->Flush();
}
