#pragma once
#include <QImage>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/engine/cPoint.h"
#include "core/engine/cRect.h"
#include "workbench/clsPbedPicRecords.h"
#include "workbench/ucPbShowPic.h"

class clsSubPicSet;

// The placed pictures of the print sheet, in sheet pixels, apart from the widget that shows
// them: the sheet's rectangle, whether it changed since the last BeginNewWork, the copy-count
// records and the copies per path. Element 0 of the picture array is a hidden template; placed
// pictures take the index above the highest one loaded. What changes on screen is reported to
// the surface the pictures are shown on (none: shown nowhere).
class SheetPics {
public:
    using PicArray = std::map<int, std::unique_ptr<ucPbShowPic>>;

    explicit SheetPics(ShowPicSurface* surface = nullptr);
    SheetPics(const SheetPics&) = delete;
    SheetPics& operator=(const SheetPics&) = delete;

    bool IsDirty() const { return m_IsDirty; }
    bool IsEmpty() const { return m_PicNum == 0; }
    const cRect& PaperRect() const { return m_PaperRect; }
    int PixelWidth() const { return m_PixelWidth; }
    int PixelHeight() const { return m_PixelHeight; }
    // Every loaded element by index, the template 0 included.
    const PicArray& Pics() const { return m_Pic; }
    // nullptr when no element has that index.
    ucPbShowPic* PbShowPic(int Index) const;
    int PicNum() const { return m_PicNum; }
    clsPbedPicRecords& PbedPicRecord() { return m_PbedPicRecord; }
    // Screen pixels per sheet pixel along the side shown larger; 0 without a surface.
    double ShownScale() const;

    void BeginNewWork() { m_IsDirty = false; }
    // Some placed picture has exactly this path.
    bool ThePicIsIn(const std::string& PathFileName) const;
    // A sheet of PixelWidth x PixelHeight sheet pixels; SubPicSet is the engine's set, which
    // gives each picture's engine rectangle by its BaseClsID.
    void Config(int PixelWidth, int PixelHeight, clsSubPicSet& SubPicSet);
    // Rect is the frame, strip included: for a new placement its corner and unturned size, for
    // a restored picture (IsOld) the turned frame as stored. Image stays the caller's.
    void AddPbPic(const std::string& PathFileName, const cRect& Rect, const QImage& Image, int BaseClsID,
                  bool HaveRotation, int OPicPixelWidth, int OPicPixelHeight, int16_t NotesLocation,
                  int NotesWidth, int16_t OldCopyNum, int16_t TypesettingFlag, bool IsOld);
    // False when there is no placed picture Index (the template 0 is never deleted).
    bool DelPbPic(int Index);
    void MovePicTo(int Index, const cPoint& pt);
    // A quarter turn in place, then a move to pt when given.
    void RotationPic(int Index, const std::optional<cPoint>& pt = std::nullopt);
    // Rect is the new frame; its corner is not used. A change marks the sheet as changed.
    void SetPicNotes(int Index, const cRect& Rect, int16_t NotesLocation, int NotesWidth);
    // The status text: picture count, net and gross picture area and sheet area in square
    // metres. WidthCut, HeightCut: that side counts only what the pictures use.
    std::string GetLayoutInfo(int16_t Dpi, bool WidthCut, bool HeightCut) const;
    // Removes every picture and starts new copy-count records; IsDirty stays.
    void Dispose();

    // The picture's rectangle in the engine, or its own frame when the engine has none.
    cRect EngineRect(const ucPbShowPic& pic) const;
    // The topmost placed picture under a sheet point; 0 for the empty sheet.
    int PicAt(double X, double Y) const;
    // The selected placed pictures in index order.
    std::vector<int> SelectedIndexes() const;
    int HighestIndex() const { return m_Pic.rbegin()->first; }

private:
    void Refresh(const cRect& frame) const;
    void SumPicAreas(int16_t Dpi, float& NetArea, float& GrossArea) const;
    int GetUsedPixelWidth() const;
    int GetUsedPixelHeight() const;

    ShowPicSurface* m_Surface;
    bool m_IsDirty = false;
    cRect m_PaperRect;
    int m_PixelWidth = 0;
    int m_PixelHeight = 0;
    PicArray m_Pic;
    int m_PicNum = 0;
    clsPbedPicRecords m_PbedPicRecord;
    clsSubPicSet* m_SubPicSet = nullptr;
    std::unordered_map<std::string, int> m_PathCount;  // placed copies by path, for ThePicIsIn
};
