// A worker object over a real worker process: what the process sent before it ended reaches the
// handlers before its end is told.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "model/clsSaveWorkerProcess.h"
#include "support/TempDir.h"

namespace {

TEST(WorkerProcess, WhatAnEndedWorkerSentIsHandedOutBeforeItsEndIsTold) {
    // The automation test server under the image worker's name, in a program folder of its own.
    testsupport::TempDir folder;
    const std::string server = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "AutomationTestServer";
    ASSERT_EQ(::symlink(server.c_str(), folder.file(clsSaveWorkerProcess::kSaveExe).c_str()), 0);
    std::vector<std::string> seen;
    auto worker = clsSaveWorkerProcess::Create(
        clsSaveWorker::Kind::Save, [&](const std::string& text) { seen.push_back("progress " + text); },
        [&](const std::string& identity) { seen.push_back("output " + identity); }, folder.str());
    ASSERT_TRUE(worker);
    ASSERT_TRUE(worker->ConfigSave("output-then-end", 0, "", ""));
    // No event loop runs here: the word the worker sent before it ended is handed out when its end
    // is seen.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    bool alive = true;
    while (alive && std::chrono::steady_clock::now() < bound) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        alive = worker->IsProcessAlive();
    }
    ASSERT_FALSE(alive);
    EXPECT_EQ(seen, std::vector<std::string>{"output i1:2:3.4:5.6"});
    worker->Release();
}

}  // namespace
