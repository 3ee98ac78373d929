#pragma once
#include <string>

#include "platform/files/HiddenNames.h"

// The text a job reports of the files an interrupted job of its layout left under its hidden names
// that are not known to be the layout's sheet: where each was hidden and where it is now (the
// output file's own path, a kept name beside it, or still hidden). Long lists are cut to their
// first few names and say where the rest are. "" when there are none.
std::string HiddenLeftText(const std::string& outFile, const files::HiddenLeft& left, const std::string& mark);
