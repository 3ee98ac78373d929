#pragma once
#include <string>
#include <vector>

namespace composebench {

// Twenty 4000 x 3000 camera-like JPEGs (every third with an Adobe RGB compatible profile),
// made once in folder and reused while they are there.
std::vector<std::string> MakeReferencePhotos(const std::string& folder);

}  // namespace composebench
