#pragma once
// The include rules of the source tree: which folders a folder may include (the layers), and
// that each library links the libraries whose headers it includes.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace architecture {

// One of our libraries: its folder (relative to the source root) and what it links.
struct Library {
    std::string folder;                  // e.g. "engine/render/gl"
    std::set<std::string> links;         // every library it links (public and private)
    std::set<std::string> publicLinks;   // what it passes on to those that link it
};

using Libraries = std::map<std::string, Library>;  // by target name
// Source files by path relative to the source root, each with the project includes it has.
using IncludesByFile = std::map<std::string, std::vector<std::string>>;

// Reads the file the build writes: one line a library, "name<TAB>folder<TAB>links<TAB>public",
// lists separated by ';'. Names that are not ours (system packages) are kept; they own no folder.
Libraries ParseLibraries(const std::string& text);
// The quoted includes of a source text ("engine/core/log.h"), in order.
std::vector<std::string> QuotedIncludes(const std::string& text);
// Every .h and .cpp below root's engine, packages, game, scenes and app folders.
IncludesByFile ScanTree(const std::string& root);

// One line per include that runs against the layers, e.g.
// "engine/render/x.cpp includes game/state/y.h: engine/render may include only ...".
std::vector<std::string> LayerViolations(const IncludesByFile& files);
// One line per include of a header whose library is not linked by the including library.
std::vector<std::string> LinkViolations(const IncludesByFile& files, const Libraries& libraries);

}  // namespace architecture
