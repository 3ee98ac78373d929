/*
 * Adapts the picture browser to the placing interface by forwarding each call to the list by
 * index. A picture's name, size, resolution and copy count are copied into a plain record, and its
 * preview is read from the picture's cached thumbnail file.
 */
#include "workbench/PicListPlacing.h"

#include "core/mdlMain.h"
#include "workbench/PlacedPreview.h"
#include "workbench/ucPic.h"
#include "workbench/ucPicList.h"

std::vector<int32_t> PicListPlacing::SelectedPicIdxArray() const { return list_.SelectedPicIdxArray(); }

// An index with no picture gives the default record: an empty name and zero sizes and count.
PlacingBrowser::Pic PicListPlacing::Pics(int32_t Index) const {
    Pic pic;
    if (const ucPic* p = list_.Pics(Index)) {
        pic.PathFileName = p->PathFileName();
        pic.RealImageWidth = p->RealImageWidth();
        pic.RealImageHeight = p->RealImageHeight();
        pic.PicDpi = p->PicDpi();
        pic.CopyNum = p->CopyNum();
    }
    return pic;
}

QImage PicListPlacing::Preview(int32_t Index, int Side) const {
    const ucPic* p = list_.Pics(Index);
    if (!p) return {};
    QImage image = PlacedPreview::Load(mdlMain::GetPc1FileName(p->PathFileName()), Side);
    return image.isNull() ? list_.Image(Index) : image;
}

int32_t PicListPlacing::GetPicCopy(int32_t Index) const { return list_.GetPicCopy(Index); }

void PicListPlacing::AddPicCopy(int32_t Index) { list_.AddPicCopy(Index); }
