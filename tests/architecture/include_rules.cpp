/*
 * Checks the includes of a source tree against two rule sets, working on paths and text alone.
 * QuotedIncludes and ScanTree turn sources into a map from path to includes, ParseLibraries turns
 * the build's table into a map of libraries, and the two violation functions walk those maps and
 * return one readable line per offence. LayerViolations needs only paths, since a layer is read
 * from a path's leading folders. LinkViolations also finds the library owning each side of an
 * include and asks whether one reaches the other. Both maps are ordered, so reports come out
 * sorted by file path.
 */
#include "include_rules.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace architecture {
namespace {

// Empty fields between separators are kept, but one after the last separator is dropped:
// "core\tengine/core\t\t" gives three parts, the third empty. Empty text gives none.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// A text shorter than the prefix compares unequal, so no length check is needed.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The folder `path` lies in, as far as the layers go: "engine/ui", "packages", "game", ...
std::string LayerOf(const std::string& path) {
    // The search starts at 7, just past "engine/", so "engine/render/gl/a.cpp" yields
    // "engine/render". A file directly in engine yields its whole path.
    if (StartsWith(path, "engine/")) {
        const auto next = path.find('/', 7);
        return next == std::string::npos ? path : path.substr(0, next);
    }
    const auto slash = path.find('/');
    return slash == std::string::npos ? path : path.substr(0, slash);
}

// What each layer may include (prefixes); app may include everything.
bool LayerMayInclude(const std::string& layer, const std::string& included, std::string& allowed) {
    std::vector<std::string> prefixes;
    if (layer == "app") return true;
    // The two named engine layers must be tested before the general "engine/" case, which would
    // otherwise take engine/ui and deny it render and input.
    if (layer == "scenes") prefixes = {"engine/", "packages/", "game/", "scenes/"};
    else if (layer == "game") prefixes = {"engine/", "packages/", "game/"};
    else if (layer == "packages") prefixes = {"engine/", "packages/"};
    else if (layer == "engine/core") prefixes = {"engine/core/"};
    else if (layer == "engine/ui") prefixes = {"engine/core/", "engine/ui/", "engine/render/", "engine/input/"};
    else if (StartsWith(layer, "engine/")) prefixes = {"engine/core/", layer + "/"};
    else return true;  // not a layer of ours
    // `allowed` is complete only when the result is false, because the loop then ran through every
    // prefix. After true it may be untouched or partial.
    allowed.clear();
    for (const auto& p : prefixes) {
        if (StartsWith(included, p)) return true;
        allowed += (allowed.empty() ? "" : ", ") + p;
    }
    return false;
}

// The library whose folder holds `path`: the longest folder that is a prefix of it.
const std::string* OwnerOf(const std::string& path, const Libraries& libraries) {
    // The result points at a key inside `libraries`, so it lives no longer than that map; it is
    // null when no folder matches.
    const std::string* best = nullptr;
    size_t bestLength = 0;
    for (const auto& [name, library] : libraries) {
        // The added slash keeps "engine/ui" from claiming "engine/uikit/a.h".
        if (library.folder.empty() || !StartsWith(path, library.folder + "/")) continue;
        if (library.folder.size() > bestLength) {
            best = &name;
            bestLength = library.folder.size();
        }
    }
    return best;
}

// The libraries whose headers `name` may include: itself, what it links, and what those pass on.
std::set<std::string> Reachable(const std::string& name, const Libraries& libraries) {
    // Starts from all direct links of `name`, private ones included, but follows only publicLinks
    // from there on.
    std::set<std::string> reached{name};
    std::vector<std::string> passOn;
    if (auto it = libraries.find(name); it != libraries.end())
        passOn.assign(it->second.links.begin(), it->second.links.end());
    while (!passOn.empty()) {
        const std::string next = passOn.back();
        passOn.pop_back();
        // A name already reached is not expanded again, which is what ends the loop when libraries
        // link each other in a circle.
        if (!reached.insert(next).second) continue;
        if (auto it = libraries.find(next); it != libraries.end())
            passOn.insert(passOn.end(), it->second.publicLinks.begin(), it->second.publicLinks.end());
    }
    return reached;
}

}  // namespace

