/*
 * Keeps each picture's copy count in step between its record in m_PathInfos and its thumbnail, and
 * keeps the thumbnails' marks in step with the sheet. Calls by index reach a record through the
 * thumbnail's PathIdx and FileIdx. Calls by path change every record with that exact path. Those
 * by path then mark every thumbnail again from the sheet, because a count change may put a picture
 * on the sheet or take it off.
 */
#include "workbench/ucPbPaper.h"
#include "workbench/ucPic.h"
#include "workbench/ucPicList.h"

// Pictures are found by an exact comparison of their full paths.

bool ucPicList::OnSheet(const std::string& PathFileName) const {
    // Without a sheet, no picture counts as on it, so MarkAll unmarks every thumbnail.
    return m_PbPaper && m_PbPaper->ThePicIsIn(PathFileName);
}

void ucPicList::MarkAll() {
    for (std::size_t k = 1; k < ucPics_.size(); ++k) {
        ucPic& pic = *ucPics_[k];
        if (OnSheet(pic.PathFileName())) pic.MarkThis();
        else pic.UnMarkThis();
    }
}

void ucPicList::AddPicCopy(int32_t Index) {
    // Only pictures 1 to PicNum count; a copy just added means the picture stands on the sheet, so
    // it is marked at once rather than by asking the sheet.
    if (Index < 1 || Index > m_PicNum) return;
    ucPic& pic = *ucPics_[std::size_t(Index)];
    PicFileRec& rec = m_PathInfos[std::size_t(pic.PathIdx())].Files[std::size_t(pic.FileIdx())];
    ++rec.CopyNum;
    pic.SetCopyNum(rec.CopyNum);
    pic.MarkThis();
}

void ucPicList::DelPicCopy(const std::string& PathFileName) {
    if (IsPathListEmpty()) return;
    // Every record with that path is lowered by one, never below zero, so a picture listed under
    // two folders changes in both.
    for (PathInfo& info : m_PathInfos)
        for (PicFileRec& rec : info.Files)
            if (rec.PathFileName == PathFileName) {
                rec.CopyNum = std::max(0, rec.CopyNum - 1);
                ucPics_[std::size_t(rec.CtrlIndex)]->SetCopyNum(rec.CopyNum);
            }
    MarkAll();
}

void ucPicList::SetPicCopy(const std::string& PathFileName, int32_t Num) {
    // A negative count is treated as zero.
    Num = std::max(0, Num);
    if (IsPathListEmpty()) return;
    for (PathInfo& info : m_PathInfos)
        for (PicFileRec& rec : info.Files)
            if (rec.PathFileName == PathFileName) {
                rec.CopyNum = Num;
                ucPics_[std::size_t(rec.CtrlIndex)]->SetCopyNum(Num);
            }
    MarkAll();
}

void ucPicList::RefreshMark() {
    if (!IsPathListEmpty()) MarkAll();
}

int32_t ucPicList::GetPicCopy(int32_t Index) const {
    if (Index < 1 || Index > m_PicNum) return 0;
    const ucPic& pic = *ucPics_[std::size_t(Index)];
    return m_PathInfos[std::size_t(pic.PathIdx())].Files[std::size_t(pic.FileIdx())].CopyNum;
}
