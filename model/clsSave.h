#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/KeyedCollection.h"
#include "model/clsPrintItem.h"
#include "model/clsSaveWorker.h"

class clsDevices;
class clsPrinters;

// The job queue: stored layouts waiting for output, in the print queue (devices with a printer)
// or the image queue (devices without one). DoWork serves the two queues on alternate calls and
// runs one job at a time in the whole system, each in a new worker object that lives until the
// job ends. Every change of a job's state is announced through PicSaveProgress before the queue
// changes, and what a running job's worker tells of its output through PicOutput. Everything runs
// on the user-interface thread.
class clsSave {
public:
    // LayoutId, DeviceId and the new state: a layout state code or a worker's error text.
    using PicSaveProgressHandler = std::function<void(int32_t LayoutId, int32_t DeviceId, const std::string& State)>;
    // LayoutId, DeviceId and what the running job's worker told of its output
    // (clsSaveWorker::OutputHandler), before the job's end is announced.
    using PicOutputHandler = std::function<void(int32_t LayoutId, int32_t DeviceId, const std::string& Identity)>;
    // LayoutId, DeviceId and what the running image-saving job's worker named with its finished job
    // (clsSaveWorker::NoticeHandler), before the job's end is announced.
    using PicNoticeHandler = std::function<void(int32_t LayoutId, int32_t DeviceId, const std::string& Text)>;
    // Whether the job of the layout may start now, asked on its queue's turn before its worker is
    // made. A job that may not waits in its queue, as one whose printer is not ready does, and is
    // asked about again at a later turn.
    using StartCheck = std::function<bool(int32_t LayoutId)>;

    // Workers started from the program folder.
    clsSave();
    explicit clsSave(SaveWorkerFactory factory);
    // Releases a running worker object, which ends its job in the worker program.
    ~clsSave();
    clsSave(const clsSave&) = delete;
    clsSave& operator=(const clsSave&) = delete;

    bool IsEmpty() const { return SaveQueueEmpty() && PrintQueueEmpty(); }
    bool IsBusy() const { return SaveBusy || PrintBusy; }

    // The printer list and the device collection of the main window; the queue keeps only
    // the references. Without a printer list no print job is started.
    void setPrinters(clsPrinters* printers) { printers_ = printers; }
    void setDevices(const clsDevices* devices) { devices_ = devices; }
    void SetPicSaveProgressHandler(PicSaveProgressHandler handler) { picSaveProgress_ = std::move(handler); }
    void SetPicOutputHandler(PicOutputHandler handler) { picOutput_ = std::move(handler); }
    void SetPicNoticeHandler(PicNoticeHandler handler) { picNotice_ = std::move(handler); }
    // Without a check every job starts on its turn.
    void SetStartCheck(StartCheck check) { startCheck_ = std::move(check); }

    // Queues a job (a non-empty printer name makes it a print job) and announces Wait. False,
    // with nothing changed, when that queue holds the layout already.
    bool Add(int32_t LayoutId, int32_t DeviceId, const std::string& PrinterName);
    // One dispatch step, called every second.
    void DoWork();
    // Stops every waiting job of the device (0: of all devices); a running job goes on. An
    // unknown device stops nothing.
    void StopWorkAll(int32_t DeviceId);
    // Stops one waiting job; a running one goes on.
    void StopWorkById(int32_t LayoutId);

private:
    bool SaveQueueEmpty() const { return SaveQueue.Empty(); }
    bool PrintQueueEmpty() const { return PrintQueue.Empty(); }
    void DoSaveWork();
    void DoPrintWork();
    // End the running job of that queue with the worker's text.
    void m_cPicSave_Progress(const std::string& strErrInfo);
    void m_cPicPrint_Progress(const std::string& strErrInfo);
    // The Progress handler of a new worker object: only a report of the job it was made for
    // counts.
    clsSaveWorker::ProgressHandler SaveHandler(uint64_t job);
    clsSaveWorker::ProgressHandler PrintHandler(uint64_t job);
    clsSaveWorker::OutputHandler SaveOutput(uint64_t job);
    clsSaveWorker::NoticeHandler SaveNotice(uint64_t job);
    clsSaveWorker::OutputHandler PrintOutput(uint64_t job);
    void EndPrintStart();
    void StopSaveEntry(int32_t layoutId);
    void StopPrintEntry(int32_t layoutId);
    void RaisePicSaveProgress(int32_t layoutId, int32_t deviceId, const std::string& state);
    bool MayStart(int32_t layoutId) const { return !startCheck_ || startCheck_(layoutId); }
    static void ReleaseWorker(std::shared_ptr<clsSaveWorker>& worker);

    KeyedCollection<int32_t, int32_t> SaveQueue;  // LayoutId -> DeviceId
    KeyedCollection<int32_t, clsPrintItem> PrintQueue;
    bool SaveBusy = false;
    bool PrintBusy = false;
    bool Stopping = false;
    clsPrinters* printers_ = nullptr;
    const clsDevices* devices_ = nullptr;
    // The running print job, by its LayoutId, so that removals before it never move it.
    int32_t CurPrintId = 0;
    std::shared_ptr<clsSaveWorker> m_cPicSave;
    std::shared_ptr<clsSaveWorker> m_cPicPrint;
    int16_t WorkTurn = 0;

    SaveWorkerFactory factory_;
    PicSaveProgressHandler picSaveProgress_;
    PicOutputHandler picOutput_;
    PicNoticeHandler picNotice_;
    StartCheck startCheck_;
    uint64_t lastJob_ = 0;
    uint64_t saveJob_ = 0;   // the job the image worker was made for
    uint64_t printJob_ = 0;  // the job the print worker was made for
};
