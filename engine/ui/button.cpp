/*
 * Keeps click, press and release handlers in the order they were added and runs them on pointer
 * events or a direct call to Click. Press and release handlers run with no state check here, while
 * clicks pass the test in Click, which OnPointerUp also goes through. A handler added during a run
 * first takes part in the next one.
 */
#include "engine/ui/button.h"

#include <utility>

namespace engine {
namespace {

// Handlers may add or remove handlers, or hide the button, while they run: run a copy.
void RunAll(std::vector<std::function<void()>> actions) {
    for (auto& action : actions)
        if (action) action();
}

}  // namespace

void Button::AddClick(std::function<void()> action) { AddClick("", "", std::move(action)); }

void Button::AddClick(std::string handler, std::string argument, std::function<void()> action) {
    clicks_.push_back({std::move(handler), std::move(argument), std::move(action)});
}

void Button::AddPress(std::function<void()> action) { presses_.push_back(std::move(action)); }

void Button::AddRelease(std::function<void()> action) { releases_.push_back(std::move(action)); }

void Button::ClearHandlers() {
    clicks_.clear();
    presses_.clear();
    releases_.clear();
}

bool Button::HasClickHandler(std::string_view handler, std::string_view argument) const {
    for (const ClickEntry& entry : clicks_)
        if (entry.handler == handler && entry.argument == argument) return true;
    return false;
}

bool Button::Click() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return false;
    std::vector<std::function<void()>> actions;
    actions.reserve(clicks_.size());
    for (const ClickEntry& entry : clicks_) actions.push_back(entry.action);
    RunAll(std::move(actions));
    return true;
}

void Button::OnPointerDown(const UiPointerEvent&) { RunAll(presses_); }

void Button::OnPointerUp(const UiPointerEvent&, bool releasedOverThis) {
    // Release handlers run first and Click tests the state afterwards, so a release handler that
    // hides or disables the button also cancels the click.
    RunAll(releases_);
    if (releasedOverThis) Click();
}

}  // namespace engine
