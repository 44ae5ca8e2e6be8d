#include "engine/store/store_file.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/log.h"

namespace engine::store_detail {
namespace {

// Marks the file as a Busline store ("BSLN") and names the layout of its one table.
constexpr int64_t kApplicationId = 0x42534C4E;
constexpr int64_t kSchemaVersion = 1;
constexpr std::string_view kTable = "kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

// Values of the `kind` column.
constexpr int64_t kKindInt = 1;
constexpr int64_t kKindFloat = 2;
constexpr int64_t kKindString = 3;

// How long opening or a save waits for another connection's write lock: one normally holds it
// for a few milliseconds, and the folder lock keeps a second copy of the game away, so this is
// only paid beside a reader or an outside tool. A save still waiting after it fails and stays
// pending.
constexpr int kBusyTimeoutMs = 2000;

// Our own findings about a file's contents, classed like SQLite's so IsDamageCode sees them.
Status NotAStore(std::string reason) { return {SQLITE_NOTADB, std::move(reason)}; }
Status Corrupt(std::string reason) { return {SQLITE_CORRUPT, std::move(reason)}; }

int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

std::string SqliteTypeName(int type) {
    switch (type) {
        case SQLITE_INTEGER: return "integer";
        case SQLITE_FLOAT: return "real";
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "blob";
        default: return "null";
    }
}

// Binds the kind column to ?2 and the value to ?3.
int BindKindAndValue(Statement& statement, const Value& value) {
    if (const auto* number = std::get_if<int32_t>(&value)) {
        int code = statement.BindInt64(2, kKindInt);
        return code == SQLITE_OK ? statement.BindInt64(3, *number) : code;
    }
    if (const auto* real = std::get_if<float>(&value)) {
        int code = statement.BindInt64(2, kKindFloat);
        if (code != SQLITE_OK) return code;
        // SQLite has no NaN: it would store NULL anyway, and ReadEntries reads NULL back as NaN.
        return std::isnan(*real) ? statement.BindNull(3) : statement.BindDouble(3, *real);
    }
    int code = statement.BindInt64(2, kKindString);
    return code == SQLITE_OK ? statement.BindText(3, std::get<std::string>(value)) : code;
}

struct SchemaObject {
    std::string type, name, sql;
    bool operator==(const SchemaObject&) const = default;
};

}  // namespace

std::unique_ptr<StoreFile> StoreFile::Open(const std::filesystem::path& file, EntryMap& entries,
                                           OpenFailure& failure) {
    std::unique_ptr<StoreFile> store(new StoreFile);
    EntryMap loaded;
    Status status = store->connection_.Open(file);
    if (status.Ok()) status = store->connection_.SetBusyTimeout(kBusyTimeoutMs);
    // Nothing is written to an existing file before it has passed every check.
    if (status.Ok()) status = store->CheckOrCreateSchema();
    if (status.Ok()) status = store->CheckIntegrity();
    if (status.Ok()) status = store->ReadEntries(loaded);
    if (status.Ok()) status = store->UseWriteAheadLog();
    if (status.Ok()) status = store->connection_.Execute("PRAGMA synchronous=FULL");
    if (status.Ok()) status = store->PrepareWrites();
    if (status.Ok()) {
        entries = std::move(loaded);
        return store;
    }

    failure = {IsDamageCode(status.code), status.message};
    if (Status closed = store->Abandon(); !closed.Ok()) {
        // Still open: it must not be moved, so treat it as out of reach.
        failure = {false, status.message + "; then could not close it (" + closed.message + ")"};
    }
    return nullptr;
}

Status StoreFile::Read(const std::filesystem::path& file, Connection::ReadOnly mode, EntryMap& entries) {
    StoreFile store;
    EntryMap loaded;
    bool empty = false;
    Status status = store.connection_.OpenReadOnly(file, mode);
    if (status.Ok()) status = store.connection_.SetBusyTimeout(kBusyTimeoutMs);
    // One read transaction: every check and every entry from the same moment of the file.
    if (status.Ok()) status = store.connection_.Execute("BEGIN");
    if (status.Ok()) status = store.InspectSchema(empty);
    if (status.Ok() && !empty) status = store.CheckIntegrity();
    if (status.Ok() && !empty) status = store.ReadEntries(loaded);
    if (store.connection_.InTransaction()) {
        if (Status ended = store.connection_.Execute("COMMIT"); status.Ok()) status = ended;
    }
    if (Status closed = store.Abandon(); status.Ok()) status = closed;
    if (status.Ok()) entries = std::move(loaded);
    return status;
}

Status StoreFile::CheckOrCreateSchema() {
    // The write lock first, then the look: another copy creating the same new file at this moment
    // has either not begun or finished, never half done.
    if (Status s = connection_.Execute("BEGIN IMMEDIATE"); !s.Ok()) return s;
    bool empty = false;
    Status status = InspectSchema(empty);
    if (status.Ok() && empty) status = CreateSchema();
    if (status.Ok()) status = connection_.Execute("COMMIT");
    if (!status.Ok() && connection_.InTransaction()) connection_.Execute("ROLLBACK");
    return status;
}

Status StoreFile::InspectSchema(bool& empty) {
    int64_t application_id = 0;
    int64_t version = 0;
    if (Status s = connection_.QueryInt("PRAGMA application_id", application_id); !s.Ok()) return s;
    if (Status s = connection_.QueryInt("PRAGMA user_version", version); !s.Ok()) return s;

    Statement list;
    if (Status s = connection_.Prepare("SELECT type, name, sql FROM sqlite_schema ORDER BY name", list); !s.Ok())
        return s;
    std::vector<SchemaObject> objects;
    int code;
    while ((code = list.Step()) == SQLITE_ROW)
        objects.push_back({std::string(list.ColumnText(0)), std::string(list.ColumnText(1)),
                           std::string(list.ColumnText(2))});
    if (code != SQLITE_DONE) return connection_.Failure(code);

    // A new file, or a database with nothing in it: nothing to lose, so it can be made ours.
    empty = objects.empty() && application_id == 0 && version == 0;
    if (empty) return {};

    if (application_id != kApplicationId) return NotAStore("not a Busline store");
    if (version != kSchemaVersion) return NotAStore("unknown store version " + std::to_string(version));
    // SQLite keeps the text that made the table, less any "IF NOT EXISTS".
    const std::vector<SchemaObject> expected = {{"table", "kv", "CREATE TABLE " + std::string(kTable)}};
    if (objects != expected) return NotAStore("unexpected tables in the store");
    return {};
}

Status StoreFile::CreateSchema() {
    // PRAGMA takes no bound parameters; both numbers are our own constants.
    const std::string statements[] = {
        "PRAGMA application_id=" + std::to_string(kApplicationId),
        "PRAGMA user_version=" + std::to_string(kSchemaVersion),
        "CREATE TABLE IF NOT EXISTS " + std::string(kTable),
    };
    for (const std::string& sql : statements)
        if (Status s = connection_.Execute(sql); !s.Ok()) return s;
    return {};
}

Status StoreFile::CheckIntegrity() {
    std::string verdict;
    // The full check, not quick_check: only it sees keys out of order, which a flipped bit in a
    // key makes. The store is small, so it costs milliseconds.
    if (Status s = connection_.QueryText("PRAGMA integrity_check", verdict); !s.Ok()) return s;
    if (verdict != "ok") {
        // The verdict spans lines; the log wants one.
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        return Corrupt("failed its integrity check: " + verdict);
    }
    return {};
}

Status StoreFile::ReadEntries(EntryMap& entries) {
    Statement select;
    if (Status s = connection_.Prepare("SELECT key, kind, value FROM kv", select); !s.Ok()) return s;
    int code;
    while ((code = select.Step()) == SQLITE_ROW) {
        if (select.ColumnType(0) != SQLITE_TEXT || select.ColumnType(1) != SQLITE_INTEGER)
            return Corrupt("an entry has a malformed key or kind");
        const int64_t kind = select.ColumnInt64(1);
        const int value_type = select.ColumnType(2);
        std::string key(select.ColumnText(0));
        if (kind == kKindInt && value_type == SQLITE_INTEGER) {
            entries.insert_or_assign(std::move(key), ClampToInt32(select.ColumnInt64(2)));
        } else if (kind == kKindFloat && value_type == SQLITE_FLOAT) {
            entries.insert_or_assign(std::move(key), static_cast<float>(select.ColumnDouble(2)));
        } else if (kind == kKindFloat && value_type == SQLITE_NULL) {
            // SQLite has no NaN; WriteEntry stores it as NULL.
            entries.insert_or_assign(std::move(key), std::numeric_limits<float>::quiet_NaN());
        } else if (kind == kKindString && value_type == SQLITE_TEXT) {
            entries.insert_or_assign(std::move(key), std::string(select.ColumnText(2)));
        } else if (kind == kKindInt || kind == kKindFloat || kind == kKindString) {
            return Corrupt("an entry of kind " + std::to_string(kind) + " holds a value of type " +
                           SqliteTypeName(value_type));
        } else {
            return Corrupt("an entry has the unknown kind " + std::to_string(kind));
        }
    }
    return code == SQLITE_DONE ? Status{} : connection_.Failure(code);
}

Status StoreFile::UseWriteAheadLog() {
    // Only a new file switches, and the switch needs the file to itself. SQLite does not wait for
    // that (the switch holds a read lock already, and waiting with it could deadlock), so wait
    // here for another copy that is reading the same new file, as a busy timeout would.
    std::string mode;
    Status status = connection_.QueryText("PRAGMA journal_mode=WAL", mode);
    for (int waited = 0; (status.code & 0xff) == SQLITE_BUSY && waited < kBusyTimeoutMs;) {
        const int pause = std::min(std::clamp(waited / 2, 1, 100), kBusyTimeoutMs - waited);
        sqlite3_sleep(pause);
        waited += pause;
        status = connection_.QueryText("PRAGMA journal_mode=WAL", mode);
    }
    if (!status.Ok()) return status;
    // Some file systems cannot share the log's index; the rollback journal is still durable.
    if (mode != "wal") Log("store: the file system keeps the store in journal mode " + mode + ", not WAL");
    return {};
}

Status StoreFile::PrepareWrites() {
    const std::pair<Statement*, std::string_view> statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&write_entry_, "INSERT OR REPLACE INTO kv(key, kind, value) VALUES(?1, ?2, ?3)"},
        {&delete_entry_, "DELETE FROM kv WHERE key = ?1"},
        {&delete_all_, "DELETE FROM kv"},
    };
    for (const auto& [statement, sql] : statements)
        if (Status s = connection_.Prepare(sql, *statement); !s.Ok()) return s;
    return {};
}

