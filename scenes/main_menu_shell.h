#pragma once
// The menu scene's own builders (main_menu_*.cpp): the stage, the home panel with the coins bar,
// the garage, the notifications, the menu's loading screen, the exit dialog and the keys. Each
// builds under `canvas`, assigns the menu's fields for what it builds and binds its buttons by
// handler name. Positions in reference canvas units.
#include <string>

namespace engine {
class Button;
class GameObject;
class World;
}  // namespace engine

namespace game {
class MainMenu;
}

namespace scenes::main_menu {

// The display names of the garage's buses, by catalogue index.
inline constexpr const char* kBusDisplayNames[] = {"CITY BUS", "MIDI BUS", "COACH", "DOUBLE DECKER"};

// Binds `button` to the menu's `handler` with `argument` (menu_buttons.h); a failure is logged.
void Bind(engine::Button& button, game::MainMenu& menu, const std::string& handler, const std::string& argument = "");

// Sky, sun, ground, a depot and trees, the camera, and the turning stand with the four buses
// (menu.Buses, in catalogue order, all hidden but the stored selection).
void BuildMenuStage(engine::World& world, game::MainMenu& menu);
// The home panel (menu.MainMenuPanel, shown) and the coins bar with menu.TotalCash.
void BuildHomePanel(engine::World& world, engine::GameObject& canvas, game::MainMenu& menu);
// The cross-promotion's icon and rectangle banners on the home panel (after BuildHomePanel).
void BuildHomePromotionBanners(engine::World& world, game::MainMenu& menu);
void BuildCoinsBar(engine::World& world, engine::GameObject& canvas, game::MainMenu& menu);
// The garage (menu.BusSelectionPanel, hidden): arrows, name plate, bars, price, buy and try, play.
void BuildGaragePanel(engine::World& world, engine::GameObject& canvas, game::MainMenu& menu);
// menu.PopupPanel with menu.NewBusUnlocked, menu.EarnedCoins, menu.NoAd, menu.NotEnoughCoins,
// menu.LevelLocked and menu.LinkNotOpened (all hidden).
void BuildNotifications(engine::World& world, engine::GameObject& canvas, game::MainMenu& menu);
// menu.LoadingPanel (hidden) with its counter and the moving bus picture.
void BuildMenuLoadingScreen(engine::World& world, engine::GameObject& canvas, game::MainMenu& menu);
// menu.ExitPanel (hidden) with its Yes button and label, and No.
void BuildExitDialog(engine::World& world, engine::GameObject& canvas, game::MainMenu& menu);
// Escape and Enter over the menu's panels, and the arrow keys in the garage. Call last.
void BindMenuKeys(engine::World& world, engine::GameObject& canvas, game::MainMenu& menu);
// A gold coin picture of `size` under `parent`, its middle `x` from the parent's left edge.
void Coin(engine::World& world, engine::GameObject& parent, float x, float size);

}  // namespace scenes::main_menu
