#pragma once
// What the program that loads a picture knows before the load, for the kit to use while it
// loads: the size the picture is wanted at. One table for the whole process, shared by the
// program and the composition libraries it loads.
#include <cstdint>
#include <string>

namespace pictureuse {

// A size in the file's own orientation (before any turn); 0 x 0 is the full size.
struct Use {
    int Width = 0, Height = 0;
};

// The next load of file is for a picture sized to width x height after it has been turned
// (across: by an odd number of quarter turns); 0 x 0 when it is used at its own size.
// Replaces an earlier announcement that no load has taken.
void Announce(const std::string& file, int width, int height, bool across);
// The use announced for file, taken by its load; false when none was announced for it.
bool Take(const std::string& file, Use& use);

// JPEG decodes the kit has begun in this process (of whole files, at any scale).
void CountDecode();
uint64_t Decodes();

}  // namespace pictureuse
