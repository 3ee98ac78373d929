#pragma once
#include <string>
#include <vector>

namespace composebench {

// The reference sheet: 10 x 12 inches at 300 dpi, 5 x 4 photos each placed in 2 x 3 inches.
constexpr int kDpi = 300;
constexpr int kSheetWidth = 10 * kDpi;
constexpr int kSheetHeight = 12 * kDpi;
constexpr int kCellWidth = 2 * kDpi;
constexpr int kCellHeight = 3 * kDpi;
constexpr int kColumns = 5;
constexpr int kPhotos = 20;
constexpr int kNoteWidth = 40;  // note strip thickness below each photo
constexpr int kPhotoWidth = 4000, kPhotoHeight = 3000;
// Ekkolane's quality factor 10 and libjpeg's quality it stands for.
constexpr int kSheetQualityFactor = 10;
constexpr int kSheetQuality = 95;
extern const char* const kDeviceProfile;
extern const char* const kAdobeProfile;

struct Placement {
    std::string file;
    int fileWidth = kPhotoWidth, fileHeight = kPhotoHeight;
    bool turned;
    int x, y, width, height;  // the photo itself, without its note strip
    std::string note;
};

std::vector<Placement> ReferenceLayout(const std::vector<std::string>& photos);
// The same sheet with turned and upright pictures of two sizes and four source sizes, mixed so
// that most pictures need another decoding scale than the one before them.
std::vector<Placement> MixedLayout(const std::vector<std::string>& photos, const std::vector<std::string>& others);

// The DCT scale (n/8) Ekkolane decodes a photo at: the smallest that is at least its place.
int DecodeScale(const Placement& p);

// The JPEG decodes the kit has made in this process.
unsigned long long KitDecodes();

// A side's one-time start, made before the clock as a running worker has made it before its
// jobs: the library loaded with its text service, or libvips initialised.
bool StartEkkolane(const std::string& libraryFolder);
bool StartVips(const char* argv0);

// Each job composes the sheet into outFile; false on failure (with a message on stderr).
bool RunEkkolaneJob(const std::vector<Placement>& layout, const std::string& outFile);
bool RunVipsJob(const std::vector<Placement>& layout, const std::string& outFile);
bool RunFloorJob(const std::vector<Placement>& layout, const std::string& outFile);

}  // namespace composebench
