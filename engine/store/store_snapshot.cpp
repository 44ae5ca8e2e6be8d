#include "engine/store/store_snapshot.h"

#include "engine/store/sqlite_connection.h"
#include "engine/store/store_entries.h"
#include "engine/store/store_file.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

StoreSnapshot Unreadable(std::string reason) {
    return {StoreSnapshot::Outcome::Unreadable, {}, std::move(reason)};
}

bool Exists(const fs::path& file) {
    std::error_code error;
    return fs::exists(fs::symlink_status(file, error));
}

}  // namespace

StoreSnapshot ReadStoreSnapshot(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found) return {};
    if (error) return Unreadable(error.message());
    // SQLite would read a folder as nothing and a device such as /dev/zero as an empty database.
    if (!fs::is_regular_file(status)) return Unreadable("not a regular file");
    const uintmax_t size = fs::file_size(file, error);
    if (error) return Unreadable(error.message());
    // What a game makes a store of; SQLite is not even asked, so it creates nothing beside it.
    if (size == 0) return {StoreSnapshot::Outcome::Read, {}, {}};

    // A game that has the file open keeps its latest saves in the log, which needs its index to
    // be read; without both, the file alone is the whole store (a clean quit merges the log into
    // it), and reading it alone creates no companion files.
    const bool withLog = Exists(file.string() + "-wal") && Exists(file.string() + "-shm");
    using Mode = store_detail::Connection::ReadOnly;
    store_detail::EntryMap entries;
    store_detail::Status read = store_detail::StoreFile::Read(file, withLog ? Mode::WithLog : Mode::FileAlone, entries);
    if (!read.Ok()) return Unreadable(read.message);
    return {StoreSnapshot::Outcome::Read, store_detail::EntryTexts(entries), {}};
}

}  // namespace engine
