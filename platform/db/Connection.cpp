/*
 * Wraps one SQLCipher/SQLite connection. Open checks the file, opens it read-write or as an
 * immutable read-only URI, applies the key, proves the key by reading the schema and switches
 * non-empty writable files to WAL, classifying any failure as an OpenFailure. Prepare, Execute,
 * ExecuteMany and Query share one prepare step that allows a single statement and checks the
 * parameter count, and failures land in lastError_, lastCode_ and lastErrno_. Transactions nest as
 * BEGIN IMMEDIATE and then numbered savepoints counted by depth_. generation_ grows on each open,
 * so a Transaction can tell whether the connection is still the one it began on.
 */
#include "platform/db/Connection.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include <sqlcipher/sqlite3.h>

namespace db {

// sqlite3_close_v2 defers the actual close while statements are still unfinalized.
void Connection::Closer::operator()(sqlite3* h) const { sqlite3_close_v2(h); }
void Connection::Finalizer::operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }

Connection::Connection(ConnectionSettings settings) : settings_(std::move(settings)) {}

Connection::~Connection() {
    Close();
    // The key stays in memory only as long as the object that may reopen with it.
    if (!settings_.Password.empty()) ::explicit_bzero(settings_.Password.data(), settings_.Password.size());
}

bool Connection::Fail(std::string why) {
    lastError_ = std::move(why);
    // Cleared so that a message-only failure is not taken for a busy or classified SQLite error.
    lastCode_ = 0;
    lastErrno_ = 0;
    return false;
}

bool Connection::FailDb(sqlite3* h, int rc) {
    // When there is no handle, or it records no error, the return code rc supplies both the code
    // and the message.
    const bool own = h && sqlite3_errcode(h) != SQLITE_OK;
    const int code = own ? sqlite3_errcode(h) : rc;
    const int sysErrno = h ? sqlite3_system_errno(h) : 0;
    // The handle's message only when it belongs to this failure.
    Fail(own ? sqlite3_errmsg(h) : sqlite3_errstr(rc));
    lastCode_ = code;
    lastErrno_ = sysErrno;
    return false;
}

bool Connection::NameFile() {
    // Appends the file name to whatever message was just set, and returns false so callers can
    // return it directly.
    lastError_ += " (" + settings_.File + ")";
    return false;
}

// Extended result codes keep the primary code in the low byte, so SQLITE_BUSY_SNAPSHOT also counts
// as busy.
bool Connection::LastFailureBusy() const { return (lastCode_ & 0xFF) == SQLITE_BUSY; }

