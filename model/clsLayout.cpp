/*
 * Gives a layout record value semantics over its stored columns through LayoutRow::CopyStored. The
 * record creates its details collection lazily and keeps it out of copies. Those details feed the
 * sheet-area calculation. TakeDetails moves one record's details into another's.
 */
#include "model/clsLayout.h"

#include "model/LayoutArea.h"
#include "model/LayoutRow.h"
#include "model/SheetFile.h"

// details_ stays null, so the copy creates its own collection on first use.
clsLayout::clsLayout(const clsLayout& other) { LayoutRow::CopyStored(other, *this); }

clsLayout& clsLayout::operator=(const clsLayout& other) {
    // The target's details_ is left as it is.
    if (this != &other) LayoutRow::CopyStored(other, *this);
    return *this;
}

clsLayout::~clsLayout() = default;

void clsLayout::OutputUnconfirmed() {
    OutputMayExist = true;
    SheetFileId = SheetFile::Unconfirmed(SheetFileId);
}

bool clsLayout::OutputIsUnconfirmed() const { return SheetFile::IsUnconfirmed(SheetFileId); }

clsLayoutDetails* clsLayout::LayoutDetails() {
    if (details_) return details_.get();
    auto details = std::make_unique<clsLayoutDetails>();
    if (!details->Config(LayoutId)) return nullptr;
    details_ = std::move(details);
    return details_.get();
}

namespace {

// One side of the sheet in inches.
float SideInches(bool cut, float deviceInches, float zoomRate, int16_t dpi, clsLayoutDetails* details,
                 int32_t (clsLayoutDetails::*used)() const) {
    if (!cut || !details) return deviceInches;
    // Guards the division: cut with 0 dpi gives 0.
    if (dpi <= 0) return 0;
    // Computed in double: ZoomRate 1, 3000 used pixels and 300 dpi give 10 inches.
    return static_cast<float>(static_cast<double>(zoomRate) * (details->*used)() / dpi);
}

}  // namespace

float clsLayout::GetLayoutInchArea(const std::string& areaFormat) {
    // The details are requested only when a side is cut, so an uncut layout never needs the
    // connection.
    clsLayoutDetails* details = WidthAutoCut || HeightAutoCut ? LayoutDetails() : nullptr;
    const float w = SideInches(WidthAutoCut, DeviceInchWidth, ZoomRate, DeviceDpi, details,
                               &clsLayoutDetails::GetAutoCutPixelLayoutWidth);
    const float h = SideInches(HeightAutoCut, DeviceInchHeight, ZoomRate, DeviceDpi, details,
                               &clsLayoutDetails::GetAutoCutPixelLayoutHeight);
    const float a = static_cast<float>(static_cast<double>(w) * h);
    return LayoutArea::RoundByFormat(a, areaFormat);
}

void TakeDetails(clsLayout& from, clsLayout& to) {
    clsLayoutDetails* source = from.LayoutDetails();
    clsLayoutDetails* target = to.LayoutDetails();
    // When both records share one collection, deleting the target's entries would also empty the
    // source before the copy.
    if (!source || !target || source == target) return;
    target->DelAllLayoutDetails();
    // The details are added back one by one in the source's order.
    for (int16_t i = 0; i < source->LayoutDetailNum(); ++i) target->AddLayoutDetail(*source->GetLayoutDetailByIdx(i));
}
