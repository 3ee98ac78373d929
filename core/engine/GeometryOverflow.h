#pragma once
#include <climits>
#include <stdexcept>

// A result of pixel arithmetic that does not fit 32 bits: an error of the operation, never a
// wrapped value. The operation leaves its object as it was.
class GeometryOverflow : public std::overflow_error {
public:
    GeometryOverflow() : std::overflow_error("Overflow") {}
};

// The 64-bit result as a 32-bit value, or GeometryOverflow.
inline int Checked32(long long value) {
    if (value < INT_MIN || value > INT_MAX) throw GeometryOverflow();
    return static_cast<int>(value);
}
