/*
 * Loads a folder and, within the depth allowed, its subfolders into the browser. The folders are
 * listed first. PicFolderVisit then reads them one by one while its events drive the step bar and
 * create one thumbnail per picture. LayOut places the captions and thumbnails once the whole load
 * is done. m_Loading is set during the visit, so a resize lays nothing out and a new load does not
 * start.
 */
#include <QScrollBar>

#include "core/TextTrim.h"
#include "core/clsSearchPath.h"
#include "core/mdlMain.h"
#include "workbench/PicListGeometry.h"
#include "workbench/PicListPanel.h"
#include "workbench/clsDeviceMainInPaths.h"
#include "workbench/ucPbPaper.h"
#include "workbench/ucPic.h"
#include "workbench/ucPicList.h"
#include "workbench/ucStepBar.h"

void ucPicList::LoadPicFromPath(const std::string& Path) {
    if (m_Loading) return;  // a repaint during a load must not start another
    lblPath_[0].Text = QString::fromStdString(Path);
    picList_->update();
    m_MainPath = TrimBlanks(Path);
    // The path always ends in '/', so "pics" becomes "pics/".
    if (m_MainPath.empty() || m_MainPath.back() != '/') m_MainPath += '/';
    // A missing folder, or one IsInfoPath accepts, stops the load here; the caption has already
    // changed, and the thumbnails already there are kept.
    if (!mdlMain::FolderExists(m_MainPath) || mdlMain::IsInfoPath(m_MainPath)) return;

    // Only inside one of the input folders is the search as deep as gPathSelectDepth; elsewhere it
    // goes one level deep.
    const bool inside = m_MainInPaths && !m_MainInPaths->ThePathIsInMainInPath(m_MainPath).empty();
    std::vector<std::string> folders;
    {
        clsSearchPath search;
        search.Config(inside ? mdlMain::gPathSelectDepth : int16_t(1));
        search.search(m_MainPath, folders);
    }
    m_PathInfos.assign(folders.size(), PathInfo{});
    m_PathInfosDimensioned = true;
    for (std::size_t i = 0; i < folders.size(); ++i) m_PathInfos[i].Path = folders[i];

    m_Loading = true;
    ucStepBar_->Config(m_LoadingCaption, 0, int32_t(folders.size()));
    ucStepBar_->show();
    ucStepBar_->raise();
    PicFolderVisit visit(ucPics_[0]->Geometry().width() - 5);
    PicFolderVisit::Events events;
    events.FolderStarted = [this](int, int files) { ucStepBar_->SubConfig(0, files); };
    events.FileDone = [this](int, int done) { ucStepBar_->DoSubStep(done); };
    events.PicsReady = [this](int folder, std::vector<PicFacts>& pics) { LoadFolderPics(folder, pics); };
    // PicNum grows only as each folder finishes, by that folder's file count.
    events.FolderDone = [this](int folder) {
        m_PicNum += m_PathInfos[std::size_t(folder)].FileNum;
        ucStepBar_->DoMainStep(folder + 1);
    };
    visit.Run(folders, events);
    m_LastVisit = visit.Stats();
    m_LeftOut = visit.LeftOut();
    m_Unwritable = visit.Unwritable();
    m_Unread = visit.Unread();
    ucStepBar_->hide();
    m_Loading = false;
    // LayOut runs after m_Loading is cleared, so its layout is the one FitExtent skipped during
    // the load.
    LayOut();
}

void ucPicList::LoadFolderPics(int32_t PathIdx, std::vector<PicFacts>& pics) {
    PathInfo& info = m_PathInfos[std::size_t(PathIdx)];
    const ucPic& templ = *ucPics_[0];
    for (PicFacts& facts : pics) {
        // The next free slot becomes both the thumbnail's ID and its CtrlIndex in the record.
        const int32_t k = int32_t(ucPics_.size());
        const std::string path = facts.PathFileName;
        const int32_t j = info.FileNum;
        // The unsaved copies come from the sheet's record, looked up by the picture's Pc1 file
        // name; with no sheet there are none.
        const int32_t added = m_PbPaper ? m_PbPaper->PbedPicRecord().GetPbedPicNewCopyNum(mdlMain::GetPc1FileName(path)) : 0;
        auto pic = std::make_unique<ucPic>();
        pic->InitShow(templ.Geometry().width(), templ.Geometry().height());
        Connect(pic.get());
        pic->Config(k, path, PathIdx, j, added, std::move(facts));
        // The record's count is read after Config, so it already includes the unsaved copies.
        info.Files.push_back(PicFileRec{path, k, pic->CopyNum()});
        ++info.FileNum;
        if (OnSheet(path)) pic->MarkThis();
        ucPics_.push_back(std::move(pic));
    }
}

void ucPicList::LayOut() {
    int y = 0;
    std::size_t c = 0;
    for (const PathInfo& info : m_PathInfos) {
        // Folders with no pictures get no caption line and take no space.
        if (info.FileNum == 0) continue;
        if (c >= lblPath_.size()) lblPath_.push_back(FolderLine{QString(), lblPath_[0].Rect});
        FolderLine& line = lblPath_[c];
        line.Text = QString::fromStdString(info.Path);
        line.Rect.moveTopLeft(QPoint(0, y));
        y += line.Rect.height();
        QRect last;
        for (int32_t j = 0; j < info.FileNum; ++j) {
            ucPic& pic = *ucPics_[std::size_t(info.Files[std::size_t(j)].CtrlIndex)];
            const QRect r = pic.Geometry();
            // CellOrigin places the j-th thumbnail in the grid that starts at y, just under its
            // caption.
            pic.Place(PicListGeometry::CellOrigin(j, r.width(), r.height(), y));
            last = pic.Geometry();
        }
        // The next caption starts one gap below the bottom of this folder's last thumbnail.
        y = last.top() + last.height() + m_Gap;
        ++c;
    }
    // One more gap is kept below the last row inside the scrolled height.
    m_ContentHeight = y + m_Gap;
    FitPanel();
}
