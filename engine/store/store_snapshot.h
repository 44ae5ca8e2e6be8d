#pragma once
// A read-only look at a store file, for printing it: nothing is created, moved or written, and a
// game may have the file open meanwhile.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct StoreSnapshot {
    enum class Outcome {
        Read,        // `entries` holds the store (empty for a store with nothing saved)
        NoFile,      // nothing at that path
        Unreadable,  // damaged, not a file, or out of reach: `reason` says which
    };
    Outcome outcome = Outcome::NoFile;
    // As KeyValueStore::Entries() gives them: sorted by key, values as text.
    std::vector<std::pair<std::string, std::string>> entries;
    std::string reason;
};

// Reads every entry of the store at `file`, with the saves still in its write-ahead log when a game
// has it open. A zero-byte file reads as an empty store. Cost: one open and an integrity check of
// the whole file.
StoreSnapshot ReadStoreSnapshot(const std::filesystem::path& file);

}  // namespace engine
