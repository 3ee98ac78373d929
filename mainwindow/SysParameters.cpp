/*
 * Moves the program settings between mdlMain's running globals and the settings dialog's list
 * entries. FromConfig turns each global into an entry index, falling back to a default when the
 * value is outside its list, and ToConfig writes the entries back, undoing the offsets.
 * SysParametersBackup copies the same globals when it is constructed, so Restore can put them
 * back. To undo a ToConfig, the backup has to be taken before it runs, because ToConfig overwrites
 * the values the backup copies.
 */
#include "mainwindow/SysParameters.h"

#include <algorithm>

#include "core/mdlMain.h"

namespace {

// The entry of a value in a list of count entries that starts at first; the default otherwise.
int Entry(int value, int first, int count, int fallback = 0) {
    // The value becomes a position counted from first. Example: Entry(0, 1, 10) gives index -1, so
    // the fallback 0 is returned; Entry(3, 1, 10) gives 2.
    const int index = value - first;
    return index >= 0 && index < count ? index : fallback;
}

}  // namespace

SysParameters SysParameters::FromConfig(const std::vector<std::string>& disks) {
    using namespace mdlMain;
    SysParameters p;
    p.Location = Entry(gPicNotesLocation, 0, 3);
    // Width is stored as 1..10 and shown as entries 0..9, so a running 3 becomes entry 2.
    p.Width = Entry(gPicNotesWidth, 1, 10);
    p.Hold = Entry(gPicNotesHold, 0, 2);
    p.WorkModel = Entry(gWorkModel, 0, 2);
    const bool listed = std::find(disks.begin(), disks.end(), gWorkDisk) != disks.end();
    // If the running work disk is not among the listed disks, the first listed disk is selected;
    // with no disks at all the text is empty.
    p.WorkDisk = listed ? gWorkDisk : disks.empty() ? std::string() : disks.front();
    p.Depth = Entry(gPathSelectDepth, 1, 50);
    // The decimals are the format's length minus two, never below 0. A format five characters long
    // gives entry 3, and anything that would give more than 5 falls back to 0.
    p.Decimals = Entry(std::max(0, int(gAreaFormat.size()) - 2), 0, 6);
    p.LenUnit = Entry(gLenUnit, 0, 2);
    p.TypesettingFlag = Entry(gTypesettingFlag, 0, 3);
    p.AutoReset = gPicCopyAutoReset;
    p.AllowAotoCut = gAllowAotoCut;
    p.AllowSelectOutPath = gAllowSelectOutPath;
    p.AllowTypesettingFlag = gAllowTypesettingFlag;
    return p;
}

void SysParameters::ToConfig() const {
    using namespace mdlMain;
    gPicNotesLocation = int16_t(Location);
    // The +1 undoes the offset FromConfig applied, so entry 2 is written back as width 3.
    gPicNotesWidth = int16_t(Width + 1);
    gPicNotesHold = int16_t(Hold);
    gWorkModel = int16_t(WorkModel);
    gWorkDisk = WorkDisk;
    // Depth also uses the one-based offset: entry 0..49 is written as 1..50.
    gPathSelectDepth = int16_t(Depth + 1);
    // The format text is rebuilt from the decimals count, not kept as it was read.
    gAreaFormat = AreaFormatOf(Decimals);
    gLenUnit = int16_t(LenUnit);
    gTypesettingFlag = int16_t(TypesettingFlag);
    gPicCopyAutoReset = AutoReset;
    gAllowAotoCut = AllowAotoCut;
    gAllowSelectOutPath = AllowSelectOutPath;
    gAllowTypesettingFlag = AllowTypesettingFlag;
}

// Copies every global that ToConfig writes, so Restore covers all of them.
SysParametersBackup::SysParametersBackup()
    : location_(mdlMain::gPicNotesLocation),
      width_(mdlMain::gPicNotesWidth),
      hold_(mdlMain::gPicNotesHold),
      workModel_(mdlMain::gWorkModel),
      depth_(mdlMain::gPathSelectDepth),
      lenUnit_(mdlMain::gLenUnit),
      typesettingFlag_(mdlMain::gTypesettingFlag),
      workDisk_(mdlMain::gWorkDisk),
      areaFormat_(mdlMain::gAreaFormat),
      autoReset_(mdlMain::gPicCopyAutoReset),
      allowAotoCut_(mdlMain::gAllowAotoCut),
      allowSelectOutPath_(mdlMain::gAllowSelectOutPath),
      allowTypesettingFlag_(mdlMain::gAllowTypesettingFlag) {}

void SysParametersBackup::Restore() const {
    using namespace mdlMain;
    gPicNotesLocation = location_;
    gPicNotesWidth = width_;
    gPicNotesHold = hold_;
    gWorkModel = workModel_;
    gPathSelectDepth = depth_;
    gLenUnit = lenUnit_;
    gTypesettingFlag = typesettingFlag_;
    gWorkDisk = workDisk_;
    gAreaFormat = areaFormat_;
    gPicCopyAutoReset = autoReset_;
    gAllowAotoCut = allowAotoCut_;
    gAllowSelectOutPath = allowSelectOutPath_;
    gAllowTypesettingFlag = allowTypesettingFlag_;
}
