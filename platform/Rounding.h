#pragma once
#include <cmath>
#include <cstdint>

// Every rounding of the program: to the nearest whole number, halves to the even
// neighbour (2.5 gives 2, 3.5 gives 4). std::nearbyint follows the current rounding
// mode, which this program never changes from round-to-nearest-even.
inline double RoundHalfEven(double value) { return std::nearbyint(value); }

inline std::int64_t RoundToInt64(double value) { return static_cast<std::int64_t>(std::nearbyint(value)); }
