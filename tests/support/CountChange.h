#pragma once
// A copy-count change as a store records it, for the tests of recording and applying them.
#include <cstdint>
#include <optional>
#include <string>

#include "model/CopyCountChanges.h"

namespace testsupport {

inline CopyCountChange CountChange(const std::string& key, int32_t delta, std::optional<int32_t> before = std::nullopt,
                                   std::optional<int32_t> after = std::nullopt) {
    CopyCountChange c;
    c.PicKey = key;
    c.Delta = delta;
    c.Before = before;
    c.After = after;
    return c;
}

}  // namespace testsupport
