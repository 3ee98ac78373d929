#pragma once
#include <memory>
#include <string>

#include "model/clsSaveWorker.h"

namespace automation {
class AutomationObject;
}

// A worker object in a worker program of the program folder, reached through the automation
// layer: each object starts its own worker process, which ends when the object is released.
class clsSaveWorkerProcess : public clsSaveWorker {
public:
    static constexpr const char* kPrintExe = "Marlosk";
    static constexpr const char* kSaveExe = "Halvisk";

    // Starts the worker of that kind from programFolder; null (reason in *errInfo) on failure.
    static std::shared_ptr<clsSaveWorker> Create(Kind kind, ProgressHandler handler, OutputHandler output,
                                                 const std::string& programFolder, std::string* errInfo = nullptr);
    // The factory the job queue uses: the workers beside the running program.
    static SaveWorkerFactory Factory();

    ~clsSaveWorkerProcess() override;

    std::optional<bool> ConfigPrint(const std::string& strPrinterName, const std::string& strNoteFont,
                                    const std::string& strMainAppDataPath, const std::string& strWorkDisk) override;
    bool ConfigSave(const std::string& strNoteFont, int16_t intWorkModel, const std::string& strWorkDisk,
                    const std::string& strMainAppDataPath) override;
    bool SavePic(int32_t lngId, const std::string& strDbFile, int16_t intLenUnit, int16_t intPicNote_Hold) override;
    bool IsProcessAlive() override;
    void Release() override;
    void SetNoticeHandler(NoticeHandler handler) override { *notice_ = std::move(handler); }

private:
    clsSaveWorkerProcess(std::shared_ptr<automation::AutomationObject> object, std::shared_ptr<NoticeHandler> notice);

    std::shared_ptr<automation::AutomationObject> object_;
    std::shared_ptr<NoticeHandler> notice_;  // the event handler reaches it too
};
