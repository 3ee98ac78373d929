#include "workbench/LayoutRestoring.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_set>

#include "core/engine/clsSubPic.h"
#include "core/engine/clsTypesetting.h"
#include "core/mdlMain.h"
#include "model/clsLayoutDetails.h"
#include "platform/kit/KitThreads.h"
#include "workbench/FolderCopyCounts.h"
#include "workbench/PlacedPicFiles.h"
#include "workbench/PlacedPreview.h"
#include "workbench/clsPrivateCfg.h"

namespace LayoutRestoring {

// The caller's thread reports progress at least this often while the previews are made.
constexpr int kProgressMs = 10;

bool PixelFrameFits(const clsLayoutDetail& d) {
    constexpr long long kMax = std::numeric_limits<int>::max();
    return d.PicPixelWidth > 0 && d.PicPixelHeight > 0 && d.PicPixelLeft >= 0 && d.PicPixelTop >= 0 &&
           static_cast<long long>(d.PicPixelLeft) + d.PicPixelWidth <= kMax &&
           static_cast<long long>(d.PicPixelTop) + d.PicPixelHeight <= kMax;
}

int PreviewSide(const clsLayoutDetail& d, double shownScale) {
    return std::max(1, static_cast<int>(std::ceil(std::max(d.PicPixelWidth, d.PicPixelHeight) * shownScale)));
}

Sources StoredSources() {
    Sources s;
    // A thumbnail that is gone is made again from the picture; a picture that is gone too
    // cannot come back.
    s.Preview = [](const clsLayoutDetail& d, int side) {
        QImage image = PlacedPreview::Load(d.PicPathFileName, side);
        if (image.isNull()) image = PlacedPreview::Rebuild(d.OPicPathFileName, d.PicPathFileName, side);
        return image;
    };
    s.CopyNums = [](const std::vector<const clsLayoutDetail*>& details) {
        std::vector<int16_t> copies(details.size(), 0);
        if (!gPrivateCfg) return copies;
        std::map<std::string, std::vector<std::size_t>> byFolder;  // the details of each cache folder
        for (std::size_t i = 0; i < details.size(); ++i)
            byFolder[mdlMain::GetFolderPart(details[i]->PicPathFileName)].push_back(i);
        for (const auto& [folder, which] : byFolder) {
            const FolderCopyCounts counts(*gPrivateCfg, folder);
            for (const std::size_t i : which)
                copies[i] = FolderCopyCounts::Held(
                    counts.Count(mdlMain::GetPicNameOfPc1(details[i]->PicPathFileName)).value_or(0));
        }
        return copies;
    };
    s.File = imaging::ReadPictureHeader;
    return s;
}

namespace {

// The previews of the details whose frame fits, in the details' order (null for the others):
// each picture at each side made once, on the pool, while the caller's thread reports progress.
std::vector<QImage> Previews(const clsLayoutDetails& details, double shownScale, const Sources& sources) {
    const int count = details.LayoutDetailNum();
    std::vector<QImage> images(static_cast<std::size_t>(count));
    if (!sources.Preview) return images;
    struct Job {
        const clsLayoutDetail* Detail;
        int Side;
        QImage Image;
    };
    std::vector<Job> jobs;
    std::vector<int> jobOf(static_cast<std::size_t>(count), -1);
    std::map<std::tuple<std::string, std::string, int>, int> known;
    for (int16_t i = 0; i < count; ++i) {
        const clsLayoutDetail& d = *details.GetLayoutDetailByIdx(i);
        if (!PixelFrameFits(d)) continue;
        const int side = PreviewSide(d, shownScale);
        const auto [at, added] = known.try_emplace({d.PicPathFileName, d.OPicPathFileName, side}, int(jobs.size()));
        if (added) jobs.push_back({&d, side, {}});
        jobOf[static_cast<std::size_t>(i)] = at->second;
    }

    std::atomic<int> done{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    QThreadPool pool;
    pool.setMaxThreadCount(kit::WorkerCount());
    for (Job& job : jobs)
        pool.start([&job, &done, &failure, &failureLock, &sources] {
            try {
                job.Image = sources.Preview(*job.Detail, job.Side);
            } catch (...) {
                const std::lock_guard lock(failureLock);
                if (!failure) failure = std::current_exception();
            }
            done.fetch_add(1, std::memory_order_release);
        });
    const int total = int(jobs.size());
    if (sources.Progress && total > 0) sources.Progress(0, total);
    while (!pool.waitForDone(kProgressMs))
        if (sources.Progress) sources.Progress(done.load(std::memory_order_acquire), total);
    if (failure) std::rethrow_exception(failure);

    for (std::size_t i = 0; i < images.size(); ++i)
        if (jobOf[i] >= 0) images[i] = jobs[static_cast<std::size_t>(jobOf[i])].Image;
    return images;
}

}  // namespace

Result Restore(const clsLayoutDetails& details, clsTypesetting& engine, double shownScale, const Sources& sources) {
    Result result;
    std::unordered_set<std::string> named, changed;
    std::optional<PlacedPicFiles::Checker> files;
    if (sources.File) files.emplace(sources.File);
    const auto name = [&](const std::string& path) {
        if (named.insert(path).second) result.Lost += path + "\n";
    };
    const std::vector<QImage> images = Previews(details, shownScale, sources);
    std::vector<const clsLayoutDetail*> back;  // those that come back, with their copy counts
    for (int16_t i = 0; i < details.LayoutDetailNum(); ++i)
        if (!images[static_cast<std::size_t>(i)].isNull()) back.push_back(details.GetLayoutDetailByIdx(i));
    std::vector<int16_t> copies = sources.CopyNums ? sources.CopyNums(back) : std::vector<int16_t>();
    copies.resize(back.size(), 0);

    std::size_t next = 0;
    for (int16_t i = 0; i < details.LayoutDetailNum(); ++i) {
        const clsLayoutDetail& d = *details.GetLayoutDetailByIdx(i);
        const QImage& image = images[static_cast<std::size_t>(i)];
        if (image.isNull()) {  // a damaged row, or neither thumbnail nor picture
            name(d.OPicPathFileName);
            continue;
        }
        // Shown from its thumbnail, the picture stays on the sheet as it was placed, where the
        // operator can remove or replace it; the layout cannot be output without its file, nor
        // with a file of other proportions.
        if (files) {
            const PlacedPicFiles::Checker::Verdict verdict = files->Check(d);
            if (verdict == PlacedPicFiles::Checker::Verdict::Gone) name(d.OPicPathFileName);
            if (verdict == PlacedPicFiles::Checker::Verdict::Changed && changed.insert(d.OPicPathFileName).second)
                result.Changed += d.OPicPathFileName + "\n";
        }
        auto sp = std::make_unique<clsSubPic>();
        sp->CreateOld(d.OPicPathFileName, d.PicPixelLeft, d.PicPixelTop, d.PicPixelWidth, d.PicPixelHeight, d.Rotation);
        int id = -1;
        engine.LoadOldTypesetting(std::move(sp), id);
        result.Pics.push_back({d, image, id, copies[next++]});
    }
    return result;
}

}  // namespace LayoutRestoring
