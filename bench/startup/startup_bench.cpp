// The main window's load as the program does it at start-up: the devices, 10,000 stored layouts
// (each with 20 details, which the load leaves in the database), the printer list and the job
// queue, the selected device's layouts listed, and the window shown on the offscreen platform.
// Reported: wall time per load, and the process's resident memory after it and at its peak.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>
#include <memory>
#include <string>

#include "core/mdlMainDb.h"
#include "mainwindow/frmMainNew.h"
#include "tools/TestDatabase.h"
#include "workers/JobFixture.h"

using namespace jobfixture;

namespace {

constexpr int kDevices = 10, kLayouts = 10000, kDetails = 20;

struct Stock {
    testsupport::TempDir tmp;
    testsupport::ScopedEnv xdg{"XDG_DATA_HOME", tmp.str()};
    DataFolder folder{tmp.str()};

    bool Make() {
        if (!folder.Ok() || !testdb::LoadTestLanguage(tmp.str())) return false;
        db::Transaction t(folder.Db());
        std::vector<int32_t> devices;
        for (int i = 0; i < kDevices; ++i) {
            clsDevice d = ImageDevice(300, 8, 10, folder.OutPath());
            d.Bh = static_cast<int16_t>(i + 1);
            d.Name = "Device" + std::to_string(i + 1);
            d.InPath = "/pics/in" + std::to_string(i % 4) + "/";
            if (i % 3 == 2) d.Printer = "QuorvelPDF", d.OutPath.clear();
            devices.push_back(folder.AddDevice(d));
        }
        // All layouts belong to the first device, the one selected after the load: every one is listed.
        const clsDevice shape = ImageDevice(300, 8, 10, folder.OutPath());
        for (int i = 0; i < kLayouts; ++i) {
            clsLayout l = LayoutOf(devices[0], shape, "(1)240305-" + std::to_string(i + 1));
            l.State = i % 7 == 0 ? "2" : "1";
            l.PicNum = kDetails;
            const int32_t id = folder.AddLayout(l);
            if (id <= 0) return false;
            for (int k = 0; k < kDetails; ++k)
                if (!folder.AddDetail(id, Placed(folder.PicPath() + "p" + std::to_string(k) + ".jpg", 4000, 3000,
                                                 (k % 5) * 480, (k / 5) * 600, 480, 600)))
                    return false;
        }
        return t.Commit();
    }
};

long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return 0;
}

void BM_MainWindowLoad(benchmark::State& state) {
    static std::unique_ptr<Stock> stock = [] {
        auto s = std::make_unique<Stock>();
        return s->Make() ? std::move(s) : nullptr;
    }();
    if (!stock) {
        state.SkipWithError("the database could not be made");
        return;
    }
    // The first activation asks which device works on the shared printer and starts the devices
    // in a progress list: each dialog is confirmed once it can be, as an operator would.
    QTimer closer;
    closer.setInterval(1);
    QObject::connect(&closer, &QTimer::timeout, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        QPushButton* ok = dialog ? dialog->findChild<QPushButton*>("cmdOk") : nullptr;
        if (ok && ok->isEnabled()) ok->click();
    });
    closer.start();
    int rows = 0;
    for (auto _ : state) {
        mdlMain::CloseConnection();  // every load opens the database anew, as a start does
        auto window = std::make_unique<frmMainNew>();
        gMainForm = window.get();
        if (!window->Form_Load()) {
            state.SkipWithError("the main window did not load");
            break;
        }
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) state.SkipWithError("the window was not shown");
        if (!QTest::qWaitFor([&] { return !window->FirstActivatePending() && !QApplication::activeModalWidget(); }, 60000))
            state.SkipWithError("the devices were not started");
        QApplication::processEvents();
        state.PauseTiming();
        rows = window->findChild<QTreeWidget*>("lvLayouts")->topLevelItemCount();
        state.counters["rss_after_load_MB"] = static_cast<double>(StatusKb("VmRSS:")) / 1024.0;
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["layout_rows"] = rows;
    state.counters["peak_rss_MB"] = static_cast<double>(StatusKb("VmHWM:")) / 1024.0;
}
BENCHMARK(BM_MainWindowLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
