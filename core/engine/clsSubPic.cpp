/*
 * Applies each edit of a picture's path, rectangle or rotation, then calls Changed, which bumps
 * the owning set's counter through setRevision_.
 */
#include "core/engine/clsSubPic.h"

void clsSubPic::Create(const std::string& PathFileName, int Width, int Height) {
    pathFileName_ = PathFileName;
    rect_.setWidth(Width);
    rect_.setHeight(Height);
    Changed();
}

void clsSubPic::CreateOld(const std::string& PathFileName, int Left, int Top, int Width, int Height,
                          bool HaveRotation) {
    pathFileName_ = PathFileName;
    rect_.Create(Left, Top, Width, Height);
    haveRotationg_ = HaveRotation;
    Changed();
}

void clsSubPic::MoveTo(const clsInsertPoint& corner) { MoveToPoint(cPoint(corner.X(), corner.Y())); }

void clsSubPic::MoveToPoint(const cPoint& pt) {
    rect_.setLeft(pt.X());
    rect_.setTop(pt.Y());
    Changed();
}

void clsSubPic::Rotation(short Kind, int Delta) {
    // The flag flips on every call, even for a Kind that leaves the rectangle unchanged.
    haveRotationg_ = !haveRotationg_;
    rect_.Rotation(Kind, Delta);
    Changed();
}

void clsSubPic::ReSize(int Width, int Height) {
    rect_.setWidth(Width);
    rect_.setHeight(Height);
    Changed();
}

void clsSubPic::Changed() {
    // A null pointer means no counter is attached, and the edit is recorded nowhere.
    if (setRevision_) ++*setRevision_;
}
