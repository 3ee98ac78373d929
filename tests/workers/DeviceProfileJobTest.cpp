// Both workers read the device's profiles as the job uses them before anything is written or
// printed: a profile replaced or removed after the device was stored ends the job with its own
// code, naming the file and the reason, with no sheet and no CUPS job.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "WorkerTestSupport.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "platform/printing/CupsTestSupport.h"
#include "support/ProfileFiles.h"

using namespace jobfixture;
using namespace workertest;
namespace fs = std::filesystem;

namespace {

// Watches the files of one folder while a job runs: counts how often each named file is opened
// and, right after one is first closed again, replaces it as an editor would (a new file written
// beside it and renamed over it) by a copy of another file.
class ReplaceAfterFirstRead {
public:
    // replaceBy: file name in the folder, file whose bytes replace it.
    ReplaceAfterFirstRead(const std::string& folder, std::map<std::string, std::string> replaceBy)
        : folder_(folder), replaceBy_(std::move(replaceBy)), fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        ok_ = fd_ >= 0 && inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE_NOWRITE) >= 0;
        if (ok_) thread_ = std::thread([this] { Watch(); });
    }
    ~ReplaceAfterFirstRead() {
        Stop();
        if (fd_ >= 0) ::close(fd_);
    }
    bool Ok() const { return ok_; }
    // Stops watching (every event so far taken in); the openings of each named file.
    std::map<std::string, int> Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return opened_;
    }

private:
    void Watch() {
        for (bool last = false; !last;) {
            last = stop_;
            pollfd p{fd_, POLLIN, 0};
            ::poll(&p, 1, 10);
            alignas(inotify_event) char buffer[4096];
            for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
                for (char* at = buffer; at < buffer + n;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(at);
                    at += sizeof(inotify_event) + event->len;
                    const std::string name = event->len ? event->name : "";
                    if (!replaceBy_.count(name)) continue;
                    if (event->mask & IN_OPEN) ++opened_[name];
                    if ((event->mask & IN_CLOSE_NOWRITE) && replaced_.insert(name).second) Replace(name);
                }
        }
    }
    void Replace(const std::string& name) const {
        const std::string target = folder_ + "/" + name;
        std::error_code ec;
        fs::copy_file(replaceBy_.at(name), target + ".new", fs::copy_options::overwrite_existing, ec);
        if (!ec) fs::rename(target + ".new", target, ec);
    }

    std::string folder_;
    std::map<std::string, std::string> replaceBy_;
    int fd_;
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::map<std::string, int> opened_;
    std::set<std::string> replaced_;
};