namespace {

OpenFailure Classify(const std::string& file, int code, int sysErrno) {
    struct stat st {};
    // The file is examined with stat first: a missing file, a folder or a non-regular file is
    // named from that, and only then do the SQLite code and system errno decide.
    if (file.empty()) return OpenFailure::Missing;
    if (::stat(file.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return OpenFailure::Missing;
        if (errno == EACCES) return OpenFailure::NoAccess;
        return OpenFailure::Other;
    }
    if (S_ISDIR(st.st_mode)) return OpenFailure::Folder;
    if (!S_ISREG(st.st_mode)) return OpenFailure::NotADatabase;
    const bool full = sysErrno == ENOSPC || sysErrno == EDQUOT;
    const bool barred = sysErrno == EACCES || sysErrno == EPERM || sysErrno == EROFS;
    switch (code & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return OpenFailure::NotADatabase;
    case SQLITE_FULL: return OpenFailure::DiskFull;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH: return OpenFailure::NoAccess;
    // The file exists: it or its folder (where the journal goes) is barred, unless the disk is full.
    case SQLITE_CANTOPEN: return full ? OpenFailure::DiskFull : OpenFailure::NoAccess;
    case SQLITE_IOERR: return full ? OpenFailure::DiskFull : barred ? OpenFailure::NoAccess : OpenFailure::Other;
    default: return OpenFailure::Other;
    }
}

// The file as a URI opened "immutable": without locks and without the journal's side files, which
// even a reader would make and leave; only the pages of the file itself are read.
std::string ImmutableUri(const std::string& file) {
    static const char* const kHex = "0123456789ABCDEF";
    // An absolute path gets an empty authority, so that one beginning with "//" names no host.
    std::string uri = file.starts_with('/') ? "file://" : "file:";
    // Every byte outside the unreserved set and '/' is percent-encoded, e.g. a space becomes %20
    // and '?' becomes %3F, so no part of the name can be read as a query.
    for (const unsigned char c : file) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xF];
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

bool Connection::Open() {
    // An already open connection counts as success, and no error state is reset.
    if (handle_) return true;
    lastCode_ = 0;
    lastErrno_ = 0;
    openFailure_ = OpenFailure::None;
    if (TryOpen()) return true;
    // Classification uses the code and errno that TryOpen's failure left behind.
    openFailure_ = Classify(settings_.File, lastCode_, lastErrno_);
    return false;
}

bool Connection::TryOpen() {
    if (settings_.File.empty()) return Fail("no database file is set");
    // SQLite would open a FIFO or a device as well and wait on its first read.
    struct stat st {};
    // When stat itself fails, the open below reports the problem.
    if (::stat(settings_.File.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return Fail("not a regular file (" + settings_.File + ")");
    sqlite3* raw = nullptr;
    // No SQLITE_OPEN_CREATE: a missing file is an error, never a new empty database.
    int rc = settings_.ReadOnly
                 ? sqlite3_open_v2(ImmutableUri(settings_.File).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                 : sqlite3_open_v2(settings_.File.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // Owned even on failure, because sqlite3_open_v2 can hand back a handle that must be closed,
    // and FailDb reads its message first.
    Handle h(raw);
    if (rc != SQLITE_OK) {
        FailDb(h.get(), rc);
        return NameFile();
    }
    sqlite3_busy_timeout(h.get(), settings_.BusyTimeoutMs);
    if (!settings_.Password.empty()) {  // no password: a plain database
        // Setting the key reads nothing yet; a wrong key only shows up in Prove.
        rc = sqlite3_key(h.get(), settings_.Password.data(), static_cast<int>(settings_.Password.size()));
        if (rc != SQLITE_OK) return FailDb(h.get(), rc);
    }
    bool empty = false;
    if (!Prove(h.get(), empty)) return NameFile();
    // A file without any schema is left exactly as it is: switching the journal would write it.
    if (!empty && !settings_.ReadOnly && !UseWal(h.get())) return false;
    handle_ = std::move(h);
    // A new handle has no open transaction, and the new generation_ makes Transactions from
    // earlier opens refuse to act.
    depth_ = 0;
    ++generation_;
    return true;
}

// Without the right key SQLCipher cannot read page 1, so reading the schema proves the key.
bool Connection::Prove(sqlite3* h, bool& empty) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(h, "SELECT count(*) FROM sqlite_master", -1, &raw, nullptr);
    Statement st(raw);
    if (rc != SQLITE_OK) return FailDb(h, rc);
    rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) return FailDb(h, rc);
    // empty is true only for a file with no schema objects at all.
    empty = sqlite3_column_int64(st.get(), 0) == 0;
    return true;
}

bool Connection::UseWal(sqlite3* h) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(h, "PRAGMA journal_mode=WAL", -1, &raw, nullptr);
    Statement st(raw);
    if (rc != SQLITE_OK) return FailDb(h, rc);
    rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return FailDb(h, rc);
    return true;
}

void Connection::Close() {
    handle_.reset();  // SQLite rolls back an open transaction
    depth_ = 0;
}

namespace {

// Semicolons count as blank, so a trailing ';' after the single statement is accepted.
bool OnlyBlanks(std::string_view rest) {
    for (char c : rest)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != ';') return false;
    return true;
}

int Bind(sqlite3_stmt* st, int index, const Value& v) {
    switch (v.Kind()) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the Param may be destroyed right after
    // binding.
    case Kind::Integer: return sqlite3_bind_int64(st, index, v.Int());
    case Kind::Real: return sqlite3_bind_double(st, index, v.Real());
    case Kind::Text:
        return sqlite3_bind_text64(st, index, v.Bytes().data(), v.Bytes().size(), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    case Kind::Blob: return sqlite3_bind_blob64(st, index, v.Bytes().data(), v.Bytes().size(), SQLITE_TRANSIENT);
    default: return sqlite3_bind_null(st, index);
    }
}

Value Column(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return Value(static_cast<std::int64_t>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(st, i));
    case SQLITE_TEXT: {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        // Read by length rather than up to a NUL, so embedded NULs survive; a null pointer becomes
        // an empty string.
        return Value(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(st, i))));
    }
    case SQLITE_BLOB: {
        auto bytes = static_cast<const char*>(sqlite3_column_blob(st, i));
        return Value::Blob(std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(st, i))));
    }
    default: return Value();
    }
}

}  // namespace

