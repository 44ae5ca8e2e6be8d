/*
 * Turns a handler name and an argument string from a scene into a click callback on a button.
 * Three constant tables, one per handler signature, pair names with member function pointers of
 * the menu. BindMenuButton searches them in order (no argument, number, text), and the table
 * holding the name decides how the argument is treated. Numbers are parsed while binding, so a bad
 * one shows up then and not at the click.
 */
#include "game/menus/menu_buttons.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/menus/main_menu.h"

namespace game {
namespace {

using PlainHandler = void (MainMenu::*)();
using NumberHandler = void (MainMenu::*)(int32_t);
using TextHandler = void (MainMenu::*)(const std::string&);

struct Plain {
    std::string_view name;
    PlainHandler handler;
};
struct Number {
    std::string_view name;
    NumberHandler handler;
};
struct TextArg {
    std::string_view name;
    TextHandler handler;
};

// The search stops at the first match, so a name should stand in just one of the three tables; a
// second entry further on would never be reached. The handler's parameters pick the table: a
// pointer with another signature does not compile here.
constexpr Plain kPlain[] = {
    {"OnExitButtonClick", &MainMenu::OnExitButtonClick},
    {"MoreGames", &MainMenu::MoreGames},
    {"OnPrivacyClick", &MainMenu::OnPrivacyClick},
    {"RateUs", &MainMenu::RateUs},
    {"OnBusSelectionLeftArrowButtonClicked", &MainMenu::OnBusSelectionLeftArrowButtonClicked},
    {"OnBusSelectionRightArrowButtonClicked", &MainMenu::OnBusSelectionRightArrowButtonClicked},
    {"OnBuyBusButtonClicked", &MainMenu::OnBuyBusButtonClicked},
    {"OnTryBusWithVAButtonClicked", &MainMenu::OnTryBusWithVAButtonClicked},
    {"OnBusSelectionPlayClick", &MainMenu::OnBusSelectionPlayClick},
    {"OnMainMenuPlayClick", &MainMenu::OnMainMenuPlayClick},
    {"OnModesSelectionPlayClick", &MainMenu::OnModesSelectionPlayClick},
    {"OnLevelSelectionPlayButtonClick", &MainMenu::OnLevelSelectionPlayButtonClick},
    {"OnSettingsClick", &MainMenu::OnSettingsClick},
    {"SetTraffic", &MainMenu::SetTraffic},
    {"SetMiniMap", &MainMenu::SetMiniMap},
    {"SetArrow", &MainMenu::SetArrow},
    {"OnDailyRewardButtonClick", &MainMenu::OnDailyRewardButtonClick},
    {"OnFreeCoinsBtnClick", &MainMenu::OnFreeCoinsBtnClick},
    {"OnSkipRewardedInterBtnClick", &MainMenu::OnSkipRewardedInterBtnClick},
};

constexpr Number kNumber[] = {
    {"OnModesTypeClick", &MainMenu::OnModesTypeClick},
    {"OnGreenLevelButtonClick", &MainMenu::OnGreenLevelButtonClick},
    {"OnSnowLevelButtonClick", &MainMenu::OnSnowLevelButtonClick},
    {"OnCityLevelButtonClick", &MainMenu::OnCityLevelButtonClick},
    {"OnLockedGreenLevelClick", &MainMenu::OnLockedGreenLevelClick},
    {"OnLockedSnowLevelClick", &MainMenu::OnLockedSnowLevelClick},
    {"OnLockedCityLevelClick", &MainMenu::OnLockedCityLevelClick},
    {"SetSound", &MainMenu::SetSound},
    {"SetControl", &MainMenu::SetControl},
    {"SetControlSide", &MainMenu::SetControlSide},
    {"SetQuality", &MainMenu::SetQuality},
};

constexpr TextArg kText[] = {
    {"OnBackClick", &MainMenu::OnBackClick},
    {"OnExitYesNoButtonClick", &MainMenu::OnExitYesNoButtonClick},
    {"OnFreeCoinsYesNoBtnClick", &MainMenu::OnFreeCoinsYesNoBtnClick},
};

// Succeeds only if the whole text is one int32_t. "12" and "-1" pass; "12a" fails because parsing
// stops before the end, "+1" and " 1" because from_chars skips neither sign nor space, and
// 3000000000 because it overflows.
bool ParseNumber(const std::string& text, int32_t& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc{} && stop == end && !text.empty();
}

}  // namespace

bool BindMenuButton(engine::Button& button, MainMenu& menu, const std::string& handler, const std::string& argument) {
    engine::Ref<MainMenu> target = engine::RefTo(&menu);
    for (const Plain& entry : kPlain) {
        if (entry.name != handler) continue;
        const PlainHandler method = entry.handler;
        // The argument is stored with the entry but not checked, and the handler never receives
        // it.
        button.AddClick(handler, argument, [target, method] {
            if (MainMenu* m = target.Get()) (m->*method)();
        });
        return true;
    }
    for (const Number& entry : kNumber) {
        if (entry.name != handler) continue;
        int32_t value = 0;
        // Parsed before AddClick, so a failure leaves the button untouched. The default empty
        // argument fails here too.
        if (!ParseNumber(argument, value)) {
            engine::Log("main menu: handler '" + handler + "' needs a number, not '" + argument + "'");
            return false;
        }
        const NumberHandler method = entry.handler;
        button.AddClick(handler, argument, [target, method, value] {
            if (MainMenu* m = target.Get()) (m->*method)(value);
        });
        return true;
    }
    for (const TextArg& entry : kText) {
        if (entry.name != handler) continue;
        const TextHandler method = entry.handler;
        // The lambda keeps its own copy of the string, since the caller's may be gone by the time
        // of the click.
        button.AddClick(handler, argument, [target, method, argument] {
            if (MainMenu* m = target.Get()) (m->*method)(argument);
        });
        return true;
    }
    // Reached when no table has the name; the comparison is exact, including case.
    engine::Log("main menu: no handler '" + handler + "' to bind");
    return false;
}

}  // namespace game
