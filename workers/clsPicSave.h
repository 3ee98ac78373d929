#pragma once
#include <cstdint>
#include <string>

#include "workers/WorkerJob.h"

// The image-saving worker's object: composes a stored layout into one JPEG file in the
// layout's output folder and reports the outcome through Progress.
class clsPicSave {
public:
    // Notice: with a finished job, before its Progress, what stays hidden beside its sheet.
    explicit clsPicSave(WorkerJob::ProgressSink progress, WorkerJob::OutputSink output = {},
                        WorkerJob::NoticeSink notice = {});

    // Note font (trimmed), work model (0 in memory, any other value 1), work folder (used with
    // work model 1 when it exists, else the system's temporary folder) and the main program's
    // data folder. Never fails, raises nothing.
    void Config(const std::string& strNoteFont, int16_t intWorkModel, const std::string& strWorkDisk,
                const std::string& strMainAppDataPath);
    // Takes the job and returns at once; the job runs on the first timer tick.
    void SavePic(int32_t lngId, const std::string& strDbFile, int16_t intLenUnit, int16_t intPicNote_Hold,
                 const std::string& dbPassword);
    // The object's end: no further tick, no further report.
    void End() { job_.End(); }

    WorkerJob& Job() { return job_; }

private:
    bool RenderAndSave();

    WorkerJob job_;
};
