#pragma once
#include <cerrno>

// Results of every kit call: 1 is success, failures are the negative codes below.
// The numbers reach operators inside the workers' error texts, so they never change.
namespace kit {

constexpr int KIT_SUCCESS = 1;

constexpr int KIT_ERR_FAILURE = -1;          // unexpected failure inside the kit
constexpr int KIT_ERR_NO_MEMORY = -2;        // not enough memory (or disk) for the bitmap; no room for a file written
constexpr int KIT_ERR_NO_BITMAP = -3;        // the bitmap is not allocated
constexpr int KIT_ERR_INV_PARAMETER = -4;    // an argument is out of range (size, bits per pixel, angle, value)
constexpr int KIT_ERR_FILE_NOT_FOUND = -5;   // the file does not exist
constexpr int KIT_ERR_FILE_READ = -6;        // the file exists but cannot be read
constexpr int KIT_ERR_FILE_FORMAT = -7;      // not a picture format the kit reads or writes
constexpr int KIT_ERR_FILE_CORRUPT = -8;     // the picture data is damaged
constexpr int KIT_ERR_FILE_TRUNCATED = -9;   // the file ends before the picture data does
constexpr int KIT_ERR_IMAGE_TOO_LARGE = -10; // the picture's declared size is above the kit's limit
constexpr int KIT_ERR_FILE_WRITE = -11;      // the file cannot be written
constexpr int KIT_ERR_ICC_NONE = -12;        // the file carries no ICC profile
constexpr int KIT_ERR_ICC_INVALID = -13;     // the ICC profile cannot be read or is not an RGB profile
constexpr int KIT_ERR_ICC_TRANSFORM = -14;   // no colour transform can be made between the two profiles
constexpr int KIT_ERR_TEMP_FOLDER = -15;     // the temporary folder does not exist or is not writable
constexpr int KIT_ERR_NOT_AVAILABLE = -16;   // the operation is not available in this build

// Causes of a print that the composition library's printer steps record as its last error.
constexpr int KIT_ERR_PRINTER_MISSING = -17; // the printer (its CUPS queue) does not exist
constexpr int KIT_ERR_PRINTER_REFUSES = -18; // the printer does not accept jobs

// A picture the workers refuse to draw: its file's proportions differ from its place on the
// sheet (it was replaced after placing), so it would be stretched.
constexpr int KIT_ERR_PROPORTIONS = -19;

// A profile the device was stored with that its job cannot use (gone, no profile, not RGB, no
// transform, not one to embed): the workers end the job before anything is written or printed.
constexpr int KIT_ERR_DEVICE_PROFILE = -20;

// A stored layout without a single picture: the workers make no blank sheet or page of it.
constexpr int KIT_ERR_EMPTY_LAYOUT = -21;

// Something stands at an image-file sheet's path that its layout did not write and the operator
// did not agree to replace (a file, a link, a folder): the worker keeps it and writes no sheet.
constexpr int KIT_ERR_SHEET_FILE_TAKEN = -22;

// The code of a file that could not be written for the reason errno gives. A full disk or quota,
// or a file larger than the process may write, is a lack of room the operator can mend; anything
// else is a file that cannot be written.
inline int WriteFailureCode(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG ? KIT_ERR_NO_MEMORY : KIT_ERR_FILE_WRITE;
}

}  // namespace kit
