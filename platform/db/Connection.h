#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/RecordSet.h"
#include "platform/db/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Values of Connection::State().
inline constexpr int kStateClosed = 0;
inline constexpr int kStateOpen = 1;

// Statement parameters in the order of the statement's "?" placeholders.
using Params = std::vector<Value>;

// Why the last Open failed, for telling the operator what to do.
enum class OpenFailure {
    None,          // the last Open succeeded, or none was tried
    Missing,       // the file (or its folder) does not exist, or no file is set
    NotADatabase,  // the file is not a database, or it was made with another key
    Folder,        // a folder stands where the file should be
    NoAccess,      // the file or its folder may not be read or written
    DiskFull,      // the disk (or the quota) is full
    Other,
};

// What a connection opens, fixed when the object is made (a reopen uses the same values).
struct ConnectionSettings {
    std::string File;      // the database file; it must exist, it is never created here
    std::string Password;  // the database key; never logged or put into an error text
    // How long a statement waits for a database that another connection holds (a write
    // transaction kept open) before it fails with LastFailureBusy().
    int BusyTimeoutMs = 5000;
    // Opens the file to read only, as it stands: nothing is written, neither into it nor beside it
    // (no journal or lock files), and changes that another connection has not yet written into the
    // file itself are not seen. For telling what a file is without changing anything.
    bool ReadOnly = false;
};

// One connection to an encrypted database file, after ADO's Connection: Open, State, Close,
// reopen with the same settings, Execute and Query with bound parameters, transactions.
// Failures are results (false / nullopt) with the reason in LastError(), which names the file
// but never the password. Not for use by two threads at once.
//
//   db::Connection c({file, password});
//   if (!c.Open()) report(c.LastError());
//   auto rs = c.Query("SELECT * FROM Devices WHERE DeviceId=?", {id});
//   for (; rs && !rs->Eof(); rs->MoveNext()) use(rs->Field("Name"));
//   db::Transaction t(c);  ...  c.Execute("INSERT ...", {...});  ...  t.Commit();
class Connection {
public:
    Connection() = default;
    explicit Connection(ConnectionSettings settings);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const std::string& File() const { return settings_.File; }

    // Opens the file read-write (never creating it), applies the key and proves it with a read
    // of the schema, then sets WAL journalling and the busy timeout (read-only: no journalling). True when open afterwards
    // (also when it already was). A missing file, a wrong key or a file that is not a database
    // leave the connection closed.
    bool Open();
    // Closes the connection if open; an open transaction is rolled back.
    void Close();
    int State() const { return handle_ ? kStateOpen : kStateClosed; }
    bool IsOpen() const { return handle_ != nullptr; }

    // The description of the last failure of this object ("" before any failure).
    const std::string& LastError() const { return lastError_; }
    // The cause of the last failed Open; None after a successful one.
    OpenFailure LastOpenFailure() const { return openFailure_; }
    // The last failure of this object came from another connection holding the database longer
    // than the busy timeout.
    bool LastFailureBusy() const;

    // Runs one statement that returns no rows. rowsAffected receives the number of rows
    // changed by an INSERT, UPDATE or DELETE.
    bool Execute(std::string_view sql, const Params& params = {}, std::int64_t* rowsAffected = nullptr);
    // Runs one statement that returns no rows once for each parameter row, compiled once; stops
    // at the first failure (the rows run before it stay done, as inside the caller's transaction).
    // insertIds receives the key of the row each run inserted, in the order of the rows.
    bool ExecuteMany(std::string_view sql, const std::vector<Params>& rows,
                     std::vector<std::int64_t>* insertIds = nullptr);
    // Runs one query and reads all its rows; nullopt on failure.
    std::optional<RecordSet> Query(std::string_view sql, const Params& params = {});
    // The key of the row inserted last on this connection.
    std::int64_t LastInsertId() const;

    // Transactions nest: the outermost is BEGIN IMMEDIATE ... COMMIT/ROLLBACK, inner ones are
    // savepoints. Each Begin must be ended by exactly one Commit or Rollback.
    bool BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();
    int TransDepth() const { return depth_; }

private:
    friend class Transaction;
    struct Closer {
        void operator()(sqlite3* h) const;
    };
    struct Finalizer {
        void operator()(sqlite3_stmt* s) const;
    };
    using Handle = std::unique_ptr<sqlite3, Closer>;
    using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

    // A failure of this object's own (the codes of an earlier database failure are cleared).
    bool Fail(std::string why);
    bool FailDb(sqlite3* h, int rc);
    // The last failure's text followed by the file, its codes kept.
    bool NameFile();
    bool TryOpen();
    bool Prove(sqlite3* h, bool& empty);
    bool UseWal(sqlite3* h);
    Statement Prepare(std::string_view sql, const Params& params);
    bool BindAll(sqlite3_stmt* st, const Params& params);

    ConnectionSettings settings_;
    Handle handle_;
    std::string lastError_;
    int lastCode_ = 0;   // SQLite result code of the last database failure
    int lastErrno_ = 0;  // the system's error number behind it, when SQLite knows one
    OpenFailure openFailure_ = OpenFailure::None;
    int depth_ = 0;
    std::uint64_t generation_ = 0;  // counts opens, so a Transaction can tell a reopened handle
};

// Scoped transaction: begins on construction, rolls back on destruction unless committed.
// When its connection was closed (or closed and reopened) meanwhile, the work is gone already
// and the object leaves the connection alone.
class Transaction {
public:
    explicit Transaction(Connection& c);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool Ok() const { return active_; }  // began and not yet ended
    bool Commit();
    bool Rollback();

private:
    bool Mine() const;
    Connection& c_;
    bool active_ = false;
    std::uint64_t generation_ = 0;
    int level_ = 0;
};

}  // namespace db
