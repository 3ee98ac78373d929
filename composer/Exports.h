#pragma once
// Export convention of the composition libraries: C linkage, 32-bit integer arguments,
// UTF-8 strings, -1 for success and 0 for failure. Dovrine's names carry the prefix "P_".
#include <cstdint>

#define COMPOSER_API extern "C" __attribute__((visibility("default")))
#ifdef COMPOSER_DOVRINE
#define COMPOSER_NAME(name) P_##name
#else
#define COMPOSER_NAME(name) name
#endif

namespace composer {

constexpr int32_t kDone = -1;
constexpr int32_t kFailed = 0;

// A flag argument: the low 16 bits, any non-zero value is true.
inline bool Flag(int32_t value) { return (value & 0xFFFF) != 0; }

// Runs an export's body; nothing thrown crosses the boundary.
template <typename Body>
int32_t Guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return kFailed;
    }
}
template <typename Body>
void GuardedVoid(Body&& body) noexcept {
    try {
        body();
    } catch (...) {
    }
}

}  // namespace composer
