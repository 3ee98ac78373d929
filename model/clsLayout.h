#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/clsLayoutDetails.h"

// One layout (one print sheet): the twenty-three columns of table Layouts in table order, plain
// fields without checks, and the layout's details collection, which the record makes on first
// use and owns. Copying a record copies the twenty-three fields, never the details: a copy makes
// its own collection when it needs one, and an assignment keeps the target's.
class clsLayout {
public:
    clsLayout() = default;
    clsLayout(const clsLayout& other);
    clsLayout& operator=(const clsLayout& other);
    ~clsLayout();

    int32_t LayoutId = 0;  // assigned when the layout is first stored; 0 until then
    std::string Name;      // also the file name of an image-file device's finished picture
    std::string BuildDateTime;  // "YYYY-MM-DD HH:MM:SS" of the last save from the workbench
    int32_t LayoutPixelWidth = 0;   // the whole sheet, not cut
    int32_t LayoutPixelHeight = 0;
    float ZoomRate = 0;  // stored pixel positions to output; the workbench stores 1
    int32_t DeviceId = 0;
    int16_t DeviceDpi = 0;         // the device's values when the layout was made
    float DeviceInchWidth = 0;
    float DeviceInchHeight = 0;
    bool WidthAutoCut = false;
    bool HeightAutoCut = false;
    int16_t PicNum = 0;         // pictures on the sheet, every copy counted
    float PicInchArea = 0;      // square inches without note strips
    float PicInchAreaN = 0;     // with note strips
    float LayoutInchArea = 0;   // of the sheet after cutting
    std::string InPath;
    std::string OutPath;
    std::string FinallyPicPathFileName;  // OutPath, Name, ".Jpg" once an image job has finished
    std::string State;  // a state code of clsState, "" before the first save, or a job's error text
    // A sheet or page of the layout may exist: a job of it ended other than taken back from the
    // queue, or the program ended while it waited or ran. Set once, kept by every later store.
    bool OutputMayExist = false;
    // The identity (SheetFile::IdentityOf) of what the worker may replace at the image-file sheet's
    // path: the layout's own sheet, or a file the operator agreed to replace when storing, with
    // what the layout knew before beside it (SheetFile::Agreed). "" for none. Kept by every later
    // store. A printer layout keeps none; it may hold the mark of OutputUnconfirmed alone.
    std::string SheetFileId;
    // What the layout's last job named besides its result (a finished image-saving job's Notice:
    // files that stay hidden beside its sheet), stored with its Finished state. A new job of the
    // layout clears it: its Wait is stored without it.
    std::string JobNotice;

    // A job of the layout ended without telling what it output (the worker or the program ended
    // while it waited or ran): some of it may be output, and a sheet may have been published whose
    // identity never reached the layout, so the kept identity becomes unconfirmed. A printer
    // layout, which keeps no identity, keeps the mark alone, until a job of it finishes.
    void OutputUnconfirmed();
    // The mark of OutputUnconfirmed stands: the last job may have printed the page or written the
    // sheet without the layout knowing.
    bool OutputIsUnconfirmed() const;

    // The layout's details, bound to the LayoutId the record has when they are first asked for
    // (over the shared connection); nullptr when that connection cannot be had, and a later
    // call tries again. The collection starts empty: the record never loads it.
    clsLayoutDetails* LayoutDetails();

    // The sheet's area in square inches rounded by AreaFormat: a cut side measures the used
    // part of the details (times ZoomRate, over DeviceDpi), an uncut side the device's size.
    // A DeviceDpi of 0 or less gives 0 for a cut side; when the details cannot be had, a cut
    // side counts at the device's full size.
    float GetLayoutInchArea(const std::string& areaFormat);

private:
    std::unique_ptr<clsLayoutDetails> details_;
};

// After a stored layout was edited through a copy (from), the stored record (to) holds the
// copy's details too, in order. Nothing changes when either collection cannot be had or both
// records share one.
void TakeDetails(clsLayout& from, clsLayout& to);
