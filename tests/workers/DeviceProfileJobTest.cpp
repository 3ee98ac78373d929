// Both workers read the device's profiles as the job uses them before anything is written or
// printed: a profile replaced or removed after the device was stored ends the job with its own
// code, naming the file and the reason, with no sheet and no CUPS job.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "WorkerTestSupport.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "platform/printing/CupsTestSupport.h"
#include "support/ProfileFiles.h"

using namespace jobfixture;
using namespace workertest;
namespace fs = std::filesystem;

namespace {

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

    // A layout of a new device of the worker's kind with the two pictures; its id.
    int32_t StoreLayout(bool print, const std::string& name) {
        clsDevice device = ImageDevice(100, 2, 1, print ? "" : folder.OutPath());
        device.Icc = DeviceIcc();
        device.PicDefaultIcc = PictureIcc();
        if (print) device.Printer = queue.name();
        const int32_t deviceId = folder.AddDevice(device);
        if (print) {
            EXPECT_TRUE(WritePrinterSettings(folder, deviceId, queue.name(), 508, 254, 100));
        }
        const int32_t id = folder.AddLayout(LayoutOf(deviceId, device, name));
        EXPECT_TRUE(folder.AddDetail(id, Placed(folder.PicPath() + "own.jpg", 60, 40, 10, 10, 60, 40)));
        EXPECT_TRUE(folder.AddDetail(id, Placed(folder.PicPath() + "plain.jpg", 60, 40, 100, 10, 60, 40)));
        return id;
    }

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
