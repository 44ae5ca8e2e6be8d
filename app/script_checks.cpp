/*
 * Runs the script steps that look at the world or the store, and the one that writes a store
 * entry. RunCheckStep picks a helper by the step's kind, and each helper answers with an empty
 * string for success or a message saying what it found instead. The expectations read the state as
 * it stands at the moment of the call and do not wait for it to change. Names and values pass
 * through Quoted on their way into a message.
 */
#include "app/script_checks.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_find.h"

namespace app {
namespace {

// Destroyed objects still listed by the world are skipped. The pointers are borrowed from the
// world, so use them at once and don't keep them.
std::vector<const engine::GameObject*> ObjectsNamed(const engine::World& world, const std::string& name) {
    std::vector<const engine::GameObject*> found;
    for (const auto& object : world.Objects())
        if (!object->IsDestroyed() && object->Name() == name) found.push_back(object.get());
    return found;
}

std::string NoObject(const std::string& name) { return "no object named " + Quoted(name); }

// Shown needs at least one active object of that name, while hidden needs all of them inactive.
// With three objects and one active, shown passes and hidden fails with "1 of the 3 objects named
// ...". A name that matches nothing fails both ways, so a misspelt name cannot pass as hidden.
std::string ExpectShown(const engine::World& world, const std::string& name, bool shown) {
    const std::vector<const engine::GameObject*> objects = ObjectsNamed(world, name);
    if (objects.empty()) return NoObject(name);
    size_t shownCount = 0;
    for (const engine::GameObject* object : objects)
        if (object->ActiveInHierarchy()) ++shownCount;
    if (shown && shownCount == 0) return Quoted(name) + " is hidden";
    if (!shown && shownCount > 0)
        return objects.size() == 1 ? Quoted(name) + " is shown"
                                   : std::to_string(shownCount) + " of the " + std::to_string(objects.size()) +
                                         " objects named " + Quoted(name) + " are shown";
    return "";
}

// The text on the first object of that name that has one, a shown object first.
std::string ExpectText(const engine::World& world, const std::string& name, const std::string& expected) {
    const std::vector<const engine::GameObject*> objects = ObjectsNamed(world, name);
    if (objects.empty()) return NoObject(name);
    const engine::Text* text = nullptr;
    // The first pass takes active objects only, the second takes the rest too. Once text is set,
    // the remaining turns of both passes are skipped, so the earliest match wins.
    for (const bool shownOnly : {true, false}) {
        for (const engine::GameObject* object : objects) {
            if (text || (shownOnly && !object->ActiveInHierarchy())) continue;
            const engine::Text* t = object->GetComponent<engine::Text>();
            if (t && !t->IsDestroyed()) text = t;
        }
    }
    if (!text) return Quoted(name) + " has no text";
    if (text->text == expected) return "";
    return Quoted(name) + " reads " + Quoted(text->text);
}

// A button a press would reach: shown, enabled and interactable (what covers it is the tap's test).
std::string ExpectClickable(const engine::World& world, const std::string& name, bool clickable) {
    // A missing button fails the unclickable check as well.
    const engine::Button* button = engine::FindButtonByNameOrCall(world, name);
    if (!button) return "no button named or calling " + Quoted(name);
    const bool is = button->IsActiveAndEnabled() && button->IsInteractable();
    if (is == clickable) return "";
    return Quoted(name) + (is ? " is clickable" : " is not clickable");
}

// A missing key fails even when the expected value is empty.
std::string ExpectStore(const engine::KeyValueStore& store, const std::string& key, const std::string& expected) {
    for (const auto& [k, value] : store.Entries()) {
        if (k != key) continue;
        return value == expected ? "" : Quoted(key) + " holds " + Quoted(value);
    }
    return Quoted(key) + " is not in the store";
}

std::string SetStore(engine::KeyValueStore& store, const std::string& key, const std::string& value) {
    const char* begin = value.data();
    const char* end = begin + value.size();
    int32_t whole = 0;
    float number = 0.0f;
    // The type stored follows from the text, and a number must use up all of it. "12" becomes an
    // int; "1.5" stops the int parse at the dot and becomes a float; "3000000000" overflows
    // int32_t and becomes a float too. "12abc", "+5", "nan" and empty text stay strings.
    if (auto [p, ec] = std::from_chars(begin, end, whole); !value.empty() && ec == std::errc() && p == end)
        store.SetInt(key, whole);
    else if (auto [q, ec2] = std::from_chars(begin, end, number);
             !value.empty() && ec2 == std::errc() && q == end && std::isfinite(number))
        store.SetFloat(key, number);
    else
        store.SetString(key, value);
    return store.Save() ? "" : "the store could not be saved (see the log)";
}

}  // namespace

// Keep these kinds in step with the switch in RunCheckStep: both have a default, so a kind added
// to only one still compiles.
bool IsCheckStep(ScriptStepKind kind) {
    switch (kind) {
        case ScriptStepKind::ExpectShown:
        case ScriptStepKind::ExpectHidden:
        case ScriptStepKind::ExpectText:
        case ScriptStepKind::ExpectStore:
        case ScriptStepKind::ExpectClickable:
        case ScriptStepKind::ExpectUnclickable:
        case ScriptStepKind::SetStore: return true;
        default: return false;
    }
}

std::string RunCheckStep(engine::World& world, engine::KeyValueStore& store, const ScriptStep& step) {
    switch (step.kind) {
        case ScriptStepKind::ExpectShown: return ExpectShown(world, step.name, true);
        case ScriptStepKind::ExpectHidden: return ExpectShown(world, step.name, false);
        case ScriptStepKind::ExpectText: return ExpectText(world, step.name, step.value);
        case ScriptStepKind::ExpectStore: return ExpectStore(store, step.name, step.value);
        case ScriptStepKind::ExpectClickable: return ExpectClickable(world, step.name, true);
        case ScriptStepKind::ExpectUnclickable: return ExpectClickable(world, step.name, false);
        case ScriptStepKind::SetStore: return SetStore(store, step.name, step.value);
        default: return "not a check step";
    }
}

// Newlines and tabs become visible escapes. Other characters, quotes and backslashes included,
// stay as they are, so the result is for reading and not for parsing back.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out + "'";
}

}  // namespace app
