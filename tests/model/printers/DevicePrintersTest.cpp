/*
 * Tests how device printer names are read from the test database and how clsPrinters builds its
 * printer list from those names and the printing daemon. AddDevices fills the Devices table of a
 * fresh test data folder. mdlPrinter::GetDevicePrinters is then expected to add distinct trimmed
 * names in the order they first appear, and to leave the caller's list untouched when it finds
 * none. The last test needs a running CUPS daemon and is skipped without one.
 */
#include <gtest/gtest.h>

#include "../../platform/printing/CupsTestSupport.h"
#include "model/clsPrinters.h"
#include "model/mdlPrinter.h"
#include "tools/TestDataFolder.h"

namespace {

// Adds one device row per printer name (nullptr for a NULL column).
bool AddDevices(const testdb::TestDataFolder& data, std::initializer_list<const char*> printers) {
    auto c = data.Open();
    if (!c) return false;
    // The first failed insert ends the loop with false, so the caller's ASSERT stops the test
    // before it reads a partly filled table.
    for (const char* printer : printers)
        if (!c->Execute("insert into Devices (Name, Printer) values ('d', ?)",
                        {printer ? db::Value(printer) : db::Value()}))
            return false;
    return true;
}

}  // namespace

TEST(DevicePrinters, DistinctTrimmedNamesInTheDatabasesOrder) {
    testdb::TestDataFolder data;
    ASSERT_TRUE(data.Ok());
    ASSERT_TRUE(AddDevices(data, {"Lab A", " Lab A", "Lab B", "", "Lab A  ", "Lab B", nullptr}));
    std::vector<std::string> names;
    ASSERT_EQ(mdlPrinter::GetDevicePrinters(names), 3);
    // Seven rows give three names. " Lab A" and "Lab A  " trim to the first "Lab A", the second
    // "Lab B" is a repeat, and the empty name is kept in the place of its first row. The NULL row
    // adds no fourth entry.
    EXPECT_EQ(names, (std::vector<std::string>{"Lab A", "Lab B", ""}));
}

TEST(DevicePrinters, NoRowsOrNoDatabaseLeaveTheListAlone) {
    for (bool withDatabase : {true, false}) {
        testdb::TestDataFolder data(withDatabase);
        ASSERT_TRUE(data.Ok());
        std::vector<std::string> names{"kept"};
        EXPECT_EQ(mdlPrinter::GetDevicePrinters(names), 0);
        // A result of 0 leaves the list as the caller passed it, both with an empty Devices table
        // and with no database at all.
        EXPECT_EQ(names, std::vector<std::string>{"kept"});
    }
}

// The whole loading road: devices in the database, printers from the daemon.
TEST(DevicePrinters, LoadPrintersFromDevicesAndTheDaemon) {
    REQUIRE_CUPS();
    testdb::TestDataFolder data;
    ASSERT_TRUE(data.Ok());
    ASSERT_TRUE(AddDevices(data, {cupstest::kPdfQueue.c_str(), "", "QuorvelNoSuchPrinter", " QuorvelPDF "}));
    clsPrinters printers;
    printers.LoadPrinters();
    // Four device rows give three printers. The first is the daemon's PDF queue with a real state,
    // and the other two are marked not installed instead of being dropped.
    ASSERT_EQ(printers.Nums(), 3);
    EXPECT_EQ(printers.Printer(0)->Name(), cupstest::kPdfQueue);
    EXPECT_GE(printers.Printer(0)->State(), 0);
    EXPECT_EQ(printers.Printer(1)->State(), clsPrinter::kNotInstalled);
    EXPECT_EQ(printers.Printer(2)->State(), clsPrinter::kNotInstalled);

    std::vector<std::string> installed;
    EXPECT_GE(mdlPrinter::GetPrinterNames(installed), 1);
    EXPECT_NE(std::find(installed.begin(), installed.end(), cupstest::kPdfQueue), installed.end());
}
