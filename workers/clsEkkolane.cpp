/*
 * Serves the image-saving worker through a composition library whose exports have no prefix. The
 * canvas is created, pictures are resized and combined onto it and notes are added, and PaperSave
 * streams the encoded sheet into an already opened file while hashing it. Sizes and positions pass
 * to the library unscaled. The exports are bound once per process; if any is missing, x_ is null
 * and each drawing call returns false.
 */
#include "workers/clsEkkolane.h"

#include <cerrno>

#include "platform/files/ContentDigest.h"
#include "platform/files/ReplaceFile.h"
#include "workers/ComposerLibrary.h"
#include "workers/WorkDisk.h"

using ComposerLibrary::kFalse;
using ComposerLibrary::kTrue;
using ComposerLibrary::Ok;

struct clsEkkolane::Exports : ComposerLibrary::CommonExports {
    void (*SetProcessMode)(int32_t);
    int32_t (*CreateBitmap)(int32_t, int32_t, int32_t, int32_t);
    // Pushes the encoded bytes through the given callback together with its context pointer; the
    // callback below returns 1 after a full write and 0 after a failed one.
    int32_t (*SaveBitmapTo)(int32_t (*)(void*, const uint8_t*, int64_t), void*, int32_t, int32_t);
    void (*FreeCreateBitmap)();
};

namespace {

// Bound once per process; null when the library or one of its exports is missing.
const clsEkkolane::Exports* BindExports() {
    static const clsEkkolane::Exports* bound = [] () -> const clsEkkolane::Exports* {
        static clsEkkolane::Exports x{};
        void* lib = ComposerLibrary::Open(clsEkkolane::kLibraryFile);
        using ComposerLibrary::Bind;
        const bool all = ComposerLibrary::BindCommon(lib, "", x) && Bind(lib, "SetProcessMode", x.SetProcessMode) &&
                         Bind(lib, "CreateBitmap", x.CreateBitmap) && Bind(lib, "SaveBitmapTo", x.SaveBitmapTo) &&
                         Bind(lib, "FreeCreateBitmap", x.FreeCreateBitmap);
        return all ? &x : nullptr;
    }();
    return bound;
}

constexpr int32_t kJpegFormat = 10;

}  // namespace

clsEkkolane::clsEkkolane() : ComposerWrapper(BindExports()), x_(BindExports()) {
    // Frees any canvas still in the library before the text service starts.
    if (x_) x_->FreeCreateBitmap();
    Start();
}

clsEkkolane::~clsEkkolane() {
    if (!disposed_) Dispose();
}

void clsEkkolane::Dispose() {
    disposed_ = true;
    if (!x_) return;
    x_->FreeCreateBitmap();
    x_->ShutDownGdip();
}

void clsEkkolane::Config(const std::string& strNoteFont, const std::string& strIcc, const std::string& strPicDefaultIcc,
                         int16_t intWorkModel, const std::string& strWorkDisk) {
    ConfigCommon(strNoteFont, strIcc, strPicDefaultIcc, strWorkDisk);
    // Work model 0 keeps the canvas in memory (mode 2). Any other value works on disk (mode 1), in
    // the configured folder or else in WorkDisk's default.
    workInMemory_ = intWorkModel == 0;
    if (!x_) return;
    if (workInMemory_) {
        x_->SetProcessMode(2);
        return;
    }
    x_->SetProcessMode(1);
    const std::string folder = workDisk_.empty() ? WorkDisk::DefaultFolder() : workDisk_;
    x_->SetTempDirectory(folder.c_str());
}

bool clsEkkolane::CreatePaper(int32_t width, int32_t height, int32_t dpi, int32_t bitsPerPixel) {
    return x_ && Ok(x_->CreateBitmap(width, height, dpi, bitsPerPixel));
}

bool clsEkkolane::PicResize(int32_t newWidth, int32_t newHeight) {
    return x_ && Ok(x_->BitmapResize(newWidth, newHeight));
}

bool clsEkkolane::PicCombineTo(int32_t xDst, int32_t yDst) {
    return x_ && Ok(x_->CombineBitmap(xDst, yDst, kTrue, 0));
}

bool clsEkkolane::PaperSave(files::NewFile& file, bool blnRotate180, std::string& digest) {
    if (!x_) return false;
    struct Writing {
        int fd;
        files::ContentDigest digest;
        int error = 0;
    } writing{file.Fd(), {}};
    const auto write = [](void* context, const uint8_t* data, int64_t size) -> int32_t {
        auto& w = *static_cast<Writing*>(context);
        // After a failed write the chunk is kept out of the digest, so the digest covers only
        // bytes that were fully written.
        if (!files::WriteAll(w.fd, data, size_t(size))) {
            w.error = errno;
            return 0;
        }
        w.digest.Add(data, size_t(size));
        return 1;
    };
    // The library embeds the device profile as it encodes the sheet; the file is written only
    // through its own descriptor, which holds its lock (over SMB no other could write or read it).
    const bool saved = Ok(x_->SaveBitmapTo(write, &writing, blnRotate180 ? kTrue : kFalse, kJpegFormat));
    // Stored on every call, so a save with no failed write leaves WriteError at 0.
    writeError_ = writing.error;
    if (!saved) return false;
    // The digest is handed out only on success; after a failure the caller's string is left as it
    // was.
    digest = writing.digest.Hex();
    return true;
}

bool clsEkkolane::PicAddNote(int32_t rectHeight, int32_t fontSize, const std::string& strNote, bool isVertical) {
    return x_ &&
           Ok(x_->AddCommentText(rectHeight, fontSize, noteFont_.c_str(), strNote.c_str(), isVertical ? kTrue : kFalse, 0));
}
