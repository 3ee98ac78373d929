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
    if (!gConnection)
        gConnection = std::make_shared<db::Connection>(
            db::ConnectionSettings{DatabaseFile(), DatabasePassword(), kSharedBusyTimeoutMs});
    if (gConnection->State() != db::kStateOpen && !gConnection->Open()) return nullptr;
    return gConnection;
}

std::string DbLinkErr() {
    const clsLanguage& t = gLanguage();
    const std::string& text = t.G_DBLinkErr();
    if (!gConnection) return text;
    const std::string& file = gConnection->File();
    switch (gConnection->LastOpenFailure()) {
    case db::OpenFailure::None: return text;
    case db::OpenFailure::Missing:
        if (file.empty()) return text + "\n" + t.G_DBLinkErr_NoDataFolder();
        // The program never makes its database: the message names what does.
        return text + "\n" + t.G_DBLinkErr_Missing0(file) + "\n" + t.G_DBLinkErr_MakeIt0(AppPath() + "/quorvel-initdb");
    case db::OpenFailure::Folder: return text + "\n" + t.G_DBLinkErr_Folder0(file);
    case db::OpenFailure::NotADatabase: return text + "\n" + t.G_DBLinkErr_NotADatabase0(file);
    case db::OpenFailure::NoAccess: return text + "\n" + t.G_DBLinkErr_NoAccess0(file);
    case db::OpenFailure::DiskFull: return text + "\n" + t.G_DBLinkErr_DiskFull0(file);
    case db::OpenFailure::Other: break;
    }
    // No cause the program knows: the database's own words.
    return text + "\n" + gConnection->LastError();
}

std::string DbFailureText(const db::Connection& connection) {
    if (!connection.LastFailureBusy()) return connection.LastError();
    return gLanguage().G_DbInUse() + " (" + connection.LastError() + ")";
}

void CloseConnection() {
    if (!gConnection) return;
    gConnection->Close();
    gConnection.reset();
}

std::shared_ptr<db::Connection> SharedConnection() { return gConnection; }

}  // namespace mdlMain
