#include "workbench/PicFolderVisit.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "core/mdlMain.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitThreads.h"
#include "workbench/FolderCache.h"
#include "workbench/PicThumbs.h"
#include "workbench/clsPrivateCfg.h"

namespace {

using Clock = std::chrono::steady_clock;

// The caller's thread never waits longer than this for results without repainting.
constexpr auto kPumpInterval = std::chrono::milliseconds(10);

// One file of a folder: what the scan found and what its job made of it.
struct Slot {
    std::string Name;
    FolderCache::Entry Entry;
    bool Build = false;  // no valid cache entry: the picture file is decoded
    PicThumbs::Built Built;
    PicThumbs::Loaded Loaded;
};

struct Folder {
    std::string Path;
    std::string Ini;
    bool CacheUsable = false;
    bool AnyBuild = false;
    std::vector<Slot> Slots;
    int Done = 0;
};

// Finished jobs, handed from the pool to the caller's thread.
class DoneQueue {
public:
    void Push(int folder) {
        {
            std::lock_guard lock(mutex_);
            done_.push_back(folder);
        }
        wake_.notify_one();
    }
    std::deque<int> Take(std::chrono::milliseconds wait) {
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, wait, [this] { return !done_.empty(); });
        std::deque<int> out;
        out.swap(done_);
        return out;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<int> done_;
};

void Pump() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Lists a folder and tests the cache entry of each file.
Folder Scan(const std::string& path) {
    Folder folder;
    folder.Path = path;
    folder.Ini = mdlMain::GetPicInfoIniOfFolder(path);
    folder.CacheUsable = FolderCache::CacheFolderUsable(path);
    const bool iniExists = folder.CacheUsable && gPrivateCfg && mdlMain::FileExists(folder.Ini);
    if (iniExists) gPrivateCfg->Config(folder.Ini);
    for (auto& name : FolderCache::ListFiles(path)) {
        Slot slot;
        slot.Entry = iniExists ? FolderCache::Test(*gPrivateCfg, true, path, name) : FolderCache::Entry{};
        slot.Build = !slot.Entry.Valid;
        folder.AnyBuild = folder.AnyBuild || slot.Build;
        slot.Name = std::move(name);
        folder.Slots.push_back(std::move(slot));
    }
    if (folder.AnyBuild) folder.CacheUsable = FolderCache::EnsureInfoFolder(path, FolderCache::kFolderName);
    return folder;
}

}  // namespace

void PicFolderVisit::Run(const std::vector<std::string>& paths, const Events& events) {
    stats_ = {};
    std::vector<Folder> folders;
    folders.reserve(paths.size());
    for (const auto& path : paths) {
        folders.push_back(Scan(path));
        stats_.Files += int(folders.back().Slots.size());
    }

    QThreadPool pool;
    pool.setMaxThreadCount(kit::WorkerCount());
    DoneQueue queue;
    const int frameSide = frameSide_;
    for (int f = 0; f < int(folders.size()); ++f) {
        Folder& folder = folders[std::size_t(f)];
        const std::string cache = folder.Path + FolderCache::kFolderName;
        for (Slot& slot : folder.Slots) {
            const std::string picPath = folder.Path + slot.Name;
            const std::string pc1Name = folder.CacheUsable ? slot.Name + ".PC1" : std::string();
            Slot* target = &slot;
            pool.start([=, &queue] {
                if (target->Build) target->Built = PicThumbs::BuildThumb(picPath, cache, pc1Name, frameSide);
                else target->Loaded = PicThumbs::LoadShown(mdlMain::GetPc1FileName(picPath), frameSide);
                queue.Push(f);
            });
        }
    }

    auto lastPump = Clock::now();
    std::size_t current = 0;
    bool started = false;
    while (current < folders.size()) {
        Folder& folder = folders[current];
        if (!started) {
            if (events.FolderStarted) events.FolderStarted(int(current), int(folder.Slots.size()));
            started = true;
            Pump();  // at least once per folder, however fast it goes
            lastPump = Clock::now();
        }
        if (folder.Done < int(folder.Slots.size())) {
            int before = folder.Done;
            for (int f : queue.Take(kPumpInterval)) ++folders[std::size_t(f)].Done;
            if (folder.Done != before && events.FileDone) events.FileDone(int(current), folder.Done);
        }
        if (Clock::now() - lastPump >= kPumpInterval) {
            Pump();
            lastPump = Clock::now();
        }
        if (folder.Done < int(folder.Slots.size())) continue;

        // The folder is complete: rebuilt records are written and its pictures handed on.
        const bool writeRecords = folder.AnyBuild && folder.CacheUsable && gPrivateCfg;
        if (writeRecords) gPrivateCfg->Config(folder.Ini);
        std::vector<PicFacts> pics;
        pics.reserve(folder.Slots.size());
        for (Slot& slot : folder.Slots) {
            PicFacts facts;
            facts.PathFileName = folder.Path + slot.Name;
            if (!slot.Build) {
                ++stats_.CacheLoads;
                facts.RealWidth = slot.Entry.RealWidth;
                facts.RealHeight = slot.Entry.RealHeight;
                facts.Dpi = slot.Entry.Dpi;
                facts.CopyNum = slot.Entry.CopyNum;
                facts.Thumb = slot.Loaded.Thumb;
                facts.Shown = std::move(slot.Loaded.Shown);
                pics.push_back(std::move(facts));
                continue;
            }
            const PicThumbs::Built& built = slot.Built;
            if (built.SourceDecoded) ++stats_.SourceDecodes;
            else if (built.Result == kit::KIT_ERR_IMAGE_TOO_LARGE || built.Result == kit::KIT_ERR_FILE_FORMAT)
                ++stats_.Refused;
            if (built.Result != kit::KIT_SUCCESS) {
                ++stats_.Skipped;
                continue;
            }
            facts.RealWidth = built.Width;
            facts.RealHeight = built.Height;
            facts.Dpi = int16_t(std::min(built.Dpi, 32767));
            // A changed or copied picture keeps the copies it has on saved layouts.
            facts.CopyNum = slot.Entry.HasRecord ? slot.Entry.CopyNum : 0;
            facts.Thumb = built.Thumb;
            facts.Shown = std::move(slot.Built.Shown);
            if (writeRecords)
                gPrivateCfg->BuildPicsInfo(slot.Name, std::to_string(facts.RealWidth), std::to_string(facts.RealHeight),
                                           std::to_string(facts.CopyNum), std::to_string(facts.Dpi), built.Stamp);
            pics.push_back(std::move(facts));
        }
        folder.Slots = {};
        if (events.FolderDone) events.FolderDone(int(current), pics);
        ++current;
        started = false;
    }
    pool.waitForDone();
    if (gPrivateCfg) gPrivateCfg->Flush();
}
