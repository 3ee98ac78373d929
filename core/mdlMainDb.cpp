/*
 * Keeps one lazily made database connection for the process and turns the reasons it cannot be
 * opened into catalogue text. GetConnection opens the shared object only when what stands at its
 * path is a plain file, and records what it saw in gRefused when opening fails. DbLinkErr builds
 * its message from that record together with the connection's last open failure and error.
 * CloseConnection drops both, so the next GetConnection starts over with a new object.
 */
#include "core/mdlMainDb.h"

#include "core/AppPath.h"
#include "core/clsLanguage.h"
#include "core/clsPath.h"
#include "core/mdlCFG.h"

#include <optional>

namespace mdlMain {

namespace {

// The value every database made before the setting existed was protected with.
constexpr const char* kDefaultPassword = "mqzr7#blavonk";

std::shared_ptr<db::Connection> gConnection;
// What stood at the path when the shared connection last failed to open; none after it opened.
std::optional<DatabasePlace> gRefused;

// The path, and where a link at it points.
std::string Named(const DatabasePlace& place) {
    // Without a link this is the bare path; with one, it is the catalogue's text that names both
    // the path and the link target.
    if (place.linkTarget().empty()) return place.path();
    return gLanguage().G_DBLinkErr_Link0(place.path(), place.linkTarget());
}

}  // namespace

std::string DatabaseFile() {
    const std::string data = gPath().MyDataPath();
    return data.empty() ? std::string() : data + kDatabaseSubPath;
}

std::string DatabasePassword() {
    std::string password = mdlCFG::GetIni(AppPath() + "/Database.ini", "Database", "Password");
    // An empty value, whether from a missing file, section or key, falls back to the built-in
    // password.
    return password.empty() ? kDefaultPassword : password;
}

std::shared_ptr<db::Connection> NewConnection(const std::string& file) {
    return std::make_shared<db::Connection>(db::ConnectionSettings{file, DatabasePassword()});
}

std::shared_ptr<db::Connection> GetConnection() {
    if (!gConnection)
        gConnection = std::make_shared<db::Connection>(
            db::ConnectionSettings{DatabaseFile(), DatabasePassword(), kSharedBusyTimeoutMs});
    if (gConnection->State() == db::kStateOpen) return gConnection;
    DatabasePlace place = DatabasePlace::Look(gConnection->File());
    // Open is tried only for a plain file. For anything else the connection stays closed and its
    // last failure is not renewed, which is why DbPlaceErr reads the failure only for Kind::File.
    if (place.kind() == DatabasePlace::Kind::File && gConnection->Open()) {
        gRefused.reset();
        return gConnection;
    }
    // The place is kept for DbLinkErr. The object itself stays, so the next call retries against
    // the same file.
    gRefused = std::move(place);
    return nullptr;
}

std::string DbLinkErr() {
    const std::string& text = gLanguage().G_DBLinkErr();
    // Gives the plain text when no object was ever made or the last try opened.
    if (!gConnection || !gRefused) return text;
    const std::string why = DbPlaceErr(*gRefused, gConnection->LastOpenFailure(), gConnection->LastError());
    return why.empty() ? text : text + "\n" + why;
}

std::string DbPlaceErr(const DatabasePlace& place, db::OpenFailure failure, const std::string& dbError) {
    using Kind = DatabasePlace::Kind;
    const clsLanguage& t = gLanguage();
    const std::string moveAway = "\n" + t.G_DBLinkErr_MoveAway();
    Kind kind = place.kind();
    if (kind == Kind::File) {
        // Missing, Folder and NoAccess found only at opening are turned into the matching kind and
        // told by the second switch.
        switch (failure) {
        case db::OpenFailure::None: return {};
        case db::OpenFailure::NotADatabase:
            return t.G_DBLinkErr_NotADatabase0(Named(place)) + "\n" + t.G_DBLinkErr_Restore() + moveAway;
        case db::OpenFailure::DiskFull: return t.G_DBLinkErr_DiskFull0(Named(place));
        // Gone or replaced between the look and the opening: told as what stands there now.
        case db::OpenFailure::Missing: kind = Kind::Nothing; break;
        case db::OpenFailure::Folder: kind = Kind::Folder; break;
        case db::OpenFailure::NoAccess: kind = Kind::NoAccess; break;
        // No cause the program knows: the database's own words.
        case db::OpenFailure::Other: return dbError;
        }
    }
    switch (kind) {
    case Kind::NoPath: return t.G_DBLinkErr_NoDataFolder();
    // The program never makes its database: the text names what does.
    case Kind::Nothing:
        return t.G_DBLinkErr_Missing0(place.path()) + "\n" + t.G_DBLinkErr_MakeIt0(AppPath() + "/quorvel-initdb");
    case Kind::DanglingLink:
        return t.G_DBLinkErr_DanglingLink0(place.path(), place.linkTarget()) + "\n" + t.G_DBLinkErr_MendLink();
    case Kind::Folder: return t.G_DBLinkErr_Folder0(Named(place)) + moveAway;
    case Kind::Empty: return t.G_DBLinkErr_Empty0(Named(place)) + moveAway;
    case Kind::NotAFile: return t.G_DBLinkErr_NotAFile0(Named(place)) + moveAway;
    case Kind::NoAccess: return t.G_DBLinkErr_NoAccess0(Named(place)) + "\n" + t.G_DBLinkErr_GiveAccess();
    case Kind::File: break;
    }
    return dbError;
}

std::string DbFailureText(const db::Connection& connection) {
    if (!connection.LastFailureBusy()) return connection.LastError();
    return gLanguage().G_DbInUse() + " (" + connection.LastError() + ")";
}

void CloseConnection() {
    // This is cleared first, so DbLinkErr goes back to the plain text even when there is no
    // object.
    gRefused.reset();
    if (!gConnection) return;
    gConnection->Close();
    gConnection.reset();
}

std::shared_ptr<db::Connection> SharedConnection() { return gConnection; }

}  // namespace mdlMain
