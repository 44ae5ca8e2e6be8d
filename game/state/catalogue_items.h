#pragma once
// Catalogue records of one level and one bus. The Name is also the prefix of the record's
// keys in the player's store ("Level3IsLocked", "Bus2IsLocked"), so names never change.
#include <cstdint>
#include <string>
#include <utility>

namespace game {

struct LevelItem {
    int32_t Id = 0;  // 1-based number within its mode
    std::string Name;
    bool IsLocked = false;
    bool IsCompleted = false;
    int32_t EarnedStars = 0;
    int32_t TimeSeconds = 0;  // nominal; the running time comes from the level in the play scene

    LevelItem() = default;
    LevelItem(int32_t id, std::string name, bool isLocked, int32_t earnedStars, int32_t timeSeconds)
        : Id(id), Name(std::move(name)), IsLocked(isLocked), EarnedStars(earnedStars), TimeSeconds(timeSeconds) {}
};

struct VehicleItem {
    int32_t Id = 0;  // 1-based; the play scene shows bus object Id - 1
    std::string Name;
    bool IsLocked = false;
    int32_t Price = 0;  // coins
    // Ratings 0..1 shown in the garage; the driving itself is tuned on the bus object.
    float Power = 0.0f;
    float Suspension = 0.0f;
    float Torque = 0.0f;
    float Brakes = 0.0f;

    VehicleItem() = default;
    VehicleItem(int32_t id, std::string name, bool isLocked, int32_t price, float power, float suspension,
                float torque, float brakes)
        : Id(id), Name(std::move(name)), IsLocked(isLocked), Price(price), Power(power),
          Suspension(suspension), Torque(torque), Brakes(brakes) {}
};

}  // namespace game
