#pragma once
// Key texts shared by every part of the game that reads or writes the player's store.
#include <cstdint>

namespace game {

namespace GameUtils {

inline constexpr const char* CONTROL_TYPE = "ControlType";
inline constexpr const char* CONTROL_SIDE = "ControlSide";
inline constexpr const char* TAG_GRAPHICS = "Graphics";
inline constexpr const char* TAG_TRAFFIC = "Traffic";
inline constexpr const char* TAG_MAP = "MiniMap";
inline constexpr const char* TAG_ARROW = "Arrow";
inline constexpr const char* TAG_IS_COMPLETED = "IsCompleted";
inline constexpr const char* GAME_SOUND = "GameSound";
inline constexpr const char* TAG_CURRENCY = "Curreny";  // spelt so in every player's saved store
inline constexpr const char* SELECTED_TRUCK = "SelectedTruck";
inline constexpr const char* TAG_IS_LOCKED = "IsLocked";
inline constexpr int32_t START_CURRENCY = 100;  // coins

// Keys without a named constant of their own, with the values they hold.
inline constexpr const char* CAMERA_FAR = "CameraFar";
inline constexpr const char* PRIVACY_ACCEPTED = "IsPrivacyPolicyAccepted";  // "Yes" / "No"
inline constexpr const char* LAST_REWARD = "LastReward";
inline constexpr const char* LAST_REWARD_TIME = "LastRewardTime";
inline constexpr const char* DEBUG_TIME = "DebugTime";

// Defaults of the settings when their key is absent.
inline constexpr int32_t DEFAULT_CONTROL_TYPE = 1;  // 0 touch buttons, 1 steering wheel, 2 tilt
inline constexpr int32_t DEFAULT_CONTROL_SIDE = 0;
inline constexpr int32_t DEFAULT_GRAPHICS = 1;  // 0 low, 1 medium, 2 high
inline constexpr int32_t DEFAULT_TRAFFIC = 1;
inline constexpr int32_t DEFAULT_MINIMAP = 0;
inline constexpr int32_t DEFAULT_ARROW = 0;
inline constexpr int32_t DEFAULT_CAMERA_FAR = 250;  // scene units
inline constexpr int32_t DEFAULT_GAME_SOUND = 1;
inline constexpr int32_t DEFAULT_LOCK = 1;  // a level or bus key that is absent reads locked

}  // namespace GameUtils

}  // namespace game
