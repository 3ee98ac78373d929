#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/files/PublishFile.h"
#include "workers/NoteMeasure.h"
#include "workers/WorkerData.h"

class DayLog;
class QTimer;
class clsLayout;

// The life of one job in a worker object, shared by both workers: SavePic arms the timer, the
// first tick (after 500 ms) runs the job once, reports it through Progress and cleans up; every
// later tick (every 10 s) repeats the report until the object ends.
class WorkerJob {
public:
    using ProgressSink = std::function<void(const std::string& errInfo)>;
    // The Output event: the job's output has begun (RenderJob::Output).
    using OutputSink = std::function<void(const std::string& identity)>;
    // The Notice event: what a finished job names besides its result (RenderJob::Notice).
    using NoticeSink = std::function<void(const std::string& text)>;
    // The worker's render road; on false it leaves its text in ErrInfo.
    using RenderRoad = std::function<bool(WorkerJob& job)>;

    WorkerJob(WorkerData::Kind kind, ProgressSink progress, RenderRoad road, OutputSink output = {},
              NoticeSink notice = {});
    ~WorkerJob();  // End
    WorkerJob(const WorkerJob&) = delete;
    WorkerJob& operator=(const WorkerJob&) = delete;

    // Fields of the job, set by Config and SavePic.
    int32_t JobLayoutId = 0;
    int16_t LenUnit = 0;
    int16_t NoteHold = 0;
    std::string NoteFont;
    std::string WorkDisk;
    int16_t WorkModel = 0;
    std::string ErrInfo;
    // Where publishing an image sheet may be stopped (tests); none by default.
    files::PublishSteps PublishSteps;
    // The file system of the output folder as the image-saving job sees it (tests).
    files::FileSystemLimits FileSystem;

    WorkerData& Data() { return data_; }
    NoteMeasure& Notes() { return notes_; }
    const clsLayout* JobLayout() const { return jobLayout_.get(); }
    bool JobDone() const { return jobDone_; }
    // End was asked: nothing is reported any more.
    bool Ended() const { return ended_; }
    bool CleanedUp() const { return cleanedUp_; }
    bool TimerActive() const;
    int TimerInterval() const;

    // SavePic of both workers: takes the job's values, then arms the timer at 500 ms.
    void Start(int32_t layoutId, const std::string& dbFile, int16_t lenUnit, int16_t noteHold,
               const std::string& dbPassword);
    // SavePic's second step: the timer at 500 ms.
    void Arm();
    // Sends ErrInfo through Progress (Reported).
    void RaiseProgress();
    // The text a report carries: errInfo, cut to kMostReported bytes where it is longer (the day
    // log, which holds every failed job's whole text, is named then; the code that ends a failure's
    // text still ends it).
    static std::string Reported(const std::string& errInfo);
    static constexpr std::size_t kMostReported = 8192;
    // Sends the identity of the output just begun through Output.
    void RaiseOutput(const std::string& identity);
    // Sends text through Notice, bounded as a report (Reported). The road raises it before it returns
    // done, so it comes before the finished job's Progress.
    void RaiseNotice(const std::string& text);
    // Releases the layout, the note measuring, the imaging service and the connection; once.
    void Cleanup();
    // The end of the object: the timer off for good, then Cleanup. Idempotent; safe from inside
    // a tick (the timer object itself goes with this object) and from inside the job (a report the
    // road sends ends the channel): the road still holds the layout, so Cleanup waits until the
    // road has returned. Nothing is reported after End.
    void End();

    // Interval of the repeated report; tests shorten it with QUORVEL_WORKER_REPEAT_MS.
    static int RepeatIntervalMs();
    // Delay of the tick that runs the job; tests hold a worker before its job with
    // QUORVEL_WORKER_FIRST_TICK_MS.
    static int FirstTickMs();
    static constexpr int kFirstTickMs = 500;

private:
    void OnTick();
    void DoJob();
    DayLog Log() const;
    void LogWhy(const std::string& why) const;
    void LogFailure() const;

    WorkerData data_;
    NoteMeasure notes_;
    ProgressSink progress_;
    OutputSink output_;
    NoticeSink notice_;
    RenderRoad road_;
    std::unique_ptr<clsLayout> jobLayout_;
    std::unique_ptr<QTimer> timer_;
    bool jobDone_ = false;
    bool cleanedUp_ = false;
    bool ended_ = false;
    bool running_ = false;  // inside DoJob
};
