#pragma once
// Kit calls under a resource limit, each in a new start of the test program: a fork of the
// multi-threaded test process could deadlock on a lock another thread held.
#include <string>
#include <vector>

#include "KitFixtures.h"

namespace kittest {

// A picture that compresses badly, so that its JPEG is large.
inline Bgr Noise(int x, int y) { return {uint8_t(x * 7 ^ y * 13), uint8_t(x * y), uint8_t(x + y * 3)}; }

// Starts this program with "--child" and args; its wait status (-1 when it could not start).
int RunChild(const std::vector<std::string>& args);

// main's side: runs the child named by args[0]; its exit status.
//   save-over-size-limit FILE BYTES: saves a 300 x 300 picture as FILE with a file size limit.
//   encode-under-memory-limit MB: on one core, encodes a 2000 x 2000 picture as JPEG with
//     only MB megabytes of address space to spare; 0 when the kit answers KIT_ERR_NO_MEMORY,
//     3 for another answer, 4 when an exception left the kit.
int ChildMain(const std::vector<std::string>& args);

}  // namespace kittest
