#pragma once
#include <string>
#include <vector>

namespace composebench {

// Twenty 4000 x 3000 camera-like JPEGs (every third with an Adobe RGB compatible profile),
// made once in folder and reused while they are there.
std::vector<std::string> MakeReferencePhotos(const std::string& folder);

struct PhotoSize {
    int width, height;
};
// The other source sizes of the mixed layout: 24 MP, 6 MP and 12 MP upright.
inline constexpr PhotoSize kOtherPhotoSizes[] = {{6000, 4000}, {3000, 2000}, {3000, 4000}};
inline constexpr int kOtherPhotosPerSize = 4;
// kOtherPhotosPerSize photos of each of those sizes, in that order, made once like the others.
std::vector<std::string> MakeOtherPhotos(const std::string& folder);

}  // namespace composebench
