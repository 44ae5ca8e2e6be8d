#pragma once
// The ad service's object of the first scene: its ad units, banner placements and the
// ad-may-appear panel, which is a child of the service so that it lives as long as it does.
namespace engine {
class World;
}
namespace game {
class AdsManager;
}

namespace scenes {

game::AdsManager& BuildAdsService(engine::World& world);

}  // namespace scenes
