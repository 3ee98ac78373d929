#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/engine/cLine.h"
#include "core/engine/cPoint.h"
#include "core/engine/cRect.h"
#include "core/engine/clsInsertPointSet.h"
#include "core/engine/clsPaper.h"
#include "core/engine/clsSubPic.h"
#include "core/engine/clsSubPicSet.h"

// The layout engine written plainly, step by step: every collision test scans all pictures,
// every rebuild clears the corner set and adds the corners one by one. It has the public
// members of clsTypesetting, so the same test code drives both, and serves as the
// reference the fast engine must agree with.
class RefTypesetting {
public:
    void Create(clsPaper& Paper, clsInsertPointSet& InsertPoints, clsSubPicSet& SubPics);
    bool TestTypesetting(const cRect& r, bool& Rotated, short Kind, int Delta, int ID, bool HaveRotation,
                         int& PointIndex);
    bool RotationTestTypesetting(int ID, short Kind, int Delta, int& PointIndex);
    void SetNotesTestTypesetting(const cRect& r, int ID, bool& Ok);
    bool SetNotesTypesetting(const cRect& r, int ID, bool& Ok);
    void GetNearPoint(const cRect& TargetRect, const cRect& CurrentRect, const std::vector<int>& ExcludeIDs,
                      cPoint& Result);
    bool MoveTestTypesetting(const cRect& r, int ID, std::uint8_t Mode, const std::vector<int>& ExcludeIDs,
                             int& Result);
    void DoMoveTestTypesetting(const cRect& r, const std::vector<int>& ExcludeIDs, bool& Ok);
    bool RotationTypesetting(int ID, int PointIndex, short Kind, int Delta);
    bool MoveTypesetting(int ID, const cPoint& pt);
    bool Typesetting(std::unique_ptr<clsSubPic> sp, int PointIndex, bool Rotate, short Kind, int Delta, int& ID);
    void LoadOldTypesetting(std::unique_ptr<clsSubPic> sp, int& ID);
    void BuildInsertPoints(int ExcludeID);

private:
    void FindInsertPoint(const cRect& r, int ID, bool SearchAll, int& Result);
    static void ArrayContains(int Value, const std::vector<int>& array, bool& Found);
    void ProbeLine(int ID, const cLine& Line, std::uint8_t ProbeDir, int ExcludeID, cPoint& Result);

    clsPaper* paper_ = nullptr;
    clsInsertPointSet* insertPoints_ = nullptr;
    clsSubPicSet* subPics_ = nullptr;
};
