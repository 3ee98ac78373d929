#pragma once
#include <string>

namespace composebench {

struct SheetDifference {
    bool ok = false;          // both decode and have one size
    int largest = 0;          // largest difference of one channel value, in levels
    double differingPercent = 0;  // share of channel values that differ at all
    int x = 0, y = 0;             // a pixel with the largest difference
};

// Decodes two JPEG sheets and compares them value by value.
SheetDifference CompareSheets(const std::string& a, const std::string& b);

}  // namespace composebench
