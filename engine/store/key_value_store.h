#pragma once
// The game's persistent key/value store: settings, progress and records, kept in one SQLite file.
// Everything is read into memory at open; changes stay in memory until Save(). Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/store/store_entries.h"

namespace engine {

namespace store_detail {
class StoreFile;
}

class KeyValueStore {
public:
    // Opens or creates the store file (creating its folder if missing) and reads every entry.
    // A damaged file is closed, set aside as "<name>.damaged-<YYYYMMDD-HHMMSS>" (with -2, -3...
    // if taken) together with its -wal/-shm files, logged in one line, and replaced by an empty
    // store. Another process creating the same new file at the same moment is waited for, not
    // taken for damage. Never throws.
    explicit KeyValueStore(std::filesystem::path file);
    // Closes the file without saving: a clean quit calls Save() first.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // The fallback is returned when the key is absent or holds another type.
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;

    // Held in memory until Save(); a value of another type under the same key is replaced.
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;  // of any type
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every change since the last save in one transaction; true once it is on disk.
    // Waits up to 2 s for another connection's write lock (only a reader or an outside tool holds
    // one). On failure logs one line, keeps the changes pending for a later Save, and returns false.
    bool Save();
    bool HasUnsavedChanges() const;

    // Every entry as (key, value as text), sorted by key: ints in decimal, floats in the shortest
    // text that reads back to the same float, strings as they are.
    std::vector<std::pair<std::string, std::string>> Entries() const;

    const std::filesystem::path& File() const;
    // Where a damaged file was set aside at open; empty when the file was fine.
    const std::filesystem::path& SetAsidePath() const;
    // False only if not even a fresh store file could be made: the store then lives in memory
    // and every Save() fails with a log line, but the game runs on.
    bool IsPersistent() const;

private:
    void Open();
    void Set(std::string_view key, store_detail::Value value);

    std::filesystem::path file_;
    std::filesystem::path set_aside_path_;
    std::unique_ptr<store_detail::StoreFile> store_file_;
    store_detail::EntryMap entries_;
    store_detail::PendingChanges pending_;
};

}  // namespace engine