Status StoreFile::Write(const EntryMap& entries, const PendingChanges& changes) {
    Status status = Run(begin_);
    if (status.Ok() && changes.delete_all) status = Run(delete_all_);
    for (auto key = changes.keys.begin(); status.Ok() && key != changes.keys.end(); ++key) {
        auto entry = entries.find(*key);
        status = entry == entries.end() ? DeleteEntry(*key) : WriteEntry(*key, entry->second);
    }
    if (status.Ok()) status = Run(commit_);
    if (!status.Ok() && connection_.InTransaction()) {
        if (Status undone = Run(rollback_); !undone.Ok()) status.message += "; rollback failed: " + undone.message;
    }
    return status;
}

Status StoreFile::WriteEntry(const std::string& key, const Value& value) {
    int code = write_entry_.BindText(1, key);
    if (code == SQLITE_OK) code = BindKindAndValue(write_entry_, value);
    if (code != SQLITE_OK) {
        Status failure = connection_.Failure(code);
        write_entry_.Reset();
        return failure;
    }
    return Run(write_entry_);
}

Status StoreFile::DeleteEntry(const std::string& key) {
    if (int code = delete_entry_.BindText(1, key); code != SQLITE_OK) {
        Status failure = connection_.Failure(code);
        delete_entry_.Reset();
        return failure;
    }
    return Run(delete_entry_);
}

Status StoreFile::Run(Statement& statement) {
    int code = statement.Step();
    Status status = code == SQLITE_DONE ? Status{} : connection_.Failure(code);
    statement.Reset();
    return status;
}

Status StoreFile::Abandon() {
    for (Statement* statement : {&begin_, &commit_, &rollback_, &write_entry_, &delete_entry_, &delete_all_})
        *statement = Statement();
    if (Status s = connection_.SkipCheckpointOnClose(); !s.Ok()) return s;
    return connection_.Close();
}

}  // namespace engine::store_detail
