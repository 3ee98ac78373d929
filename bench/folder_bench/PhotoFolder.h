#pragma once
#include <string>

// The benchmark's own picture folders: camera-like JPEGs of 3000 x 2000 pixels at 300 dpi with
// an embedded ICC profile, a few PNGs and the bad files a real folder holds.
namespace photofolder {

constexpr int kWidth = 3000, kHeight = 2000;

// Fills folder with count photos (photo0000.jpg ...), unless a previous run left them complete.
// False when they cannot be written.
bool MakePhotos(const std::string& folder, int count);
// Fills folder with links to the photos of source under two names each (2 x the count).
bool MakeDoubled(const std::string& folder, const std::string& source);
// Removes the folder's cache, so that the next visit is a cold one.
void DropCache(const std::string& folder);
// Reads every file once, so that all visits find them in the page cache alike.
void ReadAll(const std::string& folder);

}  // namespace photofolder
