/*
 * Wraps SQLite's C interface so that destructors release the handles and errors come back as
 * codes. Connection opens the database and its Prepare fills a Statement, which the caller binds,
 * steps, reads by column and resets; Execute and the two Query methods run a temporary Statement
 * of their own. Statements must be finalized before Close can succeed. Failure reads the
 * connection's latest message, so it has to run before another call replaces it.
 */
#include "engine/store/sqlite_connection.h"

#include <sqlite3.h>

#include <utility>

namespace engine::store_detail {
namespace {

// SQLITE_TRANSIENT without its C-style cast: SQLite copies the bound bytes.
const sqlite3_destructor_type kCopyBytes = reinterpret_cast<sqlite3_destructor_type>(intptr_t{-1});

// sqlite3_bind_text treats a null pointer as SQL NULL; an empty string_view may have one.
const char* NonNull(std::string_view text) { return text.data() ? text.data() : ""; }

// A file: URI naming `file`, percent-encoded so that no byte of the path reads as URI syntax.
std::string FileUri(const std::filesystem::path& absolute, std::string_view query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // An empty authority ("file://" then the path) keeps a path starting with "//" a path.
    std::string uri = "file://";
    // Unsigned, so that a byte above 0x7f shifts to 8 to 15 and cannot become a negative index
    // into kHex.
    for (unsigned char byte : absolute.native()) {
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '/' || byte == '-' || byte == '.' ||
                           byte == '_' || byte == '~';
        if (plain) {
            uri += static_cast<char>(byte);
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xf];
        }
    }
    uri += '?';
    uri += query;
    return uri;
}

}  // namespace

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement::Statement(Statement&& other) noexcept : statement_(std::exchange(other.statement_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(statement_);
        statement_ = std::exchange(other.statement_, nullptr);
    }
    return *this;
}

int Statement::BindText(int index, std::string_view text) {
    return sqlite3_bind_text64(statement_, index, NonNull(text), text.size(), kCopyBytes, SQLITE_UTF8);
}

int Statement::BindInt64(int index, int64_t value) { return sqlite3_bind_int64(statement_, index, value); }

int Statement::BindDouble(int index, double value) { return sqlite3_bind_double(statement_, index, value); }

int Statement::BindNull(int index) { return sqlite3_bind_null(statement_, index); }

int Statement::Step() { return sqlite3_step(statement_); }

void Statement::Reset() {
    // Both only repeat the code of the last step, which the caller has already seen.
    sqlite3_reset(statement_);
    // A reset alone keeps the bound values, and the next run would reuse any that it did not bind
    // again.
    sqlite3_clear_bindings(statement_);
}

int Statement::ColumnType(int column) const { return sqlite3_column_type(statement_, column); }

int64_t Statement::ColumnInt64(int column) const { return sqlite3_column_int64(statement_, column); }

double Statement::ColumnDouble(int column) const { return sqlite3_column_double(statement_, column); }

// The view points into memory owned by SQLite and ends with the next Step, a Reset or the
// statement itself, so callers copy what they keep.
std::string_view Statement::ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (!text) return {};
    // The size is asked for after the text, because sqlite3_column_text may convert the value
    // first; using it also keeps zero bytes inside a string.
    return {text, static_cast<size_t>(sqlite3_column_bytes(statement_, column))};
}

Connection::~Connection() { Close(); }

Status Connection::Open(const std::filesystem::path& file) {
    Close();
    // SQLite reads "" and ":memory:" as private databases that vanish on close; "./" keeps them file names.
    const std::filesystem::path name = file.is_relative() ? std::filesystem::path(".") / file : file;
    return OpenWith(name.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

Status Connection::OpenReadOnly(const std::filesystem::path& file, ReadOnly mode) {
    Close();
    if (file.empty()) return {SQLITE_CANTOPEN, "no file name"};
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error) return {SQLITE_CANTOPEN, "no absolute path (" + error.message() + ")"};
    const std::string uri = FileUri(absolute, mode == ReadOnly::WithLog ? "mode=ro" : "immutable=1");
    return OpenWith(uri.c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

Status Connection::OpenWith(const char* name, int flags) {
    const int code = sqlite3_open_v2(name, &db_, flags, nullptr);
    if (code != SQLITE_OK) {
        // A failed open usually still gives a handle, which holds the message and must be closed.
        // The text is copied before closing frees it; without a handle the general text for the
        // code is used.
        Status failure{code, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code)};
        sqlite3_close(db_);
        db_ = nullptr;
        return failure;
    }
    sqlite3_extended_result_codes(db_, 1);
    return {};
}

Status Connection::Close() {
    if (!db_) return {};
    int code = sqlite3_close(db_);
    // While statements remain, sqlite3_close returns SQLITE_BUSY and the connection stays open, so
    // db_ is kept for a later try.
    if (code != SQLITE_OK) return Failure(code);
    db_ = nullptr;
    return {};
}

Status Connection::Prepare(std::string_view sql, Statement& statement) {
    sqlite3_stmt* prepared = nullptr;
    int code = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                  &prepared, nullptr);
    if (code != SQLITE_OK) return Failure(code);
    // The old statement is finalized here, after preparing has worked; on failure the caller's
    // statement stays as it was.
    statement = Statement();
    statement.statement_ = prepared;
    return {};
}

Status Connection::Execute(std::string_view sql) {
    Statement statement;
    if (Status status = Prepare(sql, statement); !status.Ok()) return status;
    int code;
    while ((code = statement.Step()) == SQLITE_ROW) {
    }
    return code == SQLITE_DONE ? Status{} : Failure(code);
}

Status Connection::QueryInt(std::string_view sql, int64_t& value) {
    Statement statement;
    if (Status status = Prepare(sql, statement); !status.Ok()) return status;
    int code = statement.Step();
    // SQLITE_DONE on the first step means there were no rows; it becomes an error so that success
    // always comes with a value.
    if (code != SQLITE_ROW) return code == SQLITE_DONE ? Status{SQLITE_ERROR, "no result"} : Failure(code);
    value = statement.ColumnInt64(0);
    return {};
}

Status Connection::QueryText(std::string_view sql, std::string& text) {
    Statement statement;
    if (Status status = Prepare(sql, statement); !status.Ok()) return status;
    int code = statement.Step();
    if (code != SQLITE_ROW) return code == SQLITE_DONE ? Status{SQLITE_ERROR, "no result"} : Failure(code);
    text = statement.ColumnText(0);
    return {};
}

Status Connection::Failure(int code) const {
    // errmsg describes the most recent failed call, which is the one that returned `code`.
    return {code, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code)};
}

// Autocommit is off while a transaction is open. SQLite may roll back by itself after some errors,
// so callers ask here before sending ROLLBACK.
bool Connection::InTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

Status Connection::SetBusyTimeout(int milliseconds) {
    int code = sqlite3_busy_timeout(db_, milliseconds);
    return code == SQLITE_OK ? Status{} : Failure(code);
}

Status Connection::SkipCheckpointOnClose() {
    // A connection that is not open has no checkpoint to skip; reporting success lets the caller
    // go on to Close.
    if (!db_) return {};
    int code = sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return code == SQLITE_OK ? Status{} : Failure(code);
}

bool IsDamageCode(int code) {
    // The low byte holds the primary code: SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff is 11, which
    // is SQLITE_CORRUPT.
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

}  // namespace engine::store_detail
