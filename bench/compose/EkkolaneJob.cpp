// The sheets through libEkkolane.so, called as the image-saving worker calls it.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <iterator>

#include "Jobs.h"
#include "ReferencePhotos.h"
#include "platform/pictureuse/PictureUse.h"

namespace composebench {

// Fixed system paths: the sheet's output profile and the profile embedded in every third reference
// photo.
const char* const kDeviceProfile = "/usr/share/color/icc/sRGB.icc";
const char* const kAdobeProfile = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";

// Photo i goes to column i % 5 and row i / 5, and odd ones are turned. For example, i = 7 gives x
// = 1200, y = 900 and a height of 600 * 4 / 3 = 800; an upright photo gets 450.
std::vector<Placement> ReferenceLayout(const std::vector<std::string>& photos) {
    std::vector<Placement> layout;
    for (int i = 0; i < int(photos.size()); ++i) {
        Placement p;
        p.file = photos[size_t(i)];
        p.turned = i % 2 == 1;  // 3000 x 4000 after the turn: portrait in the cell
        p.x = (i % kColumns) * kCellWidth;
        p.y = (i / kColumns) * kCellHeight;
        p.width = kCellWidth;
        p.height = p.turned ? kCellWidth * 4 / 3 : kCellWidth * 3 / 4;
        // With no '/', find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
        // used.
        p.note = p.file.substr(p.file.find_last_of('/') + 1) + " [2x" + (p.turned ? "2.7" : "1.5") + " :Reference]";
        layout.push_back(p);
    }
    return layout;
}

std::vector<Placement> MixedLayout(const std::vector<std::string>& photos, const std::vector<std::string>& others) {
    // Sources: the reference photos (4000 x 3000), then the others' sizes in their order.
    std::vector<Placement> layout;
    // One counter per source size, so each size cycles through its four files in turn.
    int used[std::size(kOtherPhotoSizes)] = {};
    for (int i = 0; i < int(photos.size()); ++i) {
        // The kind cycles 0..3 and shifts by one on each row: i = 0..4 gives 0,1,2,3,0, and i = 5
        // gives (5 + 1) % 4 = 2. Kind 0 is a reference photo; kind k is kOtherPhotoSizes[k - 1].
        const int kind = (i + i / kColumns) % int(std::size(kOtherPhotoSizes) + 1);
        Placement p;
        if (kind == 0) {
            p.file = photos[size_t(i)];
        } else {
            // Files of one size sit together in others: the second use of kind 2 takes index 1 * 4
            // + 1 = 5.
            const int k = used[kind - 1]++ % kOtherPhotosPerSize;
            p.file = others[size_t((kind - 1) * kOtherPhotosPerSize + k)];
            p.fileWidth = kOtherPhotoSizes[kind - 1].width;
            p.fileHeight = kOtherPhotoSizes[kind - 1].height;
        }
        p.turned = i % 2 == 1;
        // Pairs alternate: i = 0 and 1 are large, 2 and 3 small, and so on.
        const bool large = i / 2 % 2 == 0;  // two sizes: nearly the cell's width, or half of it
        p.x = (i % kColumns) * kCellWidth;
        p.y = (i / kColumns) * kCellHeight;
        p.width = large ? kCellWidth * 9 / 10 : kCellWidth / 2;
        // Keeps the source's aspect, truncated. A 6000 x 4000 source at width 540 gets 540 * 4000
        // / 6000 = 360 upright, or 540 * 6000 / 4000 = 810 turned.
        p.height = p.turned ? p.width * p.fileWidth / p.fileHeight : p.width * p.fileHeight / p.fileWidth;
        p.note = p.file.substr(p.file.find_last_of('/') + 1) + " [" + (large ? "1.8" : "1") + " :Mixed]";
        layout.push_back(p);
    }
    return layout;
}

// A decode at n/8 yields ceil(size * n / 8). Take a 4000 x 3000 photo placed 600 x 450: n = 1
// gives 500 x 375, which is too small, so n = 2 gives 1000 x 750. Turned into 600 x 800, it is
// compared as 800 x 600, which also needs 2.
int DecodeScale(const Placement& p) {
    // The place in the file's orientation, before the turn.
    const int w = p.turned ? p.height : p.width, h = p.turned ? p.width : p.height;
    for (int n : {1, 2, 4}) {
        if ((p.fileWidth * n + 7) / 8 >= w && (p.fileHeight * n + 7) / 8 >= h) return n;
    }
    // Full size when no smaller scale covers the place.
    return 8;
}

unsigned long long KitDecodes() { return pictureuse::Decodes(); }

namespace {

template <typename F>
F* Bind(void* lib, const char* name) {
    // dlsym yields null for a name the library does not export.
    return reinterpret_cast<F*>(dlsym(lib, name));
}

// Set by StartEkkolane and read by RunEkkolaneJob; RunEkkolaneJob fails while it is null.
void* gLibrary = nullptr;

}  // namespace

bool StartEkkolane(const std::string& libraryFolder) {
    // RTLD_NOW resolves the library's undefined symbols at load, so a broken dependency fails here
    // with dlerror's text.
    gLibrary = dlopen((libraryFolder + "/libEkkolane.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!gLibrary) {
        std::fprintf(stderr, "%s\n", dlerror());
        return false;
    }
    auto StartGdip = Bind<int32_t()>(gLibrary, "StartGdip");
    // -1 is the library's success value here and in every call of RunEkkolaneJob.
    return StartGdip && StartGdip() == -1;
}

// The library holds the sheet and the current picture between calls, so the order matters. Each
// placement is loaded, turned, resized, colour-corrected, combined onto the sheet at its place and
// given its note; then the sheet is saved, its profile embedded, and everything freed.
bool RunEkkolaneJob(const std::vector<Placement>& layout, const std::string& outFile) {
    void* lib = gLibrary;
    if (!lib) return false;
    auto StartGdip = Bind<int32_t()>(lib, "StartGdip");
    auto ShutDownGdip = Bind<void()>(lib, "ShutDownGdip");
    auto SetOutputIccProfile = Bind<void(const char*)>(lib, "SetOutputIccProfile");
    auto SetInputIccProfile = Bind<void(const char*)>(lib, "SetInputIccProfile");
    auto SetProcessMode = Bind<void(int32_t)>(lib, "SetProcessMode");
    auto CreateBitmap = Bind<int32_t(int32_t, int32_t, int32_t, int32_t)>(lib, "CreateBitmap");
    auto LoadBitmap = Bind<int32_t(const char*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>(lib, "LoadBitmap");
    auto RotateBitmap = Bind<int32_t(int32_t)>(lib, "RotateBitmap");
    auto BitmapResize = Bind<int32_t(int32_t, int32_t)>(lib, "BitmapResize");
    auto IsGray = Bind<int32_t()>(lib, "IsGray");
    auto Balance = Bind<int32_t(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>(
        lib, "ColorIntensityBalance");
    auto IntContSatu = Bind<int32_t(int32_t, int32_t, int32_t)>(lib, "IntContSatuBitmap");
    auto CombineBitmap = Bind<int32_t(int32_t, int32_t, int32_t, int32_t)>(lib, "CombineBitmap");
    auto AddCommentText = Bind<int32_t(int32_t, int32_t, const char*, const char*, int32_t, int32_t)>(lib, "AddCommentText");
    auto SaveBitmap = Bind<int32_t(const char*, int32_t, int32_t)>(lib, "SaveBitmap");
    auto AddICCProfile = Bind<int32_t(const char*)>(lib, "AddICCProfile");
    auto FreeCreateBitmap = Bind<void()>(lib, "FreeCreateBitmap");
    auto LastErr = Bind<int32_t()>(lib, "GetEkkolaneLastErr");

    auto fail = [&](const char* step) {
        // Reports the library's own last error code beside the step's name.
        std::fprintf(stderr, "Ekkolane: %s failed, last error %d\n", step, LastErr());
        return false;
    };
    FreeCreateBitmap();
    if (StartGdip() != -1) return fail("StartGdip");
    SetOutputIccProfile(kDeviceProfile);
    SetInputIccProfile("");
    SetProcessMode(2);
    // 3000 x 3600 pixels at 300 dpi, 24 bits per pixel.
    if (CreateBitmap(kSheetWidth, kSheetHeight, kDpi, 24) != -1) return fail("CreateBitmap");
    for (const Placement& p : layout) {
        // As the worker does: the picture's place told before its load.
        pictureuse::Announce(p.file, p.width, p.height, p.turned);
        if (LoadBitmap(p.file.c_str(), 24, -1, 0, 0, 0, 1) != -1) return fail("LoadBitmap");
        // Turned before the resize, so p.width x p.height is already in the sheet's orientation.
        if (p.turned && RotateBitmap(-9000) != -1) return fail("RotateBitmap");
        if (BitmapResize(p.width, p.height) != -1) return fail("BitmapResize");
        // The colour balance runs only when IsGray reports 0; && skips it for the rest.
        if (IsGray() == 0 && Balance(0, 0, 0, 6, -4, 3, 0, 0, 0, -1) != -1) return fail("ColorIntensityBalance");
        if (IntContSatu(40, 30, 0) != -1) return fail("IntContSatuBitmap");
        if (CombineBitmap(p.x, p.y, -1, 0) != -1) return fail("CombineBitmap");
        if (AddCommentText(kNoteWidth, kNoteWidth - 5, "Tahoma", p.note.c_str(), 0, 0) != -1) return fail("AddCommentText");
    }
    // Quality factor 10, which Jobs.h pairs with libjpeg quality 95 for the floor job.
    if (SaveBitmap(outFile.c_str(), 0, kSheetQualityFactor) != -1) return fail("SaveBitmap");
    // The profile goes into the file already written, after the save.
    if (AddICCProfile(outFile.c_str()) != -1) return fail("AddICCProfile");
    FreeCreateBitmap();
    ShutDownGdip();
    return true;
}

}  // namespace composebench