Connection::Statement Connection::Prepare(std::string_view sql, const Params& params) {
    if (!handle_) {
        Fail("the database connection is closed");
        return nullptr;
    }
    // sqlite3_prepare_v2 takes the length as an int.
    if (sql.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        Fail("statement too long");
        return nullptr;
    }
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(handle_.get(), sql.data(), static_cast<int>(sql.size()), &raw, &tail);
    Statement st(raw);
    if (rc != SQLITE_OK) {
        FailDb(handle_.get(), rc);
        return nullptr;
    }
    // Exactly one statement: text after it would be silently ignored otherwise.
    const char* end = sql.data() + sql.size();
    std::string_view rest = tail ? std::string_view(tail, static_cast<std::size_t>(end - tail)) : std::string_view();
    // A null statement with SQLITE_OK means the text held only blanks or comments.
    if (!st || !OnlyBlanks(rest)) {
        Fail(st ? "only one statement can run at a time" : "empty statement");
        return nullptr;
    }
    if (!BindAll(st.get(), params)) return nullptr;
    return st;
}

bool Connection::BindAll(sqlite3_stmt* st, const Params& params) {
    // Parameters bind by position 1..n. A count mismatch fails before anything is bound, e.g. "a=?
    // AND b=?" with one Param reports 2 wanted, 1 given.
    const int wanted = sqlite3_bind_parameter_count(st);
    if (static_cast<std::size_t>(wanted) != params.size())
        return Fail("the statement takes " + std::to_string(wanted) + " parameters, " +
                    std::to_string(params.size()) + " given");
    for (int i = 0; i < wanted; ++i) {
        const int rc = Bind(st, i + 1, params[static_cast<std::size_t>(i)]);
        if (rc != SQLITE_OK) return FailDb(handle_.get(), rc);
    }
    return true;
}

bool Connection::Execute(std::string_view sql, const Params& params, std::int64_t* rowsAffected) {
    Statement st = Prepare(sql, params);
    if (!st) return false;
    int rc;
    // Rows from a statement that returns data are stepped past and discarded.
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) return FailDb(handle_.get(), rc);
    if (rowsAffected) *rowsAffected = sqlite3_changes(handle_.get());
    return true;
}

bool Connection::ExecuteMany(std::string_view sql, const std::vector<Params>& rows,
                             std::vector<std::int64_t>* insertIds) {
    if (insertIds) insertIds->clear();
    // With no rows nothing runs; this is success, and insertIds stays empty.
    if (rows.empty()) return true;
    Statement st = Prepare(sql, rows.front());
    if (!st) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            // reset keeps the old bindings, and BindAll then overwrites every one of them.
            sqlite3_reset(st.get());
            if (!BindAll(st.get(), rows[i])) return false;
        }
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        }
        // Rows before the failing one have already run, and insertIds holds their ids.
        if (rc != SQLITE_DONE) return FailDb(handle_.get(), rc);
        if (insertIds) insertIds->push_back(sqlite3_last_insert_rowid(handle_.get()));
    }
    return true;
}

