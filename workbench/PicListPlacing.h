#pragma once
#include <cstdint>
#include <vector>

#include "workbench/PicPlacing.h"

class ucPicList;

// The picture browser as placing reads and changes it.
class PicListPlacing : public PlacingBrowser {
public:
    explicit PicListPlacing(ucPicList& list) : list_(list) {}

    std::vector<int32_t> SelectedPicIdxArray() const override;
    Pic Pics(int32_t Index) const override;
    // Read from the picture's cached thumbnail at the size asked for; the browser's own
    // full-size thumbnail when that does not load.
    QImage Preview(int32_t Index, int Side) const override;
    int32_t GetPicCopy(int32_t Index) const override;
    void AddPicCopy(int32_t Index) override;

private:
    ucPicList& list_;
};
