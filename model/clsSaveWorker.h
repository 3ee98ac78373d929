#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// One worker object as the job queue drives it: the print worker (Marlosk) or the image-saving
// worker (Halvisk). The object's Progress and Output events reach the handlers given when it was
// made, on the user-interface thread, also while a call of the object waits for its answer.
class clsSaveWorker {
public:
    enum class Kind { Print, Save };
    using ProgressHandler = std::function<void(const std::string& strErrInfo)>;
    // The Output event, before the job's end: its output has begun. The identity of the image
    // sheet the worker has just published (SheetFile::IdentityOf), or "" when the print worker
    // starts sending its page. From an image-saving job that published nothing, a seen identity
    // (SheetFile::IsSeen): the file at the sheet's path the layout may replace, with the digest the
    // job read of it, for the layout to keep; its output has not begun. From an image-saving job that
    // found what stands at the sheet's path not to be a sheet an interrupted job published (it
    // brought it back to sight there), the identity the layout keeps, no longer unconfirmed.
    using OutputHandler = std::function<void(const std::string& identity)>;
    // The Notice event of the image-saving worker, before a finished job's Progress: what stays
    // hidden beside the sheet it wrote, named for the operator.
    using NoticeHandler = std::function<void(const std::string& text)>;

    virtual ~clsSaveWorker() = default;

    // Print worker: the worker's answer; nullopt when the call failed.
    virtual std::optional<bool> ConfigPrint(const std::string& strPrinterName, const std::string& strNoteFont,
                                            const std::string& strMainAppDataPath,
                                            const std::string& strWorkDisk) = 0;
    // Image-saving worker: false when the call failed.
    virtual bool ConfigSave(const std::string& strNoteFont, int16_t intWorkModel, const std::string& strWorkDisk,
                            const std::string& strMainAppDataPath) = 0;
    // Starts the job; the worker answers at once. False when the call failed.
    virtual bool SavePic(int32_t lngId, const std::string& strDbFile, int16_t intLenUnit,
                         int16_t intPicNote_Hold) = 0;
    // False once this object's own worker process has ended, or its channel (over which no report
    // can come any more); what it sent before has then been handed to the handlers (which may have
    // released the object).
    virtual bool IsProcessAlive() = 0;
    // Ends the object and its job in the worker; no Progress is handed out afterwards. Safe from
    // inside the Progress handler.
    virtual void Release() = 0;
    // Connects the Notice event; a worker that never raises one ignores it.
    virtual void SetNoticeHandler(NoticeHandler) {}
};

// Makes a worker object of that kind with its Progress and Output handlers connected; null when it
// cannot be made.
using SaveWorkerFactory = std::function<std::shared_ptr<clsSaveWorker>(
    clsSaveWorker::Kind kind, clsSaveWorker::ProgressHandler handler, clsSaveWorker::OutputHandler output)>;