std::optional<RecordSet> Connection::Query(std::string_view sql, const Params& params) {
    Statement st = Prepare(sql, params);
    if (!st) return std::nullopt;
    RecordSet rs;
    const int columns = sqlite3_column_count(st.get());
    for (int i = 0; i < columns; ++i) {
        const char* name = sqlite3_column_name(st.get(), i);
        // Names are read before stepping, so a query with no rows still reports its columns.
        rs.names_.emplace_back(name ? name : "");
    }
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        std::vector<Value> row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int i = 0; i < columns; ++i) row.push_back(Column(st.get(), i));
        rs.rows_.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        FailDb(handle_.get(), rc);
        return std::nullopt;
    }
    return rs;
}

std::int64_t Connection::LastInsertId() const {
    return handle_ ? sqlite3_last_insert_rowid(handle_.get()) : 0;
}

bool Connection::BeginTrans() {
    // The outer level takes the write lock at once with BEGIN IMMEDIATE. Inner savepoints are
    // named after the depth before the increment: q1 at depth 1, q2 at depth 2.
    std::string sql = depth_ == 0 ? "BEGIN IMMEDIATE" : "SAVEPOINT q" + std::to_string(depth_);
    if (!Execute(sql)) return false;
    ++depth_;
    return true;
}

bool Connection::CommitTrans() {
    if (!handle_ || depth_ == 0) return Fail("no transaction is open");
    // At depth 3 this releases q2, the savepoint BeginTrans made when depth was 2.
    std::string sql = depth_ == 1 ? "COMMIT" : "RELEASE q" + std::to_string(depth_ - 1);
    if (!Execute(sql)) return false;
    --depth_;
    return true;
}

bool Connection::RollbackTrans() {
    if (!handle_ || depth_ == 0) return Fail("no transaction is open");
    // ROLLBACK TO keeps the savepoint open, so it is released afterwards to remove that level.
    bool ok = depth_ == 1 ? Execute("ROLLBACK")
                          : Execute("ROLLBACK TO q" + std::to_string(depth_ - 1)) &&
                                Execute("RELEASE q" + std::to_string(depth_ - 1));
    // Some errors make SQLite roll the whole transaction back by itself; then nothing is open.
    if (sqlite3_get_autocommit(handle_.get())) {
        depth_ = 0;
        return true;
    }
    if (ok) --depth_;
    return ok;
}

Transaction::Transaction(Connection& c) : c_(c) {
    // The generation and depth are recorded only when BEGIN or SAVEPOINT succeeded.
    active_ = c_.BeginTrans();
    if (active_) {
        generation_ = c_.generation_;
        level_ = c_.depth_;
    }
}

Transaction::~Transaction() {
    if (active_) Rollback();
}

bool Transaction::Mine() const {
    // Acts only on the same open connection and at its own level; an inner Transaction still
    // active makes depth_ exceed level_, so the outer one refuses.
    return c_.IsOpen() && c_.generation_ == generation_ && c_.depth_ == level_;
}

bool Transaction::Commit() {
    if (!active_) return false;
    if (!Mine()) {
        // Giving up keeps the destructor from rolling back a level this object no longer owns.
        active_ = false;
        return false;
    }
    // A failed COMMIT leaves active_ set, so the destructor rolls back later.
    if (!c_.CommitTrans()) return false;
    active_ = false;
    return true;
}

bool Transaction::Rollback() {
    if (!active_) return false;
    // Cleared first, so the destructor never retries a failed rollback.
    active_ = false;
    return Mine() && c_.RollbackTrans();
}

}  // namespace db
