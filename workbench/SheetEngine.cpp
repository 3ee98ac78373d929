/*
 * Sets up one sheet's engine: paper of the given pixel size, a first insert point at its top left
 * corner, and then the typesetting bound to all three.
 */
#include "workbench/SheetEngine.h"

#include "core/engine/cPoint.h"

SheetEngine::SheetEngine(int PixelWidth, int PixelHeight, int16_t InsertFlag) {
    InsertPoints.setInsertFlag(InsertFlag);
    Paper.Create(static_cast<float>(PixelWidth), static_cast<float>(PixelHeight), 1);
    const cRect& sheet = Paper.PaperRect().Rect();
    InsertPoints.AddInsertPoint(cPoint(sheet.Left(), sheet.Top()));
    Typesetting.Create(Paper, InsertPoints, SubPics);
}
