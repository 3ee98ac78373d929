/*
 * Implements the worker interface over an automation object started from the program folder, using
 * one executable for printing and another for image saving. Create connects a single event handler
 * that sends the Progress, Output and Notice events to the matching handler by name. The Notice
 * handler sits in a shared slot held by both the event handler and the worker object, so it can be
 * set after the object is made. Each call works on a copy of object_, so a handler that releases
 * the worker during the call does not destroy the object in use. After Release every call fails.
 */
#include "model/clsSaveWorkerProcess.h"

#include "core/AppPath.h"
#include "core/mdlMainDb.h"
#include "platform/automation/AutomationObject.h"

namespace {

constexpr const char* kProgressEvent = "Progress";
constexpr const char* kOutputEvent = "Output";
constexpr const char* kNoticeEvent = "Notice";

}  // namespace

std::shared_ptr<clsSaveWorker> clsSaveWorkerProcess::Create(Kind kind, ProgressHandler handler, OutputHandler output,
                                                            const std::string& programFolder,
                                                            std::string* errInfo) {
    auto object = automation::AutomationObject::Create(programFolder, kind == Kind::Print ? kPrintExe : kSaveExe,
                                                       errInfo);
    if (!object) return nullptr;
    auto notice = std::make_shared<NoticeHandler>();
    // Connected before the first call, so that an event raised during Config reaches it.
    object->SetEventHandler([handler = std::move(handler), output = std::move(output), notice](
                                const std::string& name, const automation::Values& values) {
        // Only the first event argument is used; a missing or non-text value becomes "".
        const std::string text = automation::GetString(values, 0).value_or("");
        // Each event name is matched separately. An event with another name is dropped, as is one
        // whose handler is empty.
        if (name == kProgressEvent && handler) handler(text);
        if (name == kOutputEvent && output) output(text);
        if (name == kNoticeEvent && *notice) (*notice)(text);
    });
    return std::shared_ptr<clsSaveWorker>(new clsSaveWorkerProcess(std::move(object), std::move(notice)));
}

SaveWorkerFactory clsSaveWorkerProcess::Factory() {
    return [](Kind kind, ProgressHandler handler, OutputHandler output) {
        // AppPath() is read again each time a worker is made.
        return Create(kind, std::move(handler), std::move(output), AppPath());
    };
}

clsSaveWorkerProcess::clsSaveWorkerProcess(std::shared_ptr<automation::AutomationObject> object,
                                           std::shared_ptr<NoticeHandler> notice)
    : object_(std::move(object)), notice_(std::move(notice)) {}

// Releasing here means dropping the last reference to a worker also ends its job.
clsSaveWorkerProcess::~clsSaveWorkerProcess() { Release(); }

std::optional<bool> clsSaveWorkerProcess::ConfigPrint(const std::string& strPrinterName,
                                                      const std::string& strNoteFont,
                                                      const std::string& strMainAppDataPath,
                                                      const std::string& strWorkDisk) {
    auto object = object_;  // the Progress handler may release this worker during the call
    if (!object) return std::nullopt;
    auto answer = object->Call("Config", {strPrinterName, strNoteFont, strMainAppDataPath, strWorkDisk});
    // A failed call gives nullopt, kept apart from a false answer by the worker.
    if (!answer) return std::nullopt;
    return automation::GetBool(*answer, 0);
}

bool clsSaveWorkerProcess::ConfigSave(const std::string& strNoteFont, int16_t intWorkModel,
                                      const std::string& strWorkDisk, const std::string& strMainAppDataPath) {
    auto object = object_;
    if (!object) return false;
    // Only whether the call went through counts; the worker's answer is not read.
    return object->Call("Config", {strNoteFont, int32_t{intWorkModel}, strWorkDisk, strMainAppDataPath}).has_value();
}

bool clsSaveWorkerProcess::SavePic(int32_t lngId, const std::string& strDbFile, int16_t intLenUnit,
                                   int16_t intPicNote_Hold) {
    auto object = object_;
    if (!object) return false;
    // The worker opens the database with the installation's password, which travels only over
    // the private channel.
    return object
        ->Call("SavePic", {lngId, strDbFile, int32_t{intLenUnit}, int32_t{intPicNote_Hold}, mdlMain::DatabasePassword()})
        .has_value();
}

bool clsSaveWorkerProcess::IsProcessAlive() {
    auto object = object_;
    if (!object) return false;
    // A worker whose channel has ended reports nothing more, even while its process lingers.
    if (object->IsProcessAlive() && object->IsConnected()) return true;
    // What the worker sent before it ended is handed out before its end is told.
    object->Pump();
    return false;
}

void clsSaveWorkerProcess::Release() {
    if (!object_) return;
    // object_ is moved out before the object is released, so a repeated or reentrant Release finds
    // it empty and returns.
    auto object = std::move(object_);
    object->Release();
}
