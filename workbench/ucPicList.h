#pragma once
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "workbench/PicFolderVisit.h"
#include "workbench/PicSelectRule.h"

class QScrollBar;
class PicListPanel;
class clsDeviceMainInPaths;
class ucPbPaper;
class ucPic;
class ucStepBar;

// The picture browser: the pictures of a folder and its subfolders as a scrolling grid of
// thumbnails, four to a row under one caption line per folder, with mouse selection, copy counts
// and the marks of pictures on the sheet. One panel paints every caption and thumbnail.
class ucPicList : public QWidget, private PicSelectTarget {
    Q_OBJECT
public:
    // One picture of a loaded folder.
    struct PicFileRec {
        std::string PathFileName;
        int32_t CtrlIndex = 0;  // its thumbnail in Pics
        int32_t CopyNum = 0;    // copies shown for it
    };
    struct PathInfo {
        std::string Path;
        std::vector<PicFileRec> Files;
        int32_t FileNum = 0;
    };
    // A folder caption line.
    struct FolderLine {
        QString Text;
        QRect Rect;
    };

    explicit ucPicList(QWidget* parent = nullptr);
    ~ucPicList() override;

    std::vector<int32_t> SelectedPicIdxArray() const;
    int32_t SelectedPicNum() const;
    int32_t PicNum() const { return m_PicNum; }
    int32_t RealWidth(int32_t Index) const;
    int32_t RealHeight(int32_t Index) const;
    // Thumbnail Index (1 .. PicNum; 0 is the template); none beyond.
    ucPic* Pics(int32_t Index) const;
    // The 1000-pixel thumbnail of thumbnail Index, read from the folder cache.
    QImage Image(int32_t Index) const;
    const std::string& MainPath() const { return m_MainPath; }

    // The sheet tells which pictures stand on it and their unsaved copies; the input folders
    // how deep a folder is searched. Either may be none.
    void Config(ucPbPaper* PbPaper, clsDeviceMainInPaths* MainInPaths, const std::string& PathCaption,
                const std::string& LoadingCaption);
    void LoadPicFromPath(const std::string& Path);
    void Clear();
    void Dispose();
    void DelPicCopy(const std::string& PathFileName);
    void AddPicCopy(int32_t Index);
    void SetPicCopy(const std::string& PathFileName, int32_t Num);
    void RefreshMark();
    int32_t GetPicCopy(int32_t Index) const;
    void SetScale(int32_t Width, int32_t Height);
    void InitShow(int32_t Width, int32_t Height);

    // Children and records by their design names, for the window and its tests.
    QWidget* picBack() const { return picBack_; }
    QWidget* picList() const;
    QScrollBar* vsBar() const { return vsBar_; }
    ucStepBar* StepBar() const { return ucStepBar_; }
    const std::vector<FolderLine>& lblPath() const { return lblPath_; }
    const std::vector<PathInfo>& PathInfos() const { return m_PathInfos; }
    int32_t ScaleWidth() const { return m_ScaleWidth; }
    int32_t ScaleHeight() const { return m_ScaleHeight; }
    // What the last load did (files, cache reads, decodes).
    const VisitStats& LastVisitStats() const { return m_LastVisit; }
    // The picture files the last load left out, with their reasons (see PicFolderVisit::LeftOut);
    // empty after Clear.
    const std::vector<LeftOutPic>& LeftOutPics() const { return m_LeftOut; }
    // The folders of the last load whose copy counts cannot be kept; empty after Clear.
    const std::vector<std::string>& UnwritableFolders() const { return m_Unwritable; }
    // The folders of the last load that could not be listed (see PicFolderVisit::Unread); empty
    // after Clear.
    const std::vector<UnreadFolder>& UnreadFolders() const { return m_Unread; }

signals:
    void DbClick(int32_t Index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class PicListPanel;

    // PicSelectTarget
    int32_t Count() const override { return m_PicNum; }
    cRect RectOf(int32_t index) const override;
    bool IsSelected(int32_t index) const override;
    void SetSelected(int32_t index, bool selected) override;

    void LoadFolderPics(int32_t PathIdx, std::vector<PicFacts>& pics);
    // The area whose 1024 x 768 grid InitShow's sizes are given in.
    QSize GridArea() const;
    // Lays the browser out over its extent, whoever set it.
    void FitExtent();
    void LayOut();
    // The panel as tall as its thumbnails and at least the visible area; the scroll range the rest.
    void FitPanel();
    void ScrollTo(int value);
    void Connect(ucPic* pic);
    void SelectMouseDown(int Shift, float X, float Y, int32_t Index);
    void SelectMouseMove(int Shift, float X, float Y);
    void SelectMouseUp();
    bool IsPathListEmpty() const { return !m_PathInfosDimensioned; }
    // Marks every thumbnail by whether its picture stands on the sheet.
    void MarkAll();
    bool OnSheet(const std::string& PathFileName) const;

    QWidget* picBack_ = nullptr;
    PicListPanel* picList_ = nullptr;
    QScrollBar* vsBar_ = nullptr;
    ucStepBar* ucStepBar_ = nullptr;
    std::vector<FolderLine> lblPath_;
    std::vector<std::unique_ptr<ucPic>> ucPics_;  // 0 is the template

    std::string m_MainPath;
    int32_t m_Gap = 3;
    int32_t m_PicNum = 0;
    int32_t m_RowStep = 0;
    int32_t m_ContentHeight = 0;  // of the captions and thumbnails laid out, gaps included
    std::vector<PathInfo> m_PathInfos;
    bool m_PathInfosDimensioned = false;
    PicSelectRule m_Select{*this};
    ucPbPaper* m_PbPaper = nullptr;
    clsDeviceMainInPaths* m_MainInPaths = nullptr;
    std::string m_PathCaption;
    std::string m_LoadingCaption;
    int32_t m_ScaleWidth = 0;
    int32_t m_ScaleHeight = 0;
    bool m_Loading = false;
    VisitStats m_LastVisit;
    std::vector<LeftOutPic> m_LeftOut;
    std::vector<std::string> m_Unwritable;
    std::vector<UnreadFolder> m_Unread;
};
