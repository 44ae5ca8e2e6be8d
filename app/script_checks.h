#pragma once
// The steps of a script that finish at once: the expectations and set-store.
#include <string>

#include "app/script_parser.h"

namespace engine {
class KeyValueStore;
class World;
}  // namespace engine

namespace app {

// Runs an expect-shown, expect-hidden, expect-text, expect-store or set-store step: "" when it
// passes, else what was found ("no object named 'PausePanel'", "'TimeText' reads '01:59'").
// O(objects) or O(store entries).
std::string RunCheckStep(engine::World& world, engine::KeyValueStore& store, const ScriptStep& step);
// True for the steps RunCheckStep runs.
bool IsCheckStep(ScriptStepKind kind);
// A text as a message quotes it: in single quotes, a newline as \n.
std::string Quoted(const std::string& text);

}  // namespace app
