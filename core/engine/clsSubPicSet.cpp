/*
 * Keeps pictures in a keyed collection in adding order. positionByID_ has one slot per ID ever
 * given, holding that picture's position or -1, so lookups by ID need no search. Adding and
 * deleting keep that index in step and bump revision_, which each added picture also points at.
 */
#include "core/engine/clsSubPicSet.h"

int clsSubPicSet::AddSubPic(std::unique_ptr<clsSubPic> sp) {
    if (!sp) return -1;
    const int id = nextID_++;
    sp->id_ = id;
    sp->setRevision_ = &revision_;
    positionByID_.push_back(Count());
    subPics_.Add(id, std::move(sp));
    ++revision_;
    return id;
}

bool clsSubPicSet::DelSubPic(int ID) {
    const int pos = PositionOf(ID);
    if (pos < 0) return false;
    subPics_.RemoveAt(static_cast<std::size_t>(pos));
    positionByID_[static_cast<std::size_t>(ID)] = -1;
    // Removal shifts every later picture down by one, so their slots are rewritten: deleting
    // position 1 of 4 renumbers the pictures now at positions 1 and 2.
    for (int i = pos; i < Count(); ++i) positionByID_[static_cast<std::size_t>(subPics_.KeyAt(static_cast<std::size_t>(i)))] = i;
    ++revision_;
    return true;
}

clsSubPic* clsSubPicSet::GetSubPicByID(int ID) {
    const int pos = PositionOf(ID);
    return pos < 0 ? nullptr : subPics_.At(static_cast<std::size_t>(pos)).get();
}

const clsSubPic* clsSubPicSet::GetSubPicByID(int ID) const {
    const int pos = PositionOf(ID);
    return pos < 0 ? nullptr : subPics_.At(static_cast<std::size_t>(pos)).get();
}

bool clsSubPicSet::SubPicRatation(int ID, const clsInsertPoint& corner, short Kind, int Delta) {
    clsSubPic* sp = GetSubPicByID(ID);
    if (!sp) return false;
    sp->Rotation(Kind, Delta);
    sp->MoveTo(corner);
    return true;
}

int clsSubPicSet::PositionOf(int ID) const {
    // IDs outside 0 to nextID_ - 1 have no slot, so they are rejected before indexing.
    if (ID < 0 || ID >= nextID_) return -1;
    return positionByID_[static_cast<std::size_t>(ID)];
}
