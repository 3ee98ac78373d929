/*
 * Is the print worker's automation object. Config checks that the printer exists and stores the
 * note font and work folder on the WorkerJob. SavePic hands the job to that job's timer, and the
 * timer's job calls back RenderAndPrint, which builds a RenderJob from the job's fields and runs
 * the shared print road.
 */
#include "workers/clsPicPrint.h"

#include <algorithm>
#include <vector>

#include "core/TextTrim.h"
#include "model/mdlPrinter.h"
#include "workers/DayLog.h"
#include "workers/RenderRoad.h"
#include "workers/WorkDisk.h"

clsPicPrint::clsPicPrint(WorkerJob::ProgressSink progress, WorkerJob::OutputSink output, WorkerJob::NoticeSink notice)
    : job_(WorkerData::Kind::Print, std::move(progress), [this](WorkerJob&) { return RenderAndPrint(); },
           std::move(output), std::move(notice)) {}

bool clsPicPrint::PrinterExists(const std::string& name) {
    std::vector<std::string> names;
    mdlPrinter::GetPrinterNames(names);
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool clsPicPrint::Config(const std::string& strPrinterName, const std::string& strNoteFont,
                         const std::string& strMainAppDataPath, const std::string& strWorkDisk) {
    job_.Data().MainAppDataPath = strMainAppDataPath;
    if (PrinterExists(strPrinterName)) {
        job_.NoteFont = TrimBlanks(strNoteFont);
        job_.WorkDisk.clear();
        // A work folder is kept only when it is given and its drive exists; otherwise an earlier
        // one is cleared.
        if (!strWorkDisk.empty() && WorkDisk::DriveExists(strWorkDisk)) job_.WorkDisk = strWorkDisk;
        return true;
    }
    // An unknown printer is reported at once through Progress, and the job's resources are
    // released.
    job_.ErrInfo = "Print Config  Err!";
    job_.RaiseProgress();
    job_.Cleanup();
    return false;
}

void clsPicPrint::SavePic(int32_t lngId, const std::string& strDbFile, int16_t intLenUnit, int16_t intPicNote_Hold,
                          const std::string& dbPassword) {
    job_.Start(lngId, strDbFile, intLenUnit, intPicNote_Hold, dbPassword);
}

bool clsPicPrint::RenderAndPrint() {
    const DayLog log(job_.Data().MainAppDataPath, "PicPrint.txt");
    RenderJob road{job_.JobLayout(), &job_.Data(), &log,         &job_.Notes(),
                   job_.NoteFont,    job_.WorkDisk, 0,            job_.LenUnit,
                   job_.NoteHold,    [this](const std::string& identity) { job_.RaiseOutput(identity); }, {},
                   {},              {},            {}};
    const bool done = ::RenderAndPrint(road);
    // The road may change the note font, so the job takes back the name it ended with.
    job_.NoteFont = road.NoteFont;
    // Only a failure sets ErrInfo; after success WorkerJob clears it.
    if (!done) job_.ErrInfo = road.ErrInfo;
    return done;
}
