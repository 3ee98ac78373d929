#pragma once
// Real image-saving jobs of one layout at a time through worker-drive, as the job queue runs them: a
// data folder of the test's own, a noise picture (it compresses little, so a sheet takes several
// writes), and the layout keeping what the worker told of its output, as the program stores it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "WorkerTestSupport.h"
#include "model/SheetFile.h"

namespace workertest {

class RealJob : public ::testing::Test {
protected:
    // The picture's size in pixels, which is the sheet's at 100 dpi.
    RealJob(int width, int height) : width_(width), height_(height) {}

    void SetUp() override {
        ASSERT_TRUE(folder.Ok());
        station = StationOf(folder);
        ASSERT_FALSE(station.empty());
        ASSERT_TRUE(jobfixture::WriteJpeg(Pic(), width_, height_, [](int x, int y) {
            const unsigned v = (unsigned(x) * 2654435761u) ^ (unsigned(y) * 40503u);
            return jobfixture::Rgb{uint8_t(v >> 3), uint8_t(v >> 11), uint8_t(v >> 19)};
        }));
    }

    std::string Pic() const { return folder.PicPath() + "noise.jpg"; }
    std::string Sheet(const std::string& name) const { return folder.OutPath() + name + ".Jpg"; }
    std::string OutFolder() const { return folder.OutPath().substr(0, folder.OutPath().size() - 1); }
    // The start of the hidden names of the layout's jobs. The mark is read once, before any job: the
    // test's connection stays idle while workers run.
    std::string Mark(int32_t id) const { return ".qv" + station + "-" + std::to_string(id) + "-"; }

    // A layout of the picture alone, on a device whose sheet it fills.
    int32_t Layout(const std::string& name) {
        const clsDevice device = jobfixture::ImageDevice(100, width_ / 100, height_ / 100, folder.OutPath());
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
        if (!outputs.empty()) Keep(id, outputs.back());
        if (r.exitCode == 2) {
            Interrupted(id);
            return "<killed>";
        }
        return r.out.empty() ? "<no report>" : r.out.substr(0, r.out.size() - 1);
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
};

}  // namespace workertest
