#pragma once
#include <cstdint>
#include <string>

// The pictures of a folder tree that were never placed: every file of the folder and of its
// subfolders down to depth (1: the folder alone) whose picture information file has no record
// for it, or a record with copy count 0 (an unreadable count counts as 0). Files that are never
// pictures (.doc, .txt, .xlm, .xml, .yc_thumb) and the cache folders are left out. One full
// path a line, folders in pre-order; "" when there is none or the folder does not exist.
std::string ListUnTypesetPics(const std::string& folder, int16_t depth);
