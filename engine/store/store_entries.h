#pragma once
// The store's entries as held in memory, and the record of what changed since the last save.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine::store_detail {

using Value = std::variant<int32_t, float, std::string>;
using EntryMap = std::map<std::string, Value, std::less<>>;

struct PendingChanges {
    // Every entry on disk goes first; then the keys below are written.
    bool delete_all = false;
    // Keys to write from memory; a key no longer in memory is deleted from disk.
    std::set<std::string, std::less<>> keys;

    bool Empty() const { return !delete_all && keys.empty(); }
    void Clear() {
        delete_all = false;
        keys.clear();
    }
};

// Every entry as (key, value as text), in key order: ints in decimal, floats in the shortest text
// that reads back to the same float, strings as they are.
std::vector<std::pair<std::string, std::string>> EntryTexts(const EntryMap& entries);

}  // namespace engine::store_detail
