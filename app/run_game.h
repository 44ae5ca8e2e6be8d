#pragma once
#include "app/command_line.h"

namespace app {

// Runs the game (or --print-store) with parsed options; returns the process exit status.
int RunGame(const Options& options);

}  // namespace app
