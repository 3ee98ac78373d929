#pragma once
#include <cstdint>
#include <string>

#include "workers/WorkerJob.h"

// The print worker's object: prints a stored layout on the device's printer and reports the
// outcome through Progress.
class clsPicPrint {
public:
    // The events of both workers' objects; a printed page names nothing besides its result, so
    // Notice is never raised.
    explicit clsPicPrint(WorkerJob::ProgressSink progress, WorkerJob::OutputSink output = {},
                         WorkerJob::NoticeSink notice = {});

    // Takes the note font (trimmed) and the work folder (when it exists) when the printer is
    // installed (exact name) and answers true. Otherwise reports "Print Config  Err!" through
    // Progress before answering false, and cleans up: the object takes no job then.
    bool Config(const std::string& strPrinterName, const std::string& strNoteFont,
                const std::string& strMainAppDataPath, const std::string& strWorkDisk = "");
    // Takes the job and returns at once; the job runs on the first timer tick.
    void SavePic(int32_t lngId, const std::string& strDbFile, int16_t intLenUnit, int16_t intPicNote_Hold,
                 const std::string& dbPassword);
    void End() { job_.End(); }

    WorkerJob& Job() { return job_; }

    static bool PrinterExists(const std::string& name);

private:
    bool RenderAndPrint();

    WorkerJob job_;
};
