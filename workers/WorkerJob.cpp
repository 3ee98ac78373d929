#include "workers/WorkerJob.h"

#include <QTimer>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/mdlGdip.h"
#include "model/clsLayout.h"
#include "platform/Utf8Text.h"
#include "workers/DayLog.h"

WorkerJob::WorkerJob(WorkerData::Kind kind, ProgressSink progress, RenderRoad road, OutputSink output,
                     NoticeSink notice)
    : data_(kind),
      progress_(std::move(progress)),
      output_(std::move(output)),
      notice_(std::move(notice)),
      road_(std::move(road)) {}

WorkerJob::~WorkerJob() { End(); }

namespace {

// A positive number of milliseconds from the environment, else fallback.
int MillisecondsFromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    int ms = 0;
    const auto [end, ec] = std::from_chars(text, text + std::strlen(text), ms);
    return (ec == std::errc() && *end == '\0' && ms > 0) ? ms : fallback;
}

}  // namespace

int WorkerJob::RepeatIntervalMs() { return MillisecondsFromEnvironment("QUORVEL_WORKER_REPEAT_MS", 10000); }

int WorkerJob::FirstTickMs() { return MillisecondsFromEnvironment("QUORVEL_WORKER_FIRST_TICK_MS", kFirstTickMs); }

bool WorkerJob::TimerActive() const { return timer_ && timer_->isActive(); }

int WorkerJob::TimerInterval() const { return timer_ ? timer_->interval() : 0; }

void WorkerJob::Start(int32_t layoutId, const std::string& dbFile, int16_t lenUnit, int16_t noteHold,
                      const std::string& dbPassword) {
    JobLayoutId = layoutId;
    data_.DbFile = dbFile;
    data_.DbPassword = dbPassword;
    LenUnit = lenUnit;
    NoteHold = noteHold;
    Arm();
}

void WorkerJob::Arm() {
    if (ended_) return;
    if (!timer_) {
        timer_ = std::make_unique<QTimer>();
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { OnTick(); });
    }
    timer_->setInterval(FirstTickMs());
    timer_->start();
}

void WorkerJob::RaiseProgress() {
    if (progress_ && !ended_) progress_(Reported(ErrInfo));
}

std::string WorkerJob::Reported(const std::string& errInfo) {
    if (errInfo.size() <= kMostReported) return errInfo;
    // The code that ends a failure's text ends the cut text too.
    std::string code;
    const std::size_t last = errInfo.find_last_of(' ');
    if (last != std::string::npos && errInfo.size() - last <= 16 &&
        std::isdigit(static_cast<unsigned char>(errInfo.back())))
        code = errInfo.substr(last);
    const std::string cut = " ... (cut here: the day log holds the whole text)";
    return CutUtf8(errInfo, kMostReported - cut.size() - code.size()) + cut + code;
}

void WorkerJob::RaiseOutput(const std::string& identity) {
    if (output_ && !ended_) output_(identity);
}

void WorkerJob::RaiseNotice(const std::string& text) {
    if (notice_ && !ended_) notice_(Reported(text));
}

void WorkerJob::OnTick() {
    if (jobDone_) {
        RaiseProgress();
        return;
    }
    // Off while the job runs, so a long job causes no further ticks.
    timer_->stop();
    DoJob();
}

void WorkerJob::DoJob() {
    running_ = true;
    std::string why;
    if (!data_.GetConnection(&why)) {
        ErrInfo = "DBLink Err!";
        LogWhy(why);
    } else if (!data_.LoadLayout(JobLayoutId, jobLayout_, why)) {
        ErrInfo = "Create Layout Err!";
        LogWhy(why);
    } else if (road_) {
        if (road_(*this))
            ErrInfo.clear();
        else
            LogFailure();
    }
    running_ = false;
    RaiseProgress();
    Cleanup();
    jobDone_ = true;
    // The report above may have ended the object (the client released it).
    if (timer_ && !ended_) {
        timer_->setInterval(RepeatIntervalMs());
        timer_->start();
    }
}

DayLog WorkerJob::Log() const {
    return DayLog(data_.MainAppDataPath, data_.WorkerKind() == WorkerData::Kind::Print ? "PicPrint.txt" : "PicSave.txt");
}

// A job that ends before its render road: the day log gets the text and its reason, under a
// job header, so that the operator learns which row or file could not be used.
void WorkerJob::LogWhy(const std::string& why) const {
    const DayLog log = Log();
    log.WriteLog(DayLog::JobHeader(std::time(nullptr)));
    log.WriteLog(ErrInfo + " " + why);
}

// The road's steps are logged as they start: the step it ended at is followed by the text the job
// reports, so that the log says why, not only where.
void WorkerJob::LogFailure() const { Log().WriteLog(ErrInfo); }

void WorkerJob::Cleanup() {
    if (cleanedUp_) return;
    cleanedUp_ = true;
    jobLayout_.reset();
    notes_.ReleaseNoteMeasure();
    mdlGdip::StopGdiPlus();
    data_.CloseConnection();
}

void WorkerJob::End() {
    ended_ = true;
    if (timer_) timer_->stop();
    // DoJob cleans up once the road has returned.
    if (!running_) Cleanup();
}
