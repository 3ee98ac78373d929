/*
 * Gives a placed picture's preview at frame size, either read from its .PC1 or made again from the
 * picture file. When rebuilding, the .PC1 is written back only when the cache folder can be used.
 */
#include "workbench/PlacedPreview.h"

#include "core/mdlMain.h"
#include "platform/kit/KitCodes.h"
#include "workbench/FolderCache.h"
#include "workbench/PicThumbs.h"

namespace PlacedPreview {

QImage Load(const std::string& pc1Path, int side) {
    const PicThumbs::Loaded loaded = PicThumbs::LoadShown(pc1Path, side);
    return loaded.Ok ? loaded.Shown : QImage();
}

QImage Rebuild(const std::string& picPath, const std::string& pc1Path, int side) {
    std::string cache = mdlMain::GetFolderPart(pc1Path);
    // Dropping the last character of the folder part gives the cache folder's own path, which is
    // then split again into parent folder and name.
    if (!cache.empty()) cache.pop_back();
    const std::string folder = mdlMain::GetFolderPart(cache);
    // Never written through a linked cache folder.
    const bool writable = FolderCache::EnsureInfoFolder(folder, mdlMain::GetFileName(cache));
    const PicThumbs::Built built =
        PicThumbs::BuildThumb(picPath, cache, writable ? mdlMain::GetFileName(pc1Path) : std::string(), side);
    return built.Result == kit::KIT_SUCCESS ? built.Shown : QImage();
}

}  // namespace PlacedPreview
