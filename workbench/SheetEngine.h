#pragma once
#include <cstdint>

#include "core/engine/clsInsertPointSet.h"
#include "core/engine/clsPaper.h"
#include "core/engine/clsSubPicSet.h"
#include "core/engine/clsTypesetting.h"

// The layout engine of one sheet: the paper, the candidate corners (starting with the sheet's
// top left), the placed pictures and the engine working on them. The engine holds references
// to the others, so the whole is neither copied nor moved.
struct SheetEngine {
    SheetEngine(int PixelWidth, int PixelHeight, int16_t InsertFlag);
    SheetEngine(const SheetEngine&) = delete;
    SheetEngine& operator=(const SheetEngine&) = delete;

    clsPaper Paper;
    clsInsertPointSet InsertPoints;
    clsSubPicSet SubPics;
    clsTypesetting Typesetting;
};
