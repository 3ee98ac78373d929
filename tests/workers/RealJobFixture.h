#pragma once
// Real image-saving jobs of one layout at a time through worker-drive, as the job queue runs them: a
// data folder of the test's own, a noise picture (it compresses little, so a sheet takes several
// writes), and the layout keeping what the worker told of its output, as the program stores it.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "WorkerTestSupport.h"
#include "model/SheetFile.h"
#include "support/PrivateMount.h"

namespace workertest {

class RealJob : public ::testing::Test {
protected:
    // The picture's size in pixels, which is the sheet's at 100 dpi.
    RealJob(int width, int height) : width_(width), height_(height) {}

    void SetUp() override {
        ASSERT_TRUE(folder.Ok());
        station = StationOf(folder);
        ASSERT_FALSE(station.empty());
        ASSERT_TRUE(WriteNoise(0));
    }

    // The picture anew, of another noise for another seed: the next sheet differs from the last.
    bool WriteNoise(unsigned seed) const {
        return jobfixture::WriteJpeg(Pic(), width_, height_, [seed](int x, int y) {
            const unsigned v = (unsigned(x) * 2654435761u) ^ (unsigned(y) * 40503u) ^ (seed * 2246822519u);
            return jobfixture::Rgb{uint8_t(v >> 3), uint8_t(v >> 11), uint8_t(v >> 19)};
        });
    }

    std::string Pic() const { return folder.PicPath() + "noise.jpg"; }
    std::string Sheet(const std::string& name) const { return folder.OutPath() + name + ".Jpg"; }
    std::string OutFolder() const { return folder.OutPath().substr(0, folder.OutPath().size() - 1); }
    // The start of the hidden names of the layout's jobs. The mark is read once, before any job: the
    // test's connection stays idle while workers run.
    std::string Mark(int32_t id) const { return jobfixture::HiddenStart(station, id); }

    // The output folder as a share: a view of a folder of its own (named `real`).
    std::unique_ptr<testsupport::FuseView> Share(testsupport::FuseView::Kind kind = testsupport::FuseView::Kind::Bindfs,
                                                 const std::string& real = "share") {
        std::filesystem::create_directory(tmp.file(real));
        return std::make_unique<testsupport::FuseView>(tmp.file(real), OutFolder(), kind);
    }

    // A layout of the picture alone, on a device whose sheet it fills, with that device profile ("":
    // none).
    int32_t Layout(const std::string& name, const std::string& deviceIcc = jobfixture::kSrgb) {
        clsDevice device = jobfixture::ImageDevice(100, width_ / 100, height_ / 100, folder.OutPath());
        device.Icc = deviceIcc;
        const int32_t id = folder.AddLayout(jobfixture::LayoutOf(folder.AddDevice(device), device, name));
        EXPECT_TRUE(folder.AddDetail(id, jobfixture::Placed(Pic(), width_, height_, 0, 0, width_, height_)));
        return id;
    }

    // The identity the layout keeps, as the program stores it.
    void Keep(int32_t id, const std::string& identity) {
        ASSERT_TRUE(folder.Db().Execute("UPDATE Layouts SET SheetFileId=? WHERE LayoutId=?", {identity, id}));
    }
    std::string Kept(int32_t id) {
        auto rs = folder.Db().Query("SELECT SheetFileId FROM Layouts WHERE LayoutId=" + std::to_string(id));
        return rs && rs->RecordCount() == 1 ? rs->Field(0, "SheetFileId").AsText().value_or("") : "<none>";
    }
    // After a worker that ended without its report, as the program marks the layout.
    void Interrupted(int32_t id) { Keep(id, SheetFile::Unconfirmed(Kept(id))); }

    // One job; "<killed>" for a worker that ended without its report.
    std::string Run(int32_t id) { return Report(jobfixture::Drive("Halvisk", folder, id), id); }
    std::string Traced(int32_t id, std::vector<std::string> options) {
        options.insert(options.begin(), {"-f", "-qq", "-o", "/dev/null"});
        return Report(RunTraced(folder, id, std::move(options)), id);
    }
    // A job killed as it puts the names on the disk, right after its sheet took its name: what the
    // act took out stays under its hidden name.
    std::string KilledAfterTheAct(int32_t id) {
        return Traced(id, {"-P", OutFolder(), "-e", "inject=fsync:signal=KILL:when=1"});
    }
    std::string Report(const testdb::ProcessResult& r, int32_t id) {
        ReadEvents(r.err, outputs, notices);
        if (!outputs.empty()) Keep(id, outputs.back() == SheetFile::kNothingKept ? "" : outputs.back());
        if (r.exitCode == 2) {
            Interrupted(id);
            return "<killed>";
        }
        return r.out.empty() ? "<no report>" : r.out.substr(0, r.out.size() - 1);
    }

    // A job under strace with options that stop it (inject=...:signal=STOP) at a call: whileStopped
    // runs once it is stopped, then the job goes on, and may meet further options (a KILL). "" in
    // *stopped where it never stopped (whileStopped did not run; the job is killed).
    std::string RunStopped(int32_t id, std::vector<std::string> options, const std::function<void()>& whileStopped,
                           bool* stopped) {
        const std::string log = tmp.file("strace-" + std::to_string(++traces_) + ".log");
        options.insert(options.begin(), {"-f", "-qq", "-o", log});
        auto traced = std::async(std::launch::async, [&] { return RunTraced(folder, id, options); });
        pid_t held = 0;
        *stopped = Eventually([&] { return (held = StoppedIn(log)) > 0; });
        if (*stopped) {
            whileStopped();
            ::kill(held, SIGCONT);
        } else {
            // Nothing is left waiting for the test.
            std::istringstream lines(testsupport::ReadFile(log));
            for (std::string line; std::getline(lines, line);)
                if (const long pid = std::atol(line.c_str()); pid > 0) ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
        return Report(traced.get(), id);
    }

    // The number of the write call, among those of the thread that writes the sheet, that writes its
    // first bytes: read off a job of the layout traced to the end; -1 where it did not finish.
    int FirstSheetWrite(int32_t id) {
        const std::string log = tmp.file("writes.log");
        if (const std::string report = Report(RunTraced(folder, id, {"-f", "-qq", "-y", "-e", "trace=write", "-o", log}), id);
            report != "") {
            ADD_FAILURE() << "the job whose writes are counted: " << report;
            return -1;
        }
        std::ifstream in(log);
        std::map<std::string, int> writes;  // by thread
        for (std::string line; std::getline(in, line);) {
            const std::string thread = line.substr(0, line.find(' '));
            if (line.find(" write(") == std::string::npos) continue;
            ++writes[thread];
            if (line.find("<" + folder.OutPath() + Mark(id)) != std::string::npos) return writes[thread];
        }
        return -1;
    }

    std::vector<std::string> OutEntries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder.OutPath())) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    testsupport::TempDir tmp;
    jobfixture::DataFolder folder{tmp.str()};
    std::string station;               // the station's mark of the folder's database
    std::vector<std::string> outputs;  // what the last job's worker told of its output
    std::vector<std::string> notices;  // what it named with its finished job

private:
    int width_, height_;
    int traces_ = 0;
};

}  // namespace workertest
