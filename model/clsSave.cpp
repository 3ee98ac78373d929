/*
 * Runs the two output queues. Add places a layout in the print queue or the image queue. DoWork,
 * called on a timer, alternates between the queues and starts at most one job across both, through
 * a worker object made by the factory. Each worker's handlers carry a job number taken from
 * lastJob_, so reports from a worker made for another job are ignored. A job ends when its
 * Progress report arrives or when a later turn finds its worker gone, which ends it as Interrupt.
 * The stop methods remove only waiting jobs.
 */
#include "model/clsSave.h"

#include <vector>

#include "core/TextTrim.h"
#include "core/clsLanguage.h"
#include "core/clsPath.h"
#include "core/clsState.h"
#include "core/mdlMain.h"
#include "core/mdlMainDb.h"
#include "model/clsDevices.h"
#include "model/clsPrinters.h"
#include "model/clsSaveWorkerProcess.h"

clsSave::clsSave() : clsSave(clsSaveWorkerProcess::Factory()) {}

clsSave::clsSave(SaveWorkerFactory factory) : factory_(std::move(factory)) {}

clsSave::~clsSave() {
    // The handlers are dropped before the workers are released, so nothing a worker sends while it
    // is being released reaches the owner.
    picSaveProgress_ = nullptr;
    picOutput_ = nullptr;
    picNotice_ = nullptr;
    ReleaseWorker(m_cPicSave);
    ReleaseWorker(m_cPicPrint);
    SaveQueue.Clear();
    PrintQueue.Clear();
    printers_ = nullptr;
}

void clsSave::ReleaseWorker(std::shared_ptr<clsSaveWorker>& worker) {
    if (!worker) return;
    // The member is emptied before Release runs, so a handler that ends the job during Release
    // finds no worker and does nothing more.
    auto released = std::move(worker);
    released->Release();
}

void clsSave::RaisePicSaveProgress(int32_t layoutId, int32_t deviceId, const std::string& state) {
    if (picSaveProgress_) picSaveProgress_(layoutId, deviceId, state);
}

bool clsSave::Add(int32_t LayoutId, int32_t DeviceId, const std::string& PrinterName) {
    if (!PrinterName.empty()) {
        clsPrintItem item;
        item.DeviceId = DeviceId;
        item.PrintName = PrinterName;
        // Only the chosen queue is checked for a duplicate. The printer list is told only after
        // the layout is queued, and an unknown printer name is ignored there.
        if (!PrintQueue.Add(LayoutId, std::move(item))) return false;
        if (printers_) printers_->AddWork(LayoutId, PrinterName);
    } else if (!SaveQueue.Add(LayoutId, DeviceId)) {
        return false;
    }
    RaisePicSaveProgress(LayoutId, DeviceId, gState().Wait());
    return true;
}

void clsSave::DoWork() {
    // WorkTurn alternates between 1 and 0. Starting from 0, the first call gives 1 (print) and the
    // second gives 0 (image saving).
    WorkTurn = static_cast<int16_t>(WorkTurn + 1 >= 2 ? 0 : WorkTurn + 1);
    if (WorkTurn == 1) {
        DoPrintWork();
        return;
    }
    DoSaveWork();
}

clsSaveWorker::ProgressHandler clsSave::SaveHandler(uint64_t job) {
    return [this, job](const std::string& strErrInfo) {
        // A report from a worker made for an earlier job, or one arriving after this job ended, is
        // dropped.
        if (SaveBusy && saveJob_ == job) m_cPicSave_Progress(strErrInfo);
    };
}

clsSaveWorker::ProgressHandler clsSave::PrintHandler(uint64_t job) {
    return [this, job](const std::string& strErrInfo) {
        if (PrintBusy && printJob_ == job) m_cPicPrint_Progress(strErrInfo);
    };
}

clsSaveWorker::OutputHandler clsSave::SaveOutput(uint64_t job) {
    return [this, job](const std::string& identity) {
        // A running image job is always at the head of its queue, so the head gives its layout and
        // device.
        if (SaveBusy && saveJob_ == job && !SaveQueueEmpty() && picOutput_)
            picOutput_(SaveQueue.KeyAt(0), SaveQueue.At(0), identity);
    };
}

clsSaveWorker::NoticeHandler clsSave::SaveNotice(uint64_t job) {
    return [this, job](const std::string& text) {
        if (SaveBusy && saveJob_ == job && !SaveQueueEmpty() && picNotice_)
            picNotice_(SaveQueue.KeyAt(0), SaveQueue.At(0), text);
    };
}

