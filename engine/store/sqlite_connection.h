#pragma once
// Thin owners of one SQLite connection and its prepared statements. Every call reports
// SQLite's result code; nothing here throws.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::store_detail {

struct Status {
    int code = 0;         // 0 (SQLITE_OK) or an extended result code
    std::string message;  // what went wrong, in SQLite's words or ours
    bool Ok() const { return code == 0; }
};

class Statement {
public:
    Statement() = default;
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1. Each returns SQLite's result code.
    int BindText(int index, std::string_view text);
    int BindInt64(int index, int64_t value);
    int BindDouble(int index, double value);
    int BindNull(int index);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    // Makes the statement ready to run again with fresh parameters.
    void Reset();

    // Columns count from 0.
    int ColumnType(int column) const;
    int64_t ColumnInt64(int column) const;
    double ColumnDouble(int column) const;
    std::string_view ColumnText(int column) const;

private:
    friend class Connection;
    sqlite3_stmt* statement_ = nullptr;
};

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the file read-write, creating it when missing.
    Status Open(const std::filesystem::path& file);
    // How a read-only connection treats the files SQLite keeps beside the database.
    enum class ReadOnly {
        // Reads the write-ahead log and its index too, as a reader beside a running writer; both
        // must exist already, or SQLite would create them.
        WithLog,
        // Reads the database file alone, with no locks and no companion files: for a file no
        // writer has open.
        FileAlone,
    };
    // Opens an existing file for reading only; never creates a file.
    Status OpenReadOnly(const std::filesystem::path& file, ReadOnly mode);
    // Every statement of this connection must be gone before closing.
    Status Close();

    Status Prepare(std::string_view sql, Statement& statement);
    // Runs SQL without parameters to the end, ignoring any rows.
    Status Execute(std::string_view sql);
    // Runs SQL without parameters and gives the first column of its first row.
    Status QueryInt(std::string_view sql, int64_t& value);
    Status QueryText(std::string_view sql, std::string& text);

    // The status for a code that a call on this connection just returned.
    Status Failure(int code) const;
    bool InTransaction() const;
    Status SetBusyTimeout(int milliseconds);
    // Keeps close from writing a checkpoint into the file (used before setting a damaged file aside).
    Status SkipCheckpointOnClose();

private:
    // sqlite3_open_v2 with `flags`; on failure the half-open handle is closed.
    Status OpenWith(const char* name, int flags);

    sqlite3* db_ = nullptr;
};

// True when a result code says the file's contents are bad, rather than the file being out of reach.
bool IsDamageCode(int code);

}  // namespace engine::store_detail
