/*
 * Answers reads from a map in memory and writes that map's changes to disk in batches. The
 * constructor runs Open, which fills entries_ from the file or, when the file is damaged, moves it
 * away and starts a new one. Setters and deletes change entries_ at once and note the touched keys
 * in pending_; Save hands both to the store file and clears pending_ once the write succeeds. A
 * null store_file_ means memory-only mode: reads and changes still work, while Save returns false.
 */
#include "engine/store/key_value_store.h"

#include <bit>
#include <system_error>

#include "engine/core/log.h"
#include "engine/store/set_aside.h"
#include "engine/store/store_file.h"

namespace engine {
namespace {

using store_detail::Value;

// Bitwise for floats, so that 0.0 and -0.0 differ and a NaN equals itself.
bool SameValue(const Value& a, const Value& b) {
    // Types must match first: int 1 and float 1.0 are different values, and std::get<float>(b)
    // below would throw on another type.
    if (a.index() != b.index()) return false;
    if (const auto* real = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*real) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) { Open(); }

KeyValueStore::~KeyValueStore() = default;

void KeyValueStore::Open() {
    using store_detail::StoreFile;
    const std::string memory_only = "working in memory only, nothing will be saved";

    std::error_code folder_error;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), folder_error);
    if (folder_error) {
        Log("store: could not create the folder of " + file_.string() + " (" + folder_error.message() + "); " +
            memory_only);
        return;
    }

    StoreFile::OpenFailure failure;
    // entries_ is filled on success alone, so a failed first try leaves it empty for the second
    // one below.
    store_file_ = StoreFile::Open(file_, entries_, failure);
    if (store_file_) return;
    // A file that is out of reach, for example for lack of permission, is not damaged: moving it
    // could take a good store away, so the session goes on without it.
    if (!failure.damaged) {
        Log("store: could not open " + file_.string() + " (" + failure.reason + "); left it untouched, " +
            memory_only);
        return;
    }

    const std::string unreadable = "store: could not read " + file_.string() + " (" + failure.reason + ")";
    const std::filesystem::path aside = store_detail::ChooseSetAsidePath(
        file_, store_detail::SetAsideStamp(std::chrono::system_clock::now()));
    // ChooseSetAsidePath returns an empty path when it finds no free name; MoveAside reports that
    // as an error, so that case ends here too.
    if (std::string error = store_detail::MoveAside(file_, aside); !error.empty()) {
        Log(unreadable + "; could not set it aside (" + error + "); " + memory_only);
        return;
    }
    set_aside_path_ = aside;

    const std::string set_aside = unreadable + "; set it aside as " + aside.string();
    StoreFile::OpenFailure fresh_failure;
    store_file_ = StoreFile::Open(file_, entries_, fresh_failure);
    if (!store_file_) {
        Log(set_aside + " but could not start a new store (" + fresh_failure.reason + "); " + memory_only);
        return;
    }
    Log(set_aside + " and started empty");
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t fallback) const {
    auto entry = entries_.find(key);
    if (entry == entries_.end()) return fallback;
    // get_if gives null for another type, so a stored float 2.0 is not converted: GetInt returns
    // the fallback.
    const auto* number = std::get_if<int32_t>(&entry->second);
    return number ? *number : fallback;
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
    auto entry = entries_.find(key);
    if (entry == entries_.end()) return fallback;
    const auto* real = std::get_if<float>(&entry->second);
    return real ? *real : fallback;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    auto entry = entries_.find(key);
    if (entry == entries_.end()) return std::string(fallback);
    const auto* text = std::get_if<std::string>(&entry->second);
    return text ? *text : std::string(fallback);
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) { Set(key, value); }

void KeyValueStore::SetFloat(std::string_view key, float value) { Set(key, value); }

void KeyValueStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

// Shared by the three setters. The key alone is noted as pending; its value is looked up in
// entries_ at save time, so setting 1, then 2, then 3 writes one row holding 3.
void KeyValueStore::Set(std::string_view key, Value value) {
    auto entry = entries_.find(key);
    if (entry != entries_.end()) {
        if (SameValue(entry->second, value)) return;
        entry->second = std::move(value);
    } else {
        entries_.emplace(std::string(key), std::move(value));
    }
    pending_.keys.emplace(key);
}

bool KeyValueStore::HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

void KeyValueStore::DeleteKey(std::string_view key) {
    auto entry = entries_.find(key);
    // A key missing from memory is missing on disk too, or already has its delete pending.
    if (entry == entries_.end()) return;
    entries_.erase(entry);
    pending_.keys.emplace(key);
}

void KeyValueStore::DeleteAll() {
    if (entries_.empty()) return;
    entries_.clear();
    pending_.delete_all = true;
    // Deleting every row covers the keys noted so far; keys set after this are noted again and
    // written after the delete.
    pending_.keys.clear();
}

bool KeyValueStore::Save() {
    if (!store_file_) {
        Log("store: could not save " + file_.string() + ": the store is in memory only this session");
        return false;
    }
    if (pending_.Empty()) return true;
    if (store_detail::Status status = store_file_->Write(entries_, pending_); !status.Ok()) {
        Log("store: could not save " + file_.string() + " (" + status.message +
            "); the changes are kept for the next save");
        return false;
    }
    // Reached after a successful commit; a failed write returns earlier with pending_ whole, so
    // the next Save repeats all of it.
    pending_.Clear();
    return true;
}

bool KeyValueStore::HasUnsavedChanges() const { return !pending_.Empty(); }

std::vector<std::pair<std::string, std::string>> KeyValueStore::Entries() const {
    return store_detail::EntryTexts(entries_);
}

const std::filesystem::path& KeyValueStore::File() const { return file_; }

const std::filesystem::path& KeyValueStore::SetAsidePath() const { return set_aside_path_; }

bool KeyValueStore::IsPersistent() const { return store_file_ != nullptr; }

}  // namespace engine
