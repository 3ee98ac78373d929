#pragma once
#include <cstdint>
#include <string>

#include "platform/files/NewFile.h"
#include "workers/ComposerWrapper.h"

// The image-saving worker's way to its composition library "libEkkolane.so": binds the
// exports by name on first use, keeps the job's profiles, note font and work folder, and
// turns the library's -1/0 results into Booleans. Sizes are the canvas's own pixels.
class clsEkkolane : public ComposerWrapper {
public:
    static constexpr const char* kLibraryFile = "libEkkolane.so";

    // Frees any canvas left from an earlier sheet, then starts the library's text service.
    clsEkkolane();
    ~clsEkkolane();  // Dispose, unless done
    clsEkkolane(const clsEkkolane&) = delete;
    clsEkkolane& operator=(const clsEkkolane&) = delete;

    // Frees the canvas and stops the text service.
    void Dispose();
    // workModel 0: the canvas in memory; otherwise on the work folder (workDisk, or the
    // system's temporary folder when "").
    void Config(const std::string& strNoteFont, const std::string& strIcc, const std::string& strPicDefaultIcc,
                int16_t intWorkModel, const std::string& strWorkDisk);

    bool CreatePaper(int32_t width, int32_t height, int32_t dpi, int32_t bitsPerPixel);
    bool PicResize(int32_t newWidth, int32_t newHeight);
    bool PicCombineTo(int32_t xDst, int32_t yDst);
    // Saves the canvas as JPEG (turned by 180 degrees when asked) into the new file, with the
    // device profile, when the device has one, embedded: a sheet without it is a failed save.
    // digest is the digest of the bytes written. GetLastErr is the code of the step that failed,
    // and WriteError the errno of a write of the bytes that failed (0 for none).
    bool PaperSave(files::NewFile& file, bool blnRotate180, std::string& digest);
    int WriteError() const { return writeError_; }
    bool PicAddNote(int32_t rectHeight, int32_t fontSize, const std::string& strNote, bool isVertical);

    bool WorkInMemory() const { return workInMemory_; }

    struct Exports;

private:
    const Exports* x_ = nullptr;  // null when the library could not be bound
    bool workInMemory_ = false;
    int writeError_ = 0;
};
