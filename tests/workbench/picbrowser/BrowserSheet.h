#pragma once
#include <QImage>

#include <string>
#include <vector>

#include "core/engine/cRect.h"
#include "core/engine/clsSubPicSet.h"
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