Libraries ParseLibraries(const std::string& text) {
    Libraries libraries;
    for (const auto& line : Split(text, '\n')) {
        const auto fields = Split(line, '\t');
        if (fields.size() < 2) continue;
        Library library;
        library.folder = fields[1];
        // Drops empty names, packages marked NOTFOUND and generator expressions, so
        // "core;$<LINK_ONLY:SDL2>" leaves only "core".
        auto addAll = [](const std::string& list, std::set<std::string>& into) {
            for (const auto& name : Split(list, ';'))
                if (!name.empty() && name.find("NOTFOUND") == std::string::npos && name.find("$<") == std::string::npos)
                    into.insert(name);
        };
        // The counts are checked because Split drops a trailing empty field, so a library without
        // links may have only two or three.
        if (fields.size() > 2) addAll(fields[2], library.links);
        if (fields.size() > 3) addAll(fields[3], library.publicLinks);
        libraries[fields[0]] = library;
    }
    return libraries;
}

// Works line by line without preprocessing, so an include in an inactive #if branch is reported as
// well.
std::vector<std::string> QuotedIncludes(const std::string& text) {
    std::vector<std::string> found;
    for (const auto& line : Split(text, '\n')) {
        size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line[at] != '#') continue;
        at = line.find_first_not_of(" \t", at + 1);
        if (at == std::string::npos || line.compare(at, 7, "include") != 0) continue;
        // For "#include_next" this finds the underscore rather than a quote, so the line is passed
        // over.
        at = line.find_first_not_of(" \t", at + 7);
        if (at == std::string::npos || line[at] != '"') continue;
        const size_t end = line.find('"', at + 1);
        if (end != std::string::npos) found.push_back(line.substr(at + 1, end - at - 1));
    }
    return found;
}

IncludesByFile ScanTree(const std::string& root) {
    namespace fs = std::filesystem;
    IncludesByFile files;
    for (const char* top : {"engine", "packages", "game", "scenes", "app"}) {
        const fs::path folder = fs::path(root) / top;
        // A missing top folder is skipped, since the recursive iterator would throw on it. A wrong
        // root therefore gives an empty map, not an error.
        if (!fs::is_directory(folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            // The key is relative and uses forward slashes on every platform, as the prefix tests
            // in LayerOf and OwnerOf expect.
            files[fs::relative(entry.path(), root).generic_string()] = QuotedIncludes(text.str());
        }
    }
    return files;
}

std::vector<std::string> LayerViolations(const IncludesByFile& files) {
    std::vector<std::string> violations;
    for (const auto& [path, includes] : files) {
        const std::string layer = LayerOf(path);
        for (const auto& included : includes) {
            if (included.find('/') == std::string::npos) continue;  // a file beside it
            std::string allowed;
            if (!LayerMayInclude(layer, included, allowed))
                violations.push_back(path + " includes " + included + ": " + layer + " may include only " + allowed);
        }
    }
    return violations;
}

std::vector<std::string> LinkViolations(const IncludesByFile& files, const Libraries& libraries) {
    std::vector<std::string> violations;
    for (const auto& [path, includes] : files) {
        const std::string* includer = OwnerOf(path, libraries);
        if (!includer) continue;  // an executable's own sources
        const auto reachable = Reachable(*includer, libraries);
        for (const auto& included : includes) {
            if (included.find('/') == std::string::npos) continue;
            // Included paths are looked up as they are written, so they must be relative to the
            // source root like the library folders.
            const std::string* owner = OwnerOf(included, libraries);
            if (!owner) {
                violations.push_back(path + " includes " + included + ", which no library holds");
                continue;
            }
            // Reachable contains the includer itself, so a library's own headers pass here.
            if (!reachable.count(*owner))
                violations.push_back(path + " includes " + included + " but " + *includer + " does not link " + *owner);
        }
    }
    return violations;
}

}  // namespace architecture