clsSaveWorker::OutputHandler clsSave::PrintOutput(uint64_t job) {
    return [this, job](const std::string& identity) {
        if (!PrintBusy || printJob_ != job || !picOutput_) return;
        // The print job is looked up by CurPrintId because the rotation need not pick the head of
        // the print queue.
        if (const clsPrintItem* item = PrintQueue.Find(CurPrintId)) picOutput_(CurPrintId, item->DeviceId, identity);
    };
}

void clsSave::DoSaveWork() {
    if (SaveBusy) {
        // Held here: what the worker sent before it ended may end the job while it is asked.
        const auto running = m_cPicSave;
        // A missing or dead worker ends the job through the same path as a report, with Interrupt
        // as its text.
        if (!running || !running->IsProcessAlive()) m_cPicSave_Progress(gState().Interrupt());
        return;
    }
    // IsBusy covers both queues, so an image job never starts while a print job runs, and the
    // reverse.
    if (IsBusy() || SaveQueueEmpty() || Stopping) return;
    // Strict order: the jobs behind wait with it.
    if (!MayStart(SaveQueue.KeyAt(0))) return;

    const int32_t layoutId = SaveQueue.KeyAt(0);
    const int32_t deviceId = SaveQueue.At(0);
    SaveBusy = true;
    saveJob_ = ++lastJob_;
    m_cPicSave = factory_ ? factory_(clsSaveWorker::Kind::Save, SaveHandler(saveJob_), SaveOutput(saveJob_)) : nullptr;
    auto worker = m_cPicSave;  // kept for the calls below, whatever the handlers do meanwhile
    if (worker) worker->SetNoticeHandler(SaveNotice(saveJob_));
    if (worker)
        worker->ConfigSave(gLanguage().NoteFontName(), mdlMain::gWorkModel, mdlMain::gWorkDisk,
                           gPath().MyDataPath());
    RaisePicSaveProgress(layoutId, deviceId, gState().Working());
    if (!worker) return;  // no worker process: the next save turn ends the job as Interrupt
    // If a handler already ended the job during SavePic, m_cPicSave no longer equals worker and
    // nothing is released twice.
    if (!worker->SavePic(layoutId, mdlMain::DatabaseFile(), mdlMain::gLenUnit, mdlMain::gPicNotesHold) &&
        m_cPicSave == worker) {
        // Without a job the worker would never report; once it is gone the job ends as Interrupt.
        worker->Release();
    }
}

void clsSave::DoPrintWork() {
    if (PrintBusy) {
        const auto running = m_cPicPrint;
        if (!running || !running->IsProcessAlive()) m_cPicPrint_Progress(gState().Interrupt());
        return;
    }
    if (IsBusy() || PrintQueueEmpty() || Stopping || !printers_) return;
    // Refreshed first so that GetCurWork judges readiness and job counts as they are now.
    printers_->RefreshState();
    const int32_t layoutId = printers_->GetCurWork();
    if (layoutId == 0) return;
    const clsPrintItem* found = PrintQueue.Find(layoutId);
    // A layout a printer still lists but the print queue no longer holds is not started.
    if (!found || !MayStart(layoutId)) return;
    // Copied because a Progress handler raised during ConfigPrint may remove the queue entry.
    const clsPrintItem item = *found;

    PrintBusy = true;
    CurPrintId = layoutId;
    printJob_ = ++lastJob_;
    m_cPicPrint =
        factory_ ? factory_(clsSaveWorker::Kind::Print, PrintHandler(printJob_), PrintOutput(printJob_)) : nullptr;
    auto worker = m_cPicPrint;
    if (!worker) {
        // The queue entry and the printer's list are left as they are, so the same layout can be
        // picked again.
        EndPrintStart();  // the job waits for the next print turn
        return;
    }
    // A refused printer ends the job through Progress while Config still runs.
    const std::optional<bool> configured =
        worker->ConfigPrint(item.PrintName, gLanguage().NoteFontName(), gPath().MyDataPath(), "");
    // A failed call (nullopt) and a refusal (false) are both treated as not configured. If the
    // Progress handler already ended the job, m_cPicPrint differs from worker and the reset is
    // skipped.
    if (!configured.value_or(false)) {
        if (m_cPicPrint == worker) EndPrintStart();
        return;
    }
    RaisePicSaveProgress(layoutId, item.DeviceId, gState().Working());
    if (!worker->SavePic(layoutId, mdlMain::DatabaseFile(), mdlMain::gLenUnit, mdlMain::gPicNotesHold) &&
        m_cPicPrint == worker) {
        worker->Release();
    }
}

