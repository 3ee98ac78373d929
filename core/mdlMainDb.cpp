#include "core/mdlMainDb.h"

#include "core/AppPath.h"
#include "core/clsLanguage.h"
#include "core/clsPath.h"
#include "core/mdlCFG.h"

namespace mdlMain {

namespace {

// The value every database made before the setting existed was protected with.
constexpr const char* kDefaultPassword = "mqzr7#blavonk";

std::shared_ptr<db::Connection> gConnection;

}  // namespace

std::string DatabaseFile() {
    const std::string data = gPath().MyDataPath();
    return data.empty() ? std::string() : data + kDatabaseSubPath;
}

std::string DatabasePassword() {
    std::string password = mdlCFG::GetIni(AppPath() + "/Database.ini", "Database", "Password");
    return password.empty() ? kDefaultPassword : password;
}

std::shared_ptr<db::Connection> NewConnection(const std::string& file) {
    return std::make_shared<db::Connection>(db::ConnectionSettings{file, DatabasePassword()});
}

std::shared_ptr<db::Connection> GetConnection() {
    if (!gConnection) gConnection = NewConnection(DatabaseFile());
    if (gConnection->State() != db::kStateOpen && !gConnection->Open()) return nullptr;
    return gConnection;
}

std::string DbLinkErr() {
    std::string text = gLanguage().G_DBLinkErr();
    if (!gConnection) return text;
    const std::string& file = gConnection->File();
    switch (gConnection->LastOpenFailure()) {
    case db::OpenFailure::None: return text;
    case db::OpenFailure::Missing:
        return text + "\nThe database file does not exist: " + (file.empty() ? "(no data folder)" : file);
    case db::OpenFailure::NotADatabase:
        return text + "\nThe file is not a database, or it was made with another key: " + file;
    case db::OpenFailure::NoAccess:
        return text + "\nNo permission to read and write the database file or its folder: " + file;
    case db::OpenFailure::DiskFull: return text + "\nThe disk is full: " + file;
    case db::OpenFailure::Other: break;
    }
    return text + "\n" + gConnection->LastError();
}

void CloseConnection() {
    if (!gConnection) return;
    gConnection->Close();
    gConnection.reset();
}

std::shared_ptr<db::Connection> SharedConnection() { return gConnection; }

}  // namespace mdlMain
