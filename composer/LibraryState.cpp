/*
 * Holds the single process-wide state, records each tested kit result as the last error, and
 * zeroes the last placed rectangle.
 */
#include "composer/LibraryState.h"

#include "platform/kit/KitCodes.h"

namespace composer {

LibraryState& State() {
    static LibraryState state;
    return state;
}

bool Kit(LibraryState& state, int result) {
    state.LastErr = result;
    return result == kit::KIT_SUCCESS;
}

void ClearLastRect(LibraryState& state) {
    state.LastX = state.LastY = state.LastW = state.LastH = 0;
}

}  // namespace composer
