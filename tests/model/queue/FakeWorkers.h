#pragma once
// Worker objects in memory for the queue's rules: they record their calls, report when the
// test says so and can die, refuse or fail like the real ones.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/clsSave.h"
#include "model/clsSaveWorker.h"

namespace queuetest {

class FakeWorker : public clsSaveWorker {
public:
    FakeWorker(Kind k, ProgressHandler h, OutputHandler o) : kind(k), handler(std::move(h)), output(std::move(o)) {}

    Kind kind;
    ProgressHandler handler;
    OutputHandler output;
    bool alive = true;
    bool released = false;
    // How Config answers: the print worker's result, nullopt for a failed call.
    std::optional<bool> configAnswer = true;
    bool refuseWithProgress = false;  // Config reports "Print Config  Err!" before answering false
    bool savePicFails = false;
    std::vector<std::string> calls;  // "Config(...)", "SavePic(...)"
    int32_t layoutId = 0;

    std::optional<bool> ConfigPrint(const std::string& printer, const std::string& font, const std::string& data,
                                    const std::string& disk) override {
        calls.push_back("Config(" + printer + "|" + font + "|" + data + "|" + disk + ")");
        if (!configAnswer) return std::nullopt;
        if (refuseWithProgress) {
            Report("Print Config  Err!");
            return false;
        }
        return configAnswer;
    }
    bool ConfigSave(const std::string& font, int16_t model, const std::string& disk, const std::string& data) override {
        calls.push_back("Config(" + font + "|" + std::to_string(model) + "|" + disk + "|" + data + ")");
        return configAnswer.has_value();
    }
    bool SavePic(int32_t id, const std::string& db, int16_t unit, int16_t hold) override {
        calls.push_back("SavePic(" + std::to_string(id) + "|" + db + "|" + std::to_string(unit) + "|" +
                        std::to_string(hold) + ")");
        layoutId = id;
        return !savePicFails;
    }
    bool IsProcessAlive() override { return alive && !released; }
    void Release() override { released = true; }

    // The worker's Progress event; a released object raises nothing.
    void Report(const std::string& text) {
        if (!released && handler) handler(text);
    }
    // The worker's Output event.
    void Output(const std::string& identity) {
        if (!released && output) output(identity);
    }
};

// The factory and every object it made.
class FakeWorkers {
public:
    std::vector<std::shared_ptr<FakeWorker>> made;
    bool failCreate = false;
    std::function<void(FakeWorker&)> prepare;  // shapes each new object

    SaveWorkerFactory Factory() {
        return [this](clsSaveWorker::Kind kind, clsSaveWorker::ProgressHandler handler,
                      clsSaveWorker::OutputHandler output) -> std::shared_ptr<clsSaveWorker> {
            if (failCreate) return nullptr;
            auto w = std::make_shared<FakeWorker>(kind, std::move(handler), std::move(output));
            if (prepare) prepare(*w);
            made.push_back(w);
            return w;
        };
    }
    // The objects not yet released.
    std::vector<FakeWorker*> Live() const {
        std::vector<FakeWorker*> live;
        for (const auto& w : made)
            if (!w->released) live.push_back(w.get());
        return live;
    }
    FakeWorker* Last() const { return made.empty() ? nullptr : made.back().get(); }
};

// Every PicSaveProgress as "LayoutId:DeviceId:State".
class Events {
public:
    void Attach(clsSave& queue) {
        queue.SetPicSaveProgressHandler([this](int32_t layoutId, int32_t deviceId, const std::string& state) {
            list.push_back(std::to_string(layoutId) + ":" + std::to_string(deviceId) + ":" + state);
            if (onEvent) onEvent(layoutId, deviceId, state);
        });
    }
    std::vector<std::string> Take() {
        auto taken = std::move(list);
        list.clear();
        return taken;
    }
    std::vector<std::string> list;
    std::function<void(int32_t, int32_t, const std::string&)> onEvent;
};

}  // namespace queuetest
