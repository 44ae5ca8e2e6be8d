// Busline: a 3D bus-driving game.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_data.h"
#include "app/level_check_command.h"
#include "app/run_game.h"
#include "packages/net/http_client.h"

namespace {

// What was printed must have reached standard output (`--help > /dev/full` must not exit 0).
// A run that already failed has said why; one line is enough.
int FinishOutput(int status) {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if ((flushed && !std::ferror(stdout)) || status != 0) return status;
    const int error = errno;
    std::fprintf(stderr, "busline: cannot write to standard output%s%s\n", error ? ": " : "",
                 error ? std::strerror(error) : "");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    net::InitHttpOnce();  // libcurl's global set-up, before any thread exists
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "busline: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.version) {
        std::printf("busline %s\n", app::GameVersion());
        return FinishOutput(0);
    }
    if (parsed.options.help) {
        std::fputs(app::HelpText().c_str(), stdout);
        return FinishOutput(0);
    }
    if (!parsed.options.checkLevelFiles.empty())
        return FinishOutput(app::CheckLevelFiles(parsed.options.checkLevelFiles, stdout));
    if (const std::string error = app::CheckOptionPaths(parsed.options); !error.empty()) {
        std::fprintf(stderr, "busline: %s\n", error.c_str());
        return 2;
    }
    return FinishOutput(app::RunGame(parsed.options));
}
