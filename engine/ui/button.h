#pragma once
// A push button: press and release handlers for held controls (pedals), click handlers for taps.
// A click is a press and a release over the same button while it is interactable. Click entries
// may carry a handler name and a bound argument, as scene scripts set them up, so that scripted
// play can find a button by what it does (see ui_find.h).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/selectable.h"

namespace engine {

// One click handler: what a scene script calls it and with which argument, and what it does.
struct ClickEntry {
    std::string handler;   // e.g. "OnModesTypeClick"; empty for an unnamed handler
    std::string argument;  // e.g. "0"; empty when the handler takes none
    std::function<void()> action;
};

class Button : public Selectable {
public:
    // Adds a click handler, unnamed or with a handler name and bound argument.
    void AddClick(std::function<void()> action);
    void AddClick(std::string handler, std::string argument, std::function<void()> action);
    // Adds a handler for a pointer pressing it / for that pointer letting go (over it or not).
    void AddPress(std::function<void()> action);
    void AddRelease(std::function<void()> action);
    // Removes every handler.
    void ClearHandlers();

    // Its click handlers in the order they were added.
    const std::vector<ClickEntry>& ClickEntries() const { return clicks_; }
    // True when some click entry has this handler name and argument.
    bool HasClickHandler(std::string_view handler, std::string_view argument) const;

    // Runs the click handlers as a finished tap would; false (and nothing runs) while it is hidden,
    // disabled or not interactable.
    bool Click();

protected:
    void OnPointerDown(const UiPointerEvent& event) override;
    void OnPointerUp(const UiPointerEvent& event, bool releasedOverThis) override;

private:
    std::vector<ClickEntry> clicks_;
    std::vector<std::function<void()>> presses_;
    std::vector<std::function<void()>> releases_;
};

}  // namespace engine
