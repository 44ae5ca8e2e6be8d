#pragma once
// Which of the sun's shadow casters stand still, so that their depth can be drawn once into a
// kept map and only the others drawn each frame over a copy of it. A caster is still when its
// mesh (and that mesh's data) and its world matrix have not changed for kStillFrames frames.
// The kept map must be drawn again when a caster in it moves, changes its mesh, stops casting
// or leaves the scene (hidden, disabled, destroyed), when the terrains change, or when the
// caller says the kept map no longer serves (light or covered area changed). Casters that came
// to rest since are drawn as moving ones until the next redraw, which they then bring forward
// once the kept map is kPromoteAfterFrames old.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/render_math.h"

namespace engine {

class Mesh;
class MeshRenderer;
class TerrainRenderer;

class StaticShadowCasters {
public:
    static constexpr uint32_t kStillFrames = 60;
    static constexpr uint64_t kPromoteAfterFrames = 60;

    struct Split {
        bool redraw = false;                 // draw the kept map again this frame, from `kept`
        std::vector<MeshRenderer*> kept;     // filled only when redrawing
        std::vector<MeshRenderer*> moving;   // drawn each frame over the kept map
        int keptCount = 0;                   // casters the kept map holds (after a redraw: the new ones)
    };

    // Looks at every caster once (its world matrix: a few dozen flops, one hash lookup).
    // `keptUsable`: the kept map still covers this frame with this light. Cost O(casters).
    void Update(const std::vector<MeshRenderer*>& renderers, const std::vector<TerrainRenderer*>& terrains,
                bool keptUsable, Split& out);
    // Drops what was kept (shadows off or the cache turned off): the next Update redraws.
    void Forget();

private:
    struct Track {
        Mat4 model;
        const Mesh* mesh = nullptr;
        uint64_t meshRevision = 0;
        uint32_t stillFrames = 0;
        uint64_t seenFrame = 0;
        bool kept = false;
    };
    struct TerrainKey {
        const TerrainRenderer* terrain = nullptr;
        Mat4 model;
        uint64_t meshId = 0, meshRevision = 0;
        bool operator==(const TerrainKey& o) const;
    };

    std::unordered_map<const MeshRenderer*, Track> tracks_;
    std::vector<std::pair<MeshRenderer*, Track*>> seen_;
    std::vector<TerrainKey> terrainKeys_, terrainScratch_;
    uint64_t frame_ = 0, keptFrame_ = 0;
    int keptCount_ = 0;
    bool haveKept_ = false;
};

}  // namespace engine
