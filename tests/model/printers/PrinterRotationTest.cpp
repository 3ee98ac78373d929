/*
 * Drives clsPrinters through a fake printer service to pin down how it picks the next queued
 * layout. A table of cases loads printers with service states and per-printer work lists, then
 * runs turns of refresh, pick and delete, checking each picked id. Load fills the service before
 * the printer list, because loading reads installation from the service and work can only attach
 * to loaded records. Separate tests cover what loading records for uninstalled or unnamed
 * printers, empty or failed listings, and which queued work survives a reload.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FakePrinterService.h"
#include "model/clsPrinters.h"

namespace {

// One printer of a case: state is the status value the service reports, jobs the count in its
// print queue, work the layout ids queued for it in that order, installed whether the service
// lists it.
struct Printer {
    std::string name;
    std::int32_t state = 0;
    int jobs = 0;
    std::vector<std::int32_t> work;
    bool installed = true;
};

struct World {
    FakePrinterService service;
    clsPrinters printers;
};

// One print turn of the job queue: refresh, then pick; the picked job ends before the next turn.
struct Step {
    // The layout id GetCurWork must return this turn, 0 meaning nothing qualified; before runs
    // ahead of the refresh to change service state or the work lists.
    std::int32_t expect;
    std::function<void(World&)> before = {};
};

struct RotationCase {
    const char* what;
    std::vector<Printer> setup;
    std::vector<Step> steps;
};

void Load(World& w, const std::vector<Printer>& setup) {
    std::vector<std::string> names;
    for (const auto& p : setup) {
        names.push_back(p.name);
        // A printer left out of the installed list is still named and still given a state, so a
        // case can show that a later state on the service does not reach a record loaded as not
        // installed.
        if (p.installed) w.service.installed.push_back(p.name);
        w.service.Set(p.name, p.state, p.jobs);
    }
    // Work is added only after loading, since AddWork attaches it by name to a loaded record.
    w.printers.LoadPrinters(names);
    for (const auto& p : setup)
        for (std::int32_t id : p.work) w.printers.AddWork(id, p.name);
}

// Captures by value so each step keeps its own copy of the name inside the static case table.
auto SetState(const std::string& name, std::int32_t state, int jobs = 0) {
    return [=](World& w) { w.service.Set(name, state, jobs); };
}

// In the busy case P1 reports one job, so after P0 gives 1 the turn passes P1 and P2 gives 3, then
// P0 gives 4, then nothing qualifies until P1's count drops to 0 and it gives 2. In the reload
// case the list becomes P4, P0, so the turn restarts at P4 (8), then P0 (6), then P0 again (7).
const RotationCase kCases[] = {
    {"ready printers are served in turn, oldest job first",
     {{"P0", 0, 0, {1, 4}}, {"P1", 0, 0, {2, 5}}, {"P2", 0, 0, {3, 6}}},
     {{1}, {2}, {3}, {4}, {5}, {6}, {0}}},
    {"a printer whose queue holds a job is skipped for the next one",
     {{"P0", 0, 0, {1, 4}}, {"P1", 0, 1, {2}}, {"P2", 0, 0, {3}}},
     {{1}, {3}, {4}, {0}, {2, SetState("P1", 0, 0)}}},
    {"with the next one busy and the one after idle, the last served goes again",
     {{"P0", 0, 0, {1, 4}}, {"P1", 0, 1, {2}}, {"P2", 0, 0, {}}},
     {{1}, {4}, {0}}},
    {"when none qualifies the turn stays where it was",
     {{"P0", 0, 0, {1, 4}}, {"P1", 0, 0, {2}}, {"P2", 0, 0, {3}}},
     {{1},
      {0, [](World& w) { for (auto n : {"P0", "P1", "P2"}) w.service.Set(n, printing::kStatusPaused); }},
      {2, [](World& w) { for (auto n : {"P0", "P1", "P2"}) w.service.Set(n, 0); }}}},
    {"status bits such as toner low or power save keep work away",
     {{"P0", 131072, 0, {1}}, {"P1", 16777216, 0, {2}}, {"P2", 0, 0, {3}}},
     {{3}, {0}, {1, SetState("P0", 0)}}},
    {"a job for a printer not in the list is never given",
     {{"P0", 0, 0, {1}}},
     {{0, [](World& w) { w.printers.DelWork(1); w.printers.AddWork(9, "Nope"); w.printers.AddWork(9, "p0"); }}}},
    {"a printer not installed at loading stays at -100 until the next load",
     {{"P0", 0, 0, {1}}, {"Gone", 0, 0, {2}, false}},
     {{1}, {0}, {0, SetState("Gone", 0)}}},
    {"image devices give the empty name a record that is never served",
     {{"", 0, 0, {1}, false}, {"P0", 0, 0, {2}}},
     {{2}, {0}}},
    {"after a reload to fewer printers the turn starts at position 0",
     {{"P0", 0, 0, {1, 6}}, {"P1", 0, 0, {2}}, {"P2", 0, 0, {3}}, {"P3", 0, 0, {4}}, {"P4", 0, 0, {5, 8}}},
     {{1}, {2}, {3}, {4}, {5},
      {8, [](World& w) { w.printers.LoadPrinters({"P4", "P0"}); w.printers.AddWork(7, "P0"); }},
      {6}, {7}, {0}}},
    {"DelAllWork empties every work list",
     {{"P0", 0, 0, {1}}, {"P1", 0, 0, {2}}},
     {{0, [](World& w) { w.printers.DelAllWork(); }}}},
};

}  // namespace

TEST(PrinterRotation, Cases) {
    for (const auto& c : kCases) {
        // Labels any failure with the case's description, since all cases share this one test.
        SCOPED_TRACE(c.what);
        World w;
        printing::ScopedPrinterService use(w.service);
        Load(w, c.setup);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            // Runs before the refresh so the refresh sees the changed service state or work lists.
            if (c.steps[i].before) c.steps[i].before(w);
            w.printers.RefreshState();
            const std::int32_t got = w.printers.GetCurWork();
            EXPECT_EQ(got, c.steps[i].expect) << "turn " << i;
            // Deleting the picked id stands for that job ending, so the next turn sees the list
            // without it; a 0 result deletes nothing.
            if (got) w.printers.DelWork(got);
        }
    }
}

TEST(PrinterRotation, LoadingMarksPrintersThatAreNotInstalled) {
    World w;
    printing::ScopedPrinterService use(w.service);
    w.service.installed = {"P0"};
    w.service.Set("P0", 0, 2);
    w.service.Set("Gone", 0);
    w.printers.LoadPrinters({"P0", "Gone", ""});
    // Every given name gets a record in the order given, the uninstalled one and the empty name
    // included.
    ASSERT_EQ(w.printers.Nums(), 3);
    EXPECT_EQ(w.printers.Printer(0)->JobNum(), 2);
    EXPECT_EQ(w.printers.Printer(1)->State(), clsPrinter::kNotInstalled);
    EXPECT_EQ(w.printers.Printer(2)->Name(), "");
    EXPECT_EQ(w.printers.Printer(2)->State(), clsPrinter::kNotInstalled);
    w.printers.RefreshState();
    EXPECT_EQ(w.service.queries["Gone"], 0);  // never asked
    // Indexes outside 0 to Nums()-1 give nullptr rather than a record.
    EXPECT_EQ(w.printers.Printer(-1), nullptr);
    EXPECT_EQ(w.printers.Printer(3), nullptr);
    EXPECT_EQ(w.printers.GetPrinterByName("Gone"), w.printers.Printer(1));
    EXPECT_EQ(w.printers.GetPrinterByName("gone"), nullptr);  // names are matched exactly
}

TEST(PrinterRotation, NothingInstalledOrNothingNamedLeavesTheListEmpty) {
    // A service that lists no installed printers and one whose listing fails both leave no
    // records, and picking then gives 0.
    for (bool listFails : {false, true}) {
        World w;
        printing::ScopedPrinterService use(w.service);
        w.service.listFails = listFails;
        w.printers.LoadPrinters({"P0"});
        EXPECT_EQ(w.printers.Nums(), 0);
        EXPECT_EQ(w.printers.GetCurWork(), 0);
    }
    World w;
    printing::ScopedPrinterService use(w.service);
    w.service.installed = {"P0"};
    w.printers.LoadPrinters({"P0"});
    // Loading an empty name list after a loaded one clears the records.
    w.printers.LoadPrinters(std::vector<std::string>{});
    EXPECT_EQ(w.printers.Nums(), 0);
}

// Reloading (after a device is deleted or edited) keeps the layouts queued for the printers
// that are still named, in their order; those of a printer that left the list go with it.
TEST(PrinterRotation, ReloadKeepsQueuedJobsOfRemainingPrinters) {
    World w;
    printing::ScopedPrinterService use(w.service);
    w.service.installed = {"A", "B", "C"};
    for (auto n : {"A", "B", "C"}) w.service.Set(n, 0);
    w.printers.LoadPrinters({"A", "B"});
    w.printers.AddWork(1, "A");
    w.printers.AddWork(5, "B");
    w.printers.AddWork(3, "B");
    w.printers.LoadPrinters({"C", "B"});
    ASSERT_EQ(w.printers.Nums(), 2);
    EXPECT_EQ(w.printers.GetPrinterByName("A"), nullptr);
    EXPECT_EQ(w.printers.GetPrinterByName("B")->WaitNum(), 2);
    // B keeps both jobs in the order they were added, so 5 comes before 3; no RefreshState runs
    // before these picks.
    EXPECT_EQ(w.printers.GetCurWork(), 5);
    w.printers.DelWork(5);
    EXPECT_EQ(w.printers.GetCurWork(), 3);
}
