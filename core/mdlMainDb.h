#pragma once
#include <memory>
#include <string>

#include "core/DatabasePlace.h"
#include "platform/db/Connection.h"

// The main program's one shared database connection and the installation's database settings.
// Only the user-interface thread uses the shared connection; a worker makes its own objects
// with NewConnection.
namespace mdlMain {

// Where the database file lies below a data folder.
inline constexpr const char* kDatabaseSubPath = "/data/Quorvel.mdb";

// MyDataPath followed by "/data/Quorvel.mdb"; "" when the data folder is unknown.
std::string DatabaseFile();

// The database password of this installation: key "Password" of section "Database" in
// "Database.ini" in the program folder (the value trimmed). When the file, the key or its value
// is missing, the password existing databases were made with. Never log or show it.
std::string DatabasePassword();

// How long the shared connection waits for a database that another program holds (a change it
// keeps open) before a statement fails. Short, so that the window never waits on such a program:
// while this program runs no one else of it writes (the workers only read, and readers never hold
// up a writer), and what cannot be stored now is stored later or refused in words.
inline constexpr int kSharedBusyTimeoutMs = 200;

// A new, closed connection object to File with the installation's password and timeouts.
std::shared_ptr<db::Connection> NewConnection(const std::string& file);

// The shared connection, open, waiting kSharedBusyTimeoutMs for a database another program
// holds. The object is made on the first call (for DatabaseFile() as it is then) and kept; a later
// call reopens it when it is found closed. Only a file with content that this user may read and
// write is opened: an empty one would open as an empty database that the first change writes into.
// nullptr when it cannot be opened (nothing or something else at the path, a file that is not a
// database or has another key); the object stays for the next try.
std::shared_ptr<db::Connection> GetConnection();

// The text for a shared connection that cannot be opened: the catalogue's G_DBLinkErr followed
// by DbPlaceErr for what stood at the path at the last try. The text alone while the connection
// opens or before it was asked for.
std::string DbLinkErr();

// Why the database at Place cannot be used, in the catalogue's words: what stands there, with the
// path (and where a link at it points), then on the next lines what to do; "" for a file with
// content that opened. For such a file, Failure and DbError are why opening it failed and the
// database's own words for it. Nothing at the path names the installation helper's command.
std::string DbPlaceErr(const DatabasePlace& place, db::OpenFailure failure, const std::string& dbError);

// The reason of the connection's last failure, for a message: when another program holds the
// database, the catalogue's words for that followed by the database's own in brackets; else the
// database's own words.
std::string DbFailureText(const db::Connection& connection);

// Closes the shared connection if it is open and drops it; the next GetConnection makes a new
// object. Holders of the old object keep a closed connection.
void CloseConnection();

// The shared object as it stands (open, closed or none), without opening it.
std::shared_ptr<db::Connection> SharedConnection();

}  // namespace mdlMain
