/*
 * Implements FolderCopyCounts. The constructor derives the picture folder from the cache folder,
 * loads that folder's information file into the shared clsPrivateCfg and fixes the standing. Every
 * other member checks the standing before it touches cfg_.
 */
#include "workbench/FolderCopyCounts.h"

#include <algorithm>

#include "core/mdlMain.h"
#include "workbench/FolderCache.h"
#include "workbench/clsPrivateCfg.h"

FolderCopyCounts::FolderCopyCounts(clsPrivateCfg& cfg, const std::string& cacheFolder) : cfg_(cfg) {
    std::string cache = cacheFolder;
    // Drops the trailing slash so that GetFolderPart yields the folder above the cache,
    // ".../June/@P$%#/" giving the picture folder ".../June/".
    if (!cache.empty() && cache.back() == '/') cache.pop_back();
    pictures_ = mdlMain::GetFolderPart(cache);
    // A missing folder leaves the standing Gone and does not load anything into cfg_.
    if (!mdlMain::FolderExists(pictures_)) return;
    cfg_.Config(mdlMain::GetPicInfoIniOfFolder(pictures_));
    standing_ = cfg_.Usable() ? Standing::Here : Standing::Barred;
}

bool FolderCopyCounts::HasRecord(const std::string& name) const {
    return standing_ == Standing::Here && cfg_.HaveTheShortFileName(name);
}

std::optional<int64_t> FolderCopyCounts::Count(const std::string& name) const {
    if (standing_ != Standing::Here) return std::nullopt;
    return FolderCache::CopyNumOf(cfg_, name);
}

bool FolderCopyCounts::Set(const std::string& name, int64_t count) {
    return standing_ == Standing::Here && cfg_.WritePicsInfo(name, "CopyNum", std::to_string(Held(count)));
}

// A folder that is not Here has nothing to write, so Flush reports success for it.
bool FolderCopyCounts::Flush() { return standing_ != Standing::Here || cfg_.Flush(); }

int32_t FolderCopyCounts::Held(int64_t count) { return static_cast<int32_t>(std::clamp<int64_t>(count, 0, kMaxCount)); }
