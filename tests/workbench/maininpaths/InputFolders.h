#pragma once
// Input folders of devices stored in a database of the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/clsDevices.h"
#include "tools/TestDataFolder.h"
#include "workbench/clsDeviceMainInPaths.h"

namespace maininpathstest {

class InputFolders {
public:
    // One device per folder, in this order.
    void Build(const std::vector<std::string>& inPaths) {
        ASSERT_TRUE(data_.Ok());
        ASSERT_TRUE(devices_.Config()) << devices_.ErrInfo();
        for (const std::string& in : inPaths) {
            clsDevice d;
            d.Bh = devices_.GetNextBh();
            d.Name = "Device" + std::to_string(d.Bh);
            d.Dpi = 300;
            d.InchWidth = 8;
            d.InchHeight = 10;
            d.InPath = in;
            ASSERT_TRUE(devices_.AddDevice(d)) << devices_.ErrInfo();
        }
        paths_.BiuldInPaths(devices_);
    }
    clsDeviceMainInPaths& Paths() { return paths_; }
    clsDevices& Devices() { return devices_; }

private:
    testdb::TestDataFolder data_;
    clsDevices devices_;
    clsDeviceMainInPaths paths_;
};

}  // namespace maininpathstest
