#include "workbench/LayoutRestoring.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_set>

#include "core/Rounding.h"
#include "core/TextTrim.h"
#include "core/engine/clsSubPic.h"
#include "core/engine/clsTypesetting.h"
#include "core/mdlMain.h"
#include "model/clsLayoutDetails.h"
#include "workbench/PlacedPicFiles.h"
#include "workbench/PlacedPreview.h"
#include "workbench/clsPrivateCfg.h"

namespace LayoutRestoring {

int16_t StoredCopyNum(const std::string& text) {
    const std::string t = TrimBlanks(text);
    double value = 0;
    std::from_chars(t.data(), t.data() + t.size(), value);
    return static_cast<int16_t>(std::clamp(RoundHalfEven(value), -32768.0, 32767.0));
}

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
    s.CopyNum = [](const clsLayoutDetail& d) -> int16_t {
        if (!gPrivateCfg) return 0;
        gPrivateCfg->Config(mdlMain::GetFolderPart(d.PicPathFileName) + "PicInfo.ini");
        return StoredCopyNum(gPrivateCfg->ReadPicsInfo(mdlMain::GetPicNameOfPc1(d.PicPathFileName), "CopyNum"));
    };
    s.File = imaging::ReadPictureHeader;
    return s;
}

Result Restore(const clsLayoutDetails& details, clsTypesetting& engine, double shownScale, const Sources& sources) {
    Result result;
    std::unordered_set<std::string> named, changed;
    std::optional<PlacedPicFiles::Checker> files;
    if (sources.File) files.emplace(sources.File);
    const auto name = [&](const std::string& path) {
        if (named.insert(path).second) result.Lost += path + "\n";
    };
    for (int16_t i = 0; i < details.LayoutDetailNum(); ++i) {
        const clsLayoutDetail& d = *details.GetLayoutDetailByIdx(i);
        if (!PixelFrameFits(d)) {  // a damaged row
            name(d.OPicPathFileName);
            continue;
        }
        QImage image = sources.Preview ? sources.Preview(d, PreviewSide(d, shownScale)) : QImage();
        if (image.isNull()) {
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
        const int16_t copies = sources.CopyNum ? sources.CopyNum(d) : 0;
        result.Pics.push_back({d, std::move(image), id, copies});
    }
    return result;
}

}  // namespace LayoutRestoring