// Undoes a start without announcing anything or removing the layout, unlike m_cPicPrint_Progress.
void clsSave::EndPrintStart() {
    ReleaseWorker(m_cPicPrint);
    PrintBusy = false;
    CurPrintId = 0;
    printJob_ = 0;
}

void clsSave::m_cPicSave_Progress(const std::string& strErrInfo) {
    if (!SaveBusy || SaveQueueEmpty()) return;
    std::string s = TrimBlanks(strErrInfo);
    // A report that trims to nothing, for example "  ", is taken as a finished job and announced
    // as PicOver.
    if (s.empty()) s = gState().PicOver();
    const int32_t layoutId = SaveQueue.KeyAt(0);
    RaisePicSaveProgress(layoutId, SaveQueue.At(0), s);
    // The announcement comes first, then the worker is released, and the queue entry is removed
    // last.
    ReleaseWorker(m_cPicSave);
    SaveQueue.Remove(layoutId);
    SaveBusy = false;
    saveJob_ = 0;
}

void clsSave::m_cPicPrint_Progress(const std::string& strErrInfo) {
    if (!PrintBusy) return;
    const int32_t layoutId = CurPrintId;
    const clsPrintItem* item = PrintQueue.Find(layoutId);
    if (!item) return;
    std::string s = TrimBlanks(strErrInfo);
    if (s.empty()) s = gState().PicOver();
    RaisePicSaveProgress(layoutId, item->DeviceId, s);
    ReleaseWorker(m_cPicPrint);
    // The layout is also removed from every printer's list, so the rotation cannot pick it again.
    if (printers_) printers_->DelWork(layoutId);
    PrintQueue.Remove(layoutId);
    PrintBusy = false;
    printJob_ = 0;
}

void clsSave::StopSaveEntry(int32_t layoutId) {
    const int32_t* deviceId = SaveQueue.Find(layoutId);
    if (!deviceId) return;
    RaisePicSaveProgress(layoutId, *deviceId, gState().Stoped());
    SaveQueue.Remove(layoutId);
}

void clsSave::StopPrintEntry(int32_t layoutId) {
    const clsPrintItem* item = PrintQueue.Find(layoutId);
    if (!item) return;
    RaisePicSaveProgress(layoutId, item->DeviceId, gState().Stoped());
    PrintQueue.Remove(layoutId);
    if (printers_) printers_->DelWork(layoutId);
}

void clsSave::StopWorkById(int32_t LayoutId) {
    // The earlier value is restored at the end, so a nested stop does not clear the flag while the
    // outer stop still runs. While the flag is set, DoWork starts no job.
    const bool wasStopping = Stopping;  // a handler may stop jobs from inside a stop
    Stopping = true;
    if (SaveQueue.Exists(LayoutId)) {
        // A running image job is the head of its queue, so it is skipped there and goes on.
        if (!(SaveBusy && SaveQueue.KeyAt(0) == LayoutId)) StopSaveEntry(LayoutId);
    } else if (PrintQueue.Exists(LayoutId)) {
        if (!(PrintBusy && CurPrintId == LayoutId)) StopPrintEntry(LayoutId);
    }
    Stopping = wasStopping;
}

void clsSave::StopWorkAll(int32_t DeviceId) {
    bool saveQueue = true, printQueue = true;
    if (DeviceId != 0) {
        const auto device = devices_ ? devices_->GetDeviceById(DeviceId) : nullptr;
        // An unknown device returns before Stopping is touched.
        if (!device) return;
        // A device's jobs lie in only one queue, chosen by whether it is a printer device.
        saveQueue = !clsDevices::IsPrinterDevice(*device);
        printQueue = !saveQueue;
    }
    const bool wasStopping = Stopping;
    Stopping = true;
    // Collected first: the handlers run between the removals.
    std::vector<int32_t> saveIds, printIds;
    if (saveQueue)
        for (std::size_t i = 0; i < SaveQueue.Count(); ++i)
            if (!(SaveBusy && i == 0) && (DeviceId == 0 || SaveQueue.At(i) == DeviceId))
                saveIds.push_back(SaveQueue.KeyAt(i));
    for (int32_t id : saveIds) StopSaveEntry(id);
    if (printQueue)
        for (std::size_t i = 0; i < PrintQueue.Count(); ++i)
            if (!(PrintBusy && PrintQueue.KeyAt(i) == CurPrintId) &&
                (DeviceId == 0 || PrintQueue.At(i).DeviceId == DeviceId))
                printIds.push_back(PrintQueue.KeyAt(i));
    for (int32_t id : printIds) StopPrintEntry(id);
    Stopping = wasStopping;
}