class DeviceProfileJob : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Ok());
        ASSERT_TRUE(files.ok);
        REQUIRE_CUPS();
        ASSERT_TRUE(queue.ok()) << "cannot add the queue " << queue.name();
        // A picture with a profile of its own, and one that takes the profile for pictures without one.
        ASSERT_TRUE(WriteJpeg(folder.PicPath() + "own.jpg", 60, 40, Uniform(Rgb{200, 60, 40}), kSrgb));
        ASSERT_TRUE(WriteJpeg(folder.PicPath() + "plain.jpg", 60, 40, Uniform(Rgb{40, 120, 200})));
    }

    // The device's two profiles as they were when the device was stored.
    void PutGoodProfiles() const {
        fs::copy_file(kAdobe, DeviceIcc(), fs::copy_options::overwrite_existing);
        fs::copy_file(kSrgb, PictureIcc(), fs::copy_options::overwrite_existing);
    }
    std::string DeviceIcc() const { return tmp.file("device.icc"); }
    std::string PictureIcc() const { return tmp.file("pictures.icc"); }

    // A layout of a new device of the worker's kind with pictures of the picture folder (60 x 40
    // each, at most six, in rows of three); its id.
    int32_t StoreLayout(bool print, const std::string& name,
                        const std::vector<std::string>& pictures = {"own.jpg", "plain.jpg"}) {
        clsDevice device = ImageDevice(100, 2, 1, print ? "" : folder.OutPath());
        device.Icc = DeviceIcc();
        device.PicDefaultIcc = PictureIcc();
        if (print) device.Printer = queue.name();
        const int32_t deviceId = folder.AddDevice(device);
        if (print) {
            EXPECT_TRUE(WritePrinterSettings(folder, deviceId, queue.name(), 508, 254, 100));
        }
        const int32_t id = folder.AddLayout(LayoutOf(deviceId, device, name));
        for (int k = 0; k < int(pictures.size()); ++k) {
            const auto [x, y] = PlaceOf(k);
            EXPECT_TRUE(folder.AddDetail(id, Placed(folder.PicPath() + pictures[size_t(k)], 60, 40, x, y, 60, 40)));
        }
        return id;
    }
    // Top left of the k-th picture, in pixels of the sheet (and of the page at 100 dpi).
    static std::pair<int, int> PlaceOf(int k) { return {5 + 65 * (k % 3), 5 + 50 * (k / 3)}; }

    std::string Run(bool print, int32_t layoutId) {
        const auto r = print ? Drive("Marlosk", folder, layoutId, {"--printer", queue.name()})
                             : Drive("Halvisk", folder, layoutId);
        return r.out.empty() ? "<no report: " + r.err + ">" : r.out.substr(0, r.out.size() - 1);
    }

    testsupport::TempDir tmp;
    DataFolder folder{tmp.str()};
    const testsupport::ProfileFiles files{tmp};
    cupstest::TestQueue queue{"Profiles"};
};

}  // namespace

TEST_F(DeviceProfileJob, AProfileBrokenSinceTheDeviceWasStoredEndsTheJobBeforeAnythingIsOutput) {
    const auto replace = [](const std::string& by) {
        return [by](const std::string& file) { fs::copy_file(by, file, fs::copy_options::overwrite_existing); };
    };
    const auto remove = [](const std::string& file) { fs::remove(file); };
    struct Case {
        const char* what;
        bool device;  // the device's profile, else the one for pictures without one
        std::function<void(const std::string&)> breakIt;
        std::string reason;  // "" for profiles that stay usable
    };
    const Case cases[] = {
        {"device profile: random bytes", true, replace(files.junk), "is no ICC profile"},
        {"device profile: a CMYK profile", true, replace(testsupport::kCmykProfile), "is not an RGB profile"},
        {"device profile: a picture", true, replace(folder.PicPath() + "plain.jpg"), "is no ICC profile"},
        {"device profile: removed", true, remove, "is missing"},
        {"picture profile: random bytes", false, replace(files.junk), "is no ICC profile"},
        {"picture profile: removed", false, remove, "is missing"},
        {"both usable", true, [](const std::string&) {}, ""},
    };
    int n = 0;
    for (const bool print : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(print ? "Marlosk, " : "Halvisk, ") + c.what);
            PutGoodProfiles();
            const std::string name = "sheet" + std::to_string(++n);
            const int32_t id = StoreLayout(print, name);
            const std::string file = c.device ? DeviceIcc() : PictureIcc();
            c.breakIt(file);
            const std::string report = Run(print, id);
            const std::string sheet = folder.OutPath() + name + ".Jpg";
            if (c.reason.empty()) {
                ASSERT_EQ(report, "");
                if (print) {
                    const int job = queue.OnlyJob();
                    ASSERT_NE(job, 0);
                    EXPECT_EQ(cupstest::WaitForJobEnd(job), IPP_JSTATE_COMPLETED);
                    ASSERT_TRUE(cupstest::Run("cancel -a -x '" + queue.name() + "'"));
                } else {
                    std::vector<uint8_t> embedded, adobe;
                    ASSERT_EQ(kit::ReadEmbeddedICCProfile(sheet, embedded), kit::KIT_SUCCESS);
                    ASSERT_EQ(kit::ReadWholeFile(kAdobe, adobe), kit::KIT_SUCCESS);
                    EXPECT_EQ(embedded, adobe);
                }
                continue;
            }
            EXPECT_EQ(report, std::string(c.device ? "Device" : "Default picture") + " ICC profile '" + file + "' " +
                                  c.reason + " err:" + std::to_string(kit::KIT_ERR_DEVICE_PROFILE));
            EXPECT_FALSE(fs::exists(sheet));
            EXPECT_TRUE(cupstest::JobIds(queue.name(), CUPS_WHICHJOBS_ALL).empty());
        }
    }
    // The usable profiles' sheet alone, and no temporary file.
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(folder.OutPath())) written.push_back(entry.path().filename());
    EXPECT_EQ(written, std::vector<std::string>{"sheet7.Jpg"});
}

