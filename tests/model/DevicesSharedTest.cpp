/*
 * Tests how clsDevices groups devices that name the same printer: GetExclusiveArray lists every
 * group, GetExclusiveDeviceById gives the partners of one device, and HaveExclusive tells whether
 * a partner is working, using the state that GetDeviceStateById and SetDeviceStateById read and
 * write. Each test builds a collection in a fresh data folder, adds devices numbered 1, 2, ...
 * with one printer name each, and compares the counts and ids returned. Printer names match
 * exactly, letter case and trailing blanks included, and an empty printer never shares.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/clsDevices.h"
#include "tools/TestDataFolder.h"

namespace {

// Devices with the ids 1, 2, ... in the order of the printers given.
class SharedPrinters : public ::testing::Test {
protected:
    // Config in Make needs the data folder to exist first, so a folder that failed to set up stops
    // the test here.
    void SetUp() override { ASSERT_TRUE(data.Ok()); }
    // Adds one device per printer name, numbered 1 upward; checking each DeviceId against its
    // number relies on an empty table handing out ids from 1 in the order of adding.
    void Make(const std::vector<std::string>& printers) {
        ASSERT_TRUE(devices.Config()) << devices.ErrInfo();
        int16_t bh = 1;
        for (const auto& printer : printers) {
            clsDevice d;
            d.Bh = bh++;
            d.Printer = printer;
            ASSERT_TRUE(devices.AddDevice(d)) << devices.ErrInfo();
            ASSERT_EQ(d.DeviceId, bh - 1);
        }
    }
    testdb::TestDataFolder data;
    clsDevices devices;
};

}  // namespace

TEST_F(SharedPrinters, GroupList) {
    struct Case {
        std::vector<std::string> printers;
        int16_t groups;
        std::vector<int32_t> ids;
    };
    // Groups come one after another, separated by -1, and the list ends with -100; in the first
    // case A is on devices 1 and 3 and B on 2 and 5, giving {1, 3, -1, 2, 5, -100} and 2 groups,
    // while C alone forms no group; with no group the list stays empty, without even -100.
    const Case cases[] = {
        {{"A", "B", "A", "C", "B"}, 2, {1, 3, -1, 2, 5, -100}},
        {{"A", "", "B"}, 0, {}},
        {{"P", "P", "P"}, 1, {1, 2, 3, -100}},
        {{"", ""}, 0, {}},  // image-file devices share nothing
        {{"pdf", "PDF", "PDF "}, 0, {}},
        {{"B", "A", "A", "B", "C", "C"}, 3, {1, 4, -1, 2, 3, -1, 5, 6, -100}},
    };
    for (const auto& c : cases) {
        // Each case gets its own folder and collection, so device ids start again at 1.
        testdb::TestDataFolder own;
        ASSERT_TRUE(own.Ok());
        clsDevices fresh;
        ASSERT_TRUE(fresh.Config());
        int16_t bh = 1;
        for (const auto& printer : c.printers) {
            clsDevice d;
            d.Bh = bh++;
            d.Printer = printer;
            ASSERT_TRUE(fresh.AddDevice(d));
        }
        // Starts non-empty so the expectation shows the method clears the vector before filling
        // it.
        std::vector<int32_t> ids{99};  // emptied first
        EXPECT_EQ(fresh.GetExclusiveArray(ids), c.groups);
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(SharedPrinters, PartnersOfOneDevice) {
    Make({"PDF", "pdf", "PDF", "", "PDF"});
    std::vector<int32_t> ids{99};
    // The partners of device 1 are the other PDF devices, 3 and 5, never device 1 itself.
    EXPECT_EQ(devices.GetExclusiveDeviceById(1, ids), 2);
    EXPECT_EQ(ids, (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(devices.GetExclusiveDeviceById(3, ids), 2);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 5}));
    EXPECT_EQ(devices.GetExclusiveDeviceById(2, ids), 0);  // letter case counts
    // The vector is emptied even when the device has no partner.
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(devices.GetExclusiveDeviceById(4, ids), 0);  // no printer
    // An id no device holds gives 0 partners.
    EXPECT_EQ(devices.GetExclusiveDeviceById(42, ids), 0);
}

TEST_F(SharedPrinters, HaveExclusiveTellsWhetherAPartnerWorks) {
    Make({"PDF", "PDF", "", "Solo"});
    struct Case {
        int32_t id;
        int16_t partnerState;
        bool shared;
        bool otherWorking;
    };
    // Device 2 is the only partner of device 1, so its state set in each case decides
    // otherWorking; devices 3 and 4 have no partner and the unknown id 42 none either, and all
    // three give false for both.
    const Case cases[] = {
        {1, 1, true, true}, {1, 0, true, false}, {3, 1, false, false}, {4, 1, false, false}, {42, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(devices.SetDeviceStateById(2, c.partnerState));
        // Starts as the opposite of the expected value, so each case proves the method writes the
        // flag, also when it returns false.
        bool otherWorking = !c.otherWorking;
        EXPECT_EQ(devices.HaveExclusive(c.id, otherWorking), c.shared);
        EXPECT_EQ(otherWorking, c.otherWorking);
    }
}

// Only 0 and 1 are accepted; a device with no working partner starts at 1, and an unknown id reads
// as 0 and cannot be set.
TEST_F(SharedPrinters, StateAcceptsOnlyStoppedAndWorking) {
    Make({"", ""});
    ASSERT_EQ(devices.GetDeviceStateById(1), 1);
    EXPECT_FALSE(devices.SetDeviceStateById(1, 2));
    EXPECT_FALSE(devices.SetDeviceStateById(1, -1));
    EXPECT_EQ(devices.GetDeviceStateById(1), 1);
    EXPECT_TRUE(devices.SetDeviceStateById(1, 0));
    EXPECT_EQ(devices.GetDeviceStateById(1), 0);
    EXPECT_EQ(devices.GetDeviceStateById(2), 1);
    EXPECT_FALSE(devices.SetDeviceStateById(42, 1));
    EXPECT_EQ(devices.GetDeviceStateById(42), 0);
}
