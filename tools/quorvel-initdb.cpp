// Installation helper: creates the data folder and the empty database with its tables (the
// program's first start gives it its identity), keyed with the installation's database password.
// It never touches anything already at the database's path, nor makes what a link there points to:
// it says what stands there and what to do, in the program's words, and ends with 1.
//
//   quorvel-initdb [--data-dir DIR] [--if-missing]
//     DIR defaults to the program's data folder; with --if-missing, a database the program can
//     open ends it at once without a word and with 0 (the launcher runs it on every start).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/DatabasePlace.h"
#include "core/clsLanguage.h"
#include "core/clsPath.h"
#include "core/mdlMainDb.h"
#include "platform/db/Connection.h"
#include "tools/Schema.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kMe = "quorvel-initdb: ";

// Removes the temporary database and the side files SQLite may have left beside it.
class TempFiles {
public:
    explicit TempFiles(std::string path) : path_(std::move(path)) {}
    ~TempFiles() {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((path_ + suffix).c_str());
    }
    TempFiles(const TempFiles&) = delete;
    TempFiles& operator=(const TempFiles&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// An empty file is an empty database: the connection opens it and writes the tables keyed.
bool BuildTables(const std::string& file, const std::string& password) {
    db::Connection c(db::ConnectionSettings{file, password});
    if (!c.Open() || !c.Execute("PRAGMA journal_mode=WAL")) {
        std::cerr << kMe << "cannot write the database: " << c.LastError() << "\n";
        return false;
    }
    db::Transaction t(c);
    bool ok = t.Ok();
    for (const std::string& statement : schema::Statements())
        if (ok) ok = c.Execute(statement);
    if (ok) ok = t.Commit();
    if (!ok) std::cerr << kMe << "cannot create the tables: " << c.LastError() << "\n";
    return ok;
}

// Something stands at the database's path, and nothing is made. A database the program can open
// is left alone, without a word where only a missing one was to be made; anything else is told
// as the program tells it (a file opened to read only, so that telling changes nothing).
int SomethingThere(const DatabasePlace& place, bool ifMissing) {
    db::OpenFailure failure = db::OpenFailure::None;
    std::string dbError;
    if (place.kind() == DatabasePlace::Kind::File) {
        db::ConnectionSettings settings{place.path(), mdlMain::DatabasePassword()};
        settings.ReadOnly = true;
        db::Connection probe(std::move(settings));
        if (!probe.Open()) {
            failure = probe.LastOpenFailure();
            dbError = probe.LastError();
        }
    }
    if (!gLanguage().LoadLanguage()) gLanguage().UseOwnTexts();
    const std::string why = mdlMain::DbPlaceErr(place, failure, dbError);
    if (why.empty()) {
        if (ifMissing) return 0;
        std::cerr << kMe << place.path() << " already exists; it was left untouched.\n";
        return 1;
    }
    std::cerr << kMe << why << "\n";
    return 1;
}

int Create(const fs::path& dataDir, bool ifMissing) {
    const fs::path file = dataDir.string() + mdlMain::kDatabaseSubPath;
    if (const DatabasePlace place = DatabasePlace::Look(file.string()); place.kind() != DatabasePlace::Kind::Nothing)
        return SomethingThere(place, ifMissing);
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        std::cerr << kMe << "cannot create the folder " << file.parent_path().string() << ": " << ec.message() << "\n";
        return 1;
    }
    // Built under a temporary name and linked into place, so that no half-made database is
    // ever seen under the real name and an existing one is never replaced.
    std::string tmpl = (file.parent_path() / ".Quorvel.mdb.XXXXXX").string();
    int fd = ::mkstemp(tmpl.data());  // mode 0600
    if (fd < 0) {
        std::cerr << kMe << "cannot create a file in " << file.parent_path().string() << ": " << std::strerror(errno)
                  << "\n";
        return 1;
    }
    ::close(fd);
    TempFiles temp(tmpl);
    if (!BuildTables(temp.path(), mdlMain::DatabasePassword())) return 1;
    if (::link(temp.path().c_str(), file.c_str()) != 0) {
        if (errno == EEXIST) return SomethingThere(DatabasePlace::Look(file.string()), ifMissing);
        std::cerr << kMe << "cannot create " << file.string() << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    std::cout << kMe << "created " << file.string() << "\n";
    return 0;
}

int Usage() {
    std::cerr << "usage: quorvel-initdb [--data-dir DIR] [--if-missing]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dataDir;
    bool ifMissing = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--data-dir" && i + 1 < argc && argv[i + 1][0] != '\0') {
            dataDir = argv[++i];
        } else if (arg == "--if-missing") {
            ifMissing = true;
        } else {
            return Usage();
        }
    }
    if (dataDir.empty()) dataDir = gPath().MyDataPath();
    if (dataDir.empty()) {
        std::cerr << kMe << "the data folder cannot be found (no home folder); give one with --data-dir.\n";
        return 1;
    }
    return Create(dataDir, ifMissing);
}