// The job reads each profile file once: the bytes checked convert every picture and are embedded
// in the sheet. Both files are replaced by other valid profiles right after that read, and
// nothing of the job changes.
TEST_F(DeviceProfileJob, EachProfileIsReadOnceAndTheBytesCheckedServeTheWholeJob) {
    const Rgb green{40, 200, 60};
    const Rgb converted = Transicc(kSrgb, kAdobe, green);  // pictures from sRGB, the device Adobe RGB
    ASSERT_FALSE(Near(converted, green, 40)) << Show(converted);
    ASSERT_TRUE(WriteJpeg(folder.PicPath() + "own.jpg", 60, 40, Uniform(green), kSrgb));
    ASSERT_TRUE(WriteJpeg(folder.PicPath() + "plain.jpg", 60, 40, Uniform(green)));
    const std::vector<std::string> pictures = {"own.jpg", "plain.jpg", "own.jpg", "plain.jpg", "own.jpg", "plain.jpg"};
    std::vector<uint8_t> adobe;
    ASSERT_EQ(kit::ReadWholeFile(kAdobe, adobe), kit::KIT_SUCCESS);
    for (const bool print : {false, true}) {
        SCOPED_TRACE(print ? "Marlosk" : "Halvisk");
        PutGoodProfiles();
        const std::string name = print ? "printed" : "saved";
        const int32_t id = StoreLayout(print, name, pictures);
        std::map<std::string, int> opened;
        std::string report;
        {
            ReplaceAfterFirstRead watch(tmp.str(), {{"device.icc", kSrgb}, {"pictures.icc", kAdobe}});
            ASSERT_TRUE(watch.Ok());
            report = Run(print, id);
            opened = watch.Stop();
        }
        ASSERT_EQ(report, "");
        EXPECT_EQ(opened, (std::map<std::string, int>{{"device.icc", 1}, {"pictures.icc", 1}}));
        QImage sheet;
        if (print) {
            const int job = queue.OnlyJob();
            ASSERT_NE(job, 0);
            ASSERT_EQ(cupstest::WaitForJobEnd(job), IPP_JSTATE_COMPLETED);
            const fs::path pdf = cupstest::PdfOfJob(job);
            ASSERT_FALSE(pdf.empty()) << "no PDF of job " << job;
            const std::string page = tmp.file("page");
            testdb::RunProgram("/usr/bin/pdftoppm",
                               {"-f", "1", "-l", "1", "-singlefile", "-r", "100", "-png", pdf.string(), page});
            sheet = ReadSheet(page + ".png");
        } else {
            const std::string file = folder.OutPath() + name + ".Jpg";
            std::vector<uint8_t> embedded;
            ASSERT_EQ(kit::ReadEmbeddedICCProfile(file, embedded), kit::KIT_SUCCESS);
            EXPECT_EQ(embedded, adobe);
            sheet = ReadSheet(file);
        }
        ASSERT_FALSE(sheet.isNull());
        for (int k = 0; k < int(pictures.size()); ++k) {
            const auto [x, y] = PlaceOf(k);
            const Rgb got = Probe(sheet, x + 30, y + 20);
            EXPECT_TRUE(Near(got, converted, 12)) << "picture " << k << ": " << Show(got) << " vs " << Show(converted);
        }
    }
}
