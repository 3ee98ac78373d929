#pragma once
#include <QImage>

#include <string>
#include <vector>

#include "core/engine/cRect.h"
#include "core/engine/clsSubPicSet.h"
#include "model/clsDevices.h"
#include "tools/TestDataFolder.h"
#include "workbench/clsDeviceMainInPaths.h"
#include "workbench/ucPbPaper.h"
#include "workbench/ucPbShowPic.h"

// The real sheet beside the browser: pictures placed on it stand on the sheet and count as
// copies of the current, unsaved work.
class BrowserSheet {
public:
    BrowserSheet() { Paper.Config(3000, 2000, subPics_); }

    void Place(const std::string& path, int copies = 1) {
        for (int i = 0; i < copies; ++i)
            Paper.AddPbPic(path, cRect(0, 0, 100, 100), QImage(), nextId_++, false, 100, 100, 0, 0, 0, 0, false);
    }
    void RemoveAll(const std::string& path) {
        std::vector<int> found;
        for (const auto& [index, pic] : Paper.Pics())
            if (index != 0 && pic->PathFileName() == path) found.push_back(index);
        for (int index : found) Paper.DelPbPic(index);
    }

    ucPbPaper Paper;

private:
    clsSubPicSet subPics_;
    int nextId_ = 0;
};

// The input folders of devices stored in a database of the test's own: one device reading inPath.
class StoredInputFolder {
public:
    explicit StoredInputFolder(const std::string& inPath) {
        if (!data_.Ok() || !devices_.Config()) return;
        clsDevice device;
        device.Bh = 1, device.Name = "Lab", device.Dpi = 300, device.InchWidth = 8, device.InchHeight = 10;
        device.InPath = inPath;
        ok_ = devices_.AddDevice(device);
        Paths.BiuldInPaths(devices_);
    }
    bool Ok() const { return ok_; }

    clsDeviceMainInPaths Paths;

private:
    testdb::TestDataFolder data_;
    clsDevices devices_;
    bool ok_ = false;
};
