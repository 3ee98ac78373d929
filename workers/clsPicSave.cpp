/*
 * Wires the save worker's object to the shared render road: the constructor gives WorkerJob a
 * callback that runs RenderAndSave, Config stores font, work model and folder on the job, and
 * SavePic starts it. When the job runs, RenderAndSave packs the job's state into a RenderJob,
 * calls the free render function, then copies back font, error text and notice.
 */
#include "workers/clsPicSave.h"

#include "core/TextTrim.h"
#include "workers/DayLog.h"
#include "workers/RenderRoad.h"
#include "workers/WorkDisk.h"

clsPicSave::clsPicSave(WorkerJob::ProgressSink progress, WorkerJob::OutputSink output, WorkerJob::NoticeSink notice)
    : job_(WorkerData::Kind::Save, std::move(progress), [this](WorkerJob&) { return RenderAndSave(); }, std::move(output),
           std::move(notice)) {}

void clsPicSave::Config(const std::string& strNoteFont, int16_t intWorkModel, const std::string& strWorkDisk,
                        const std::string& strMainAppDataPath) {
    job_.NoteFont = TrimBlanks(strNoteFont);
    // Any nonzero value becomes 1; for example 5 gives 1.
    job_.WorkModel = intWorkModel == 0 ? 0 : 1;
    // Cleared first so model 0 keeps no folder from an earlier Config.
    job_.WorkDisk.clear();
    if (job_.WorkModel == 1)
        job_.WorkDisk = WorkDisk::DriveExists(strWorkDisk) ? strWorkDisk : WorkDisk::DefaultFolder();
    job_.Data().MainAppDataPath = strMainAppDataPath;
}

void clsPicSave::SavePic(int32_t lngId, const std::string& strDbFile, int16_t intLenUnit, int16_t intPicNote_Hold,
                         const std::string& dbPassword) {
    job_.Start(lngId, strDbFile, intLenUnit, intPicNote_Hold, dbPassword);
}

bool clsPicSave::RenderAndSave() {
    const DayLog log(job_.Data().MainAppDataPath, "PicSave.txt");
    RenderJob road{job_.JobLayout(), &job_.Data(), &log,         &job_.Notes(),
                   job_.NoteFont,    job_.WorkDisk, job_.WorkModel, job_.LenUnit,
                   job_.NoteHold,    [this](const std::string& identity) { job_.RaiseOutput(identity); }, {},
                   job_.PublishSteps, job_.FileSystem, {}};
    // The leading :: calls the free function, not this member of the same name.
    const bool done = ::RenderAndSave(road);
    job_.NoteFont = road.NoteFont;
    if (!done) job_.ErrInfo = road.ErrInfo;
    // A notice is raised only for a finished job.
    if (done && !road.Notice.empty()) job_.RaiseNotice(road.Notice);
    return done;
}
