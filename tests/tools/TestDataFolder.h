#pragma once
// A data folder of its own for one test: XDG_DATA_HOME points into a temporary folder, the
// database is made there by the installation helper, the catalogue holds "{Key}" texts, and the
// shared connection starts and ends closed.
#include <memory>
#include <string>

#include "core/mdlMainDb.h"
#include "platform/db/Connection.h"
#include "support/TempDir.h"
#include "tools/TestDatabase.h"

namespace testdb {

class TestDataFolder {
public:
    explicit TestDataFolder(bool withDatabase = true) : env_("XDG_DATA_HOME", tmp_.str()) {
        mdlMain::CloseConnection();
        ok_ = LoadTestLanguage(tmp_.str()) && (!withDatabase || MakeDatabase());
    }
    ~TestDataFolder() { mdlMain::CloseConnection(); }
    TestDataFolder(const TestDataFolder&) = delete;
    TestDataFolder& operator=(const TestDataFolder&) = delete;

    bool Ok() const { return ok_; }
    std::string DataPath() const { return tmp_.str() + "/Quorvel"; }
    std::string DbFile() const { return DataPath() + "/data/Quorvel.mdb"; }
    bool MakeDatabase() { return RunInitDb(DataPath()).exitCode == 0; }

    // A connection of the test's own, for preparing rows and checking what was stored.
    std::unique_ptr<db::Connection> Open() const {
        auto c = std::make_unique<db::Connection>(db::ConnectionSettings{DbFile(), mdlMain::DatabasePassword()});
        return c->Open() ? std::move(c) : nullptr;
    }

private:
    testsupport::TempDir tmp_;
    testsupport::ScopedEnv env_;
    bool ok_ = false;
};

}  // namespace testdb
