#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/engine/CornerModel.h"
#include "core/engine/PictureGrid.h"
#include "core/engine/cPoint.h"
#include "core/engine/cRect.h"
#include "core/engine/clsInsertPointSet.h"
#include "core/engine/clsPaper.h"
#include "core/engine/clsSubPic.h"
#include "core/engine/clsSubPicSet.h"

// The automatic layout engine. It works on a sheet, its placed pictures and its candidate
// corners, all three owned by the caller, and finds a free place for a picture by first fit
// over the corners: the preferred orientation at every corner before the other one.
//
// Conventions: a picture ID of -1 is a picture not yet placed. PointIndex is -1 for no
// room, 0 for "fits where it is", n >= 1 for the n-th corner (valid until the corners are
// next rebuilt). Kind (0 none, 1 below, 2 right) and Delta describe a picture's note strip,
// which its rectangle always includes. Operations that look up a picture ID or a corner
// position return false, and change nothing, when there is none.
//
// Every place the tests offer lies on the sheet and shares no pixel with another picture;
// the operations that apply a change do not test again. Collision tests and corner rebuilds
// go through a spatial grid and an incrementally kept corner model, with the same results,
// corner positions and corner IDs as scanning everything.
class clsTypesetting {
public:
    void Create(clsPaper& Paper, clsInsertPointSet& InsertPoints, clsSubPicSet& SubPics);

    // ID -1: where a new picture of r's upright size fits (r's position is ignored); Rotated
    // tells whether the fitting orientation is the turned one. Otherwise whether placed
    // picture ID fits turned, in place (0) or at a corner.
    bool TestTypesetting(const cRect& r, bool& Rotated, short Kind, int Delta, int ID, bool HaveRotation,
                         int& PointIndex);
    // Rebuilds the corners without picture ID and tests its turn. When it fits nowhere the
    // corners are rebuilt with every picture again.
    bool RotationTestTypesetting(int ID, short Kind, int Delta, int& PointIndex);
    // Ok when r (picture ID's place with a new size) lies on the sheet and touches no other picture.
    void SetNotesTestTypesetting(const cRect& r, int ID, bool& Ok);
    // Picture ID takes r's size; its position stays; no rebuild.
    bool SetNotesTypesetting(const cRect& r, int ID, bool& Ok);
    // Where a dragged group at CurrentRect stops on its way to TargetRect: first along x,
    // then along y, flush against the nearest picture not in ExcludeIDs. No sheet test.
    void GetNearPoint(const cRect& TargetRect, const cRect& CurrentRect, const std::vector<int>& ExcludeIDs,
                      cPoint& Result);
    // Mode 2: Result 1 when r fits, ignoring ExcludeIDs, 0 otherwise. Other modes walk
    // picture ID towards r along x (0) or y and give the farthest fitting displacement.
    bool MoveTestTypesetting(const cRect& r, int ID, std::uint8_t Mode, const std::vector<int>& ExcludeIDs,
                             int& Result);
    void DoMoveTestTypesetting(const cRect& r, const std::vector<int>& ExcludeIDs, bool& Ok);
    // Turns picture ID; PointIndex > 0 also moves it to that corner. Rebuilds the corners.
    bool RotationTypesetting(int ID, int PointIndex, short Kind, int Delta);
    // Moves picture ID's top-left corner to pt; no test, no rebuild.
    bool MoveTypesetting(int ID, const cPoint& pt);
    // Places a new picture at corner PointIndex, turned first when Rotate; ID is its new ID.
    // Rebuilds the corners.
    bool Typesetting(std::unique_ptr<clsSubPic> sp, int PointIndex, bool Rotate, short Kind, int Delta, int& ID);
    // Adds a picture of a stored layout at its stored place; no test, no rebuild.
    void LoadOldTypesetting(std::unique_ptr<clsSubPic> sp, int& ID);
    // Rebuilds the corners from all pictures except ExcludeID (-1: none).
    void BuildInsertPoints(int ExcludeID);

private:
    bool Ready() const { return paper_ && insertPoints_ && subPics_; }
    int FindInsertPoint(const cRect& r, int ID, bool SearchAll);
    bool Fits(const cRect& r, const std::vector<char>& excluded);
    std::vector<char> Excluded(const std::vector<int>& ExcludeIDs) const;
    void SyncGrid();

    clsPaper* paper_ = nullptr;
    clsInsertPointSet* insertPoints_ = nullptr;
    clsSubPicSet* subPics_ = nullptr;
    PictureGrid grid_;
    CornerModel corners_;
};
