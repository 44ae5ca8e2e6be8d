#pragma once
// Pictures of the first scene, drawn in code: the bus that crosses the loading bar.
#include <memory>

namespace engine {
class Texture;
}

namespace scenes {

// A yellow city bus seen from the side, facing right, on a clear background; 2:1 (256×128),
// drawn once and shared.
std::shared_ptr<engine::Texture> LoadingBusPicture();

}  // namespace scenes
