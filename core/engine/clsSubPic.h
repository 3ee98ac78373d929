#pragma once
#include <cstdint>
#include <string>

#include "core/engine/cRect.h"
#include "core/engine/clsInsertPoint.h"

// One picture placed on the sheet. Its rectangle always includes its note strip.
// The rectangle changes only through the members below, so that the set holding the
// picture notices every change.
class clsSubPic {
public:
    clsSubPic() = default;
    clsSubPic(const clsSubPic&) = delete;
    clsSubPic& operator=(const clsSubPic&) = delete;

    const cRect& Rect() const { return rect_; }
    // Given by clsSubPicSet::AddSubPic; -1 while the picture is in no set.
    int ID() const { return id_; }
    const std::string& PathFileName() const { return pathFileName_; }
    // Turned a quarter turn against the upright orientation (the name is spelled so).
    bool HaveRotationg() const { return haveRotationg_; }

    // Sets the path and the size; the position stays.
    void Create(const std::string& PathFileName, int Width, int Height);
    // A picture of a stored layout at its stored place.
    void CreateOld(const std::string& PathFileName, int Left, int Top, int Width, int Height, bool HaveRotation);
    void MoveTo(const clsInsertPoint& corner);
    void MoveToPoint(const cPoint& pt);
    // Flips HaveRotationg and turns the rectangle about its top-left corner.
    void Rotation(short Kind, int Delta);
    // New size; the position stays.
    void ReSize(int Width, int Height);

private:
    friend class clsSubPicSet;
    void Changed();

    cRect rect_;
    int id_ = -1;
    bool haveRotationg_ = false;
    std::string pathFileName_;
    std::uint64_t* setRevision_ = nullptr;  // the owning set's change counter
};
