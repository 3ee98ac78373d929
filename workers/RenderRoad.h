#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/files/PublishFile.h"

class clsLayout;
class DayLog;
class NoteMeasure;
class WorkerData;

// One job's render road: the layout read from the database turned into a printed sheet
// (RenderAndPrint, through libDovrine) or one JPEG file (RenderAndSave, through libEkkolane),
// picture by picture, with a day-log line before every step. On false, ErrInfo holds the text
// the worker reports.
struct RenderJob {
    const clsLayout* Layout = nullptr;
    WorkerData* Data = nullptr;
    const DayLog* Log = nullptr;
    NoteMeasure* Notes = nullptr;
    std::string NoteFont;  // "" is replaced by "Tahoma"
    std::string WorkDisk;  // "" for none
    int16_t WorkModel = 0;  // image-saving worker: 0 in memory, 1 on the work folder
    int16_t LenUnit = 0;    // 1 centimetres, else inches
    int16_t NoteHold = 0;   // 0 keeps the head of a long path, else its tail
    // Told when the output begins: the identity (SheetFile::IdentityOf) of the sheet just
    // published, or "" before the page goes to the printer, from where a page may exist.
    std::function<void(const std::string& identity)> Output;
    std::string ErrInfo;
    // Where publishing the image sheet may be stopped (tests); none by default.
    files::PublishSteps PublishSteps;
    // The file system of the output folder as the job sees it (tests: one that offers less or
    // fails); the file system itself by default.
    files::FileSystemLimits FileSystem;
    // Told with a finished job: the files that stay under the layout's hidden names beside its
    // sheet (a failed job's ErrInfo names them).
    std::string Notice;
};

bool RenderAndSave(RenderJob& job);
bool RenderAndPrint(RenderJob& job);

// Texts of the road that a caller or a test names.
namespace RenderTexts {
inline constexpr const char* kOutputFileErr = "Output File Name Err!";
inline constexpr const char* kPrinterSettingsErr = "Read Printer Settings Err!";
inline constexpr const char* kSaveTrapped = "An Unpredictable error occurred on Save!";
inline constexpr const char* kPrintTrapped = "An Unpredictable error occurred on Printing!";
}  // namespace RenderTexts
