#pragma once
// The store's SQLite file: its schema, the checks made when it opens, and writing one save.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/store/sqlite_connection.h"
#include "engine/store/store_entries.h"

namespace engine::store_detail {

class StoreFile {
public:
    struct OpenFailure {
        // The file's contents cannot be used (set it aside); otherwise the file is only out of reach.
        bool damaged = false;
        std::string reason;
    };

    // Opens or creates the file, checks it and reads every entry into `entries`.
    // Null on failure, with the file already closed.
    static std::unique_ptr<StoreFile> Open(const std::filesystem::path& file, EntryMap& entries,
                                           OpenFailure& failure);

    // Checks the existing file and reads every entry into `entries` without writing, creating or
    // locking out anything; a file with no table yet reads as empty. Cost: one open and an
    // integrity check of the whole file.
    static Status Read(const std::filesystem::path& file, Connection::ReadOnly mode, EntryMap& entries);

    // Writes `changes`, taking values from `entries`, in one transaction. Ok means on disk.
    Status Write(const EntryMap& entries, const PendingChanges& changes);

private:
    StoreFile() = default;
    Status CheckOrCreateSchema();
    // Inside the caller's transaction: `empty` when the file holds nothing yet, else an error
    // unless the schema is ours.
    Status InspectSchema(bool& empty);
    Status CreateSchema();
    Status CheckIntegrity();
    Status ReadEntries(EntryMap& entries);
    Status UseWriteAheadLog();
    Status PrepareWrites();
    Status WriteEntry(const std::string& key, const Value& value);
    Status DeleteEntry(const std::string& key);
    Status Run(Statement& statement);
    // Closes without a checkpoint, so a file that failed its checks is left as it was.
    Status Abandon();

    // Declared first so that it is destroyed after the statements.
    Connection connection_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
    Statement write_entry_;
    Statement delete_entry_;
    Statement delete_all_;
};

}  // namespace engine::store_detail
