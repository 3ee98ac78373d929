/*
 * Starts the program in a fixed order: it takes the single-instance lock, loads the language
 * texts, starts imaging, settles the data folder, purges old worker logs, makes the folders, loads
 * the configuration and then runs the main window until it unloads. The globals gConfigFile and
 * gMainForm are filled here before the code that reads them runs. LoadConfig comes after
 * gConfigFile is set, and both form factories are registered before the main window is built. The
 * helpers in the unnamed namespace serve only the log purge and the language-failure message.
 */
#include "app/mdlMainStart.h"

#include <sys/stat.h>

#include <QApplication>
#include <QMessageBox>

#include <array>
#include <charconv>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/InstanceLock.h"
#include "core/AppPath.h"
#include "core/LocalDate.h"
#include "core/clsLanguage.h"
#include "core/clsPath.h"
#include "core/mdlGdip.h"
#include "core/mdlMain.h"
#include "core/mdlMainTypesetting.h"
#include "mainwindow/frmMainNew.h"
#include "mainwindow/frmOldLayoutView.h"
#include "workbench/TypesettingForm.h"
#include "workbench/frmTypesetingNew.h"

namespace fs = std::filesystem;

namespace mdlMain {
namespace {

// Each match is erased in place, and the search resumes at that same index, where the following
// text now starts.
void RemoveAll(std::string& text, std::string_view what) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

// A whole date written YYYY-MM-DD that the calendar has.
std::optional<std::chrono::year_month_day> ParseDate(const std::string& text) {
    // Length and dash positions are checked first, so the three number fields have fixed offsets:
    // 0–3, 5–6 and 8–9.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int y = 0;
    unsigned m = 0, d = 0;
    // from_chars would accept a leading '-' for the signed year, so the first character must also
    // be a digit; end == first + length rejects a field with trailing non-digits.
    const auto whole = [&](std::size_t from, std::size_t length, auto& value) {
        const char* first = text.data() + from;
        const auto [end, ec] = std::from_chars(first, first + length, value);
        return ec == std::errc() && end == first + length && (first[0] >= '0' && first[0] <= '9');
    };
    if (!whole(0, 4, y) || !whole(5, 2, m) || !whole(8, 2, d)) return std::nullopt;
    // ok() rejects dates the calendar lacks, such as month 13 or day 30 of month 2.
    const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
    if (!date.ok()) return std::nullopt;
    return date;
}

// lstat judges the entry itself, not a link target; only the owner's write bit counts, and a
// failing lstat counts as not protected.
bool WriteProtected(const fs::path& file) {
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

// The one message that cannot come from the language file.
void ShowLanguageLoadFailure() {
    // Fixed English text, since the language texts are exactly what failed to load.
    QMessageBox box(QMessageBox::Information, QStringLiteral("System"), QStringLiteral("Load language file  Err!"),
                    QMessageBox::Ok);
    box.exec();
}

}  // namespace

// A log stays while its date plus two days is at or after today. With today as day D, logs dated
// D-2 or later stay, and D-3 and older are removed.
void PurgeOldWorkerLogs(const std::string& infoFolder, std::chrono::year_month_day today) {
    const std::chrono::sys_days limit{today};
    std::error_code ec;
    // The error_code overloads mean a missing or unreadable folder, or a failed step, ends the
    // loop instead of throwing.
    for (fs::directory_iterator it(infoFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // is_regular_file follows links, so the separate symlink test keeps a link to a file from
        // being deleted; a type error also skips the entry.
        if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
        std::string rest = it->path().filename().string();
        // A name such as the date followed by "PicSave.txt" becomes the bare date; any other
        // leftover text fails ParseDate and the file stays.
        RemoveAll(rest, "PicSave.txt");
        RemoveAll(rest, "PicPrint.txt");
        const auto date = ParseDate(rest);
        if (!date || std::chrono::sys_days{*date} + std::chrono::days{2} >= limit) continue;
        // Not forced: a write-protected log stays.
        if (WriteProtected(it->path())) continue;
        std::error_code removeError;
        fs::remove(it->path(), removeError);
    }
}

void EnsureDataFolders(const std::string& dataPath, const std::string& appPath) {
    // Paths are built only under known roots; the empty entries are skipped below.
    std::array<std::string, 4> folders{dataPath.empty() ? "" : dataPath + "/Layout",
                                       dataPath.empty() ? "" : dataPath + "/Info",
                                       dataPath.empty() ? "" : dataPath + "/DeviceP",
                                       appPath.empty() ? "" : appPath + "/Icc"};
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        // One level only: a missing parent (the data folder itself) makes this fail.
        ::mkdir(folder.c_str(), 0777);
    }
}

QString ProgramVersion() { return QStringLiteral(QUORVEL_VERSION); }

int Main() {
    QCoreApplication::setApplicationVersion(ProgramVersion());
    InstanceLock lock;
    // A second instance ends quietly with exit code 0.
    if (!lock.Acquire()) return 0;
    if (!gLanguage().LoadLanguage()) {
        ShowLanguageLoadFailure();
        return 1;
    }
    if (!mdlGdip::StartGdiPlus()) return 1;
    const std::string data = gPath().MyDataPath();
    // Without a data folder nothing is read or written at the root of the file system.
    gConfigFile = data.empty() ? std::string() : data + "/Config.ini";
    // The trailing "/" matches what PurgeOldWorkerLogs expects of its folder.
    if (!data.empty()) PurgeOldWorkerLogs(data + "/Info/", LocalToday());
    EnsureDataFolders(data, AppPath());
    LoadConfig();

    // Registered before frmMainNew is constructed, so the window can use the factories from the
    // start.
    SetTypesettingFormFactory([] { return std::make_unique<frmTypesetingNew>(); });
    workbench::SetOldLayoutViewFactory([](QWidget* owner) { return std::make_unique<frmOldLayoutView>(owner); });
    frmMainNew window;
    // Points at a local that lives until Main returns, which is after the event loop ends.
    gMainForm = &window;
    if (!window.Form_Load()) return 1;
    // Connected only after a successful load; together with setQuitOnLastWindowClosed(false) in
    // main, Unloaded is what ends the event loop with 0.
    QObject::connect(&window, &frmMainNew::Unloaded, [] { QCoreApplication::exit(0); });
    window.show();
    return QApplication::exec();
}

}  // namespace mdlMain
