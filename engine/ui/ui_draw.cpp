/*
 * Converts a fan of local points into pixel vertices, indices and a draw command, extending the
 * previous command when the texture matches so that draw order is kept with fewer commands.
 */
#include "engine/ui/ui_draw.h"

namespace engine {

void AppendFan(DrawList2D& list, const Affine2D& toPixels, std::span<const UiMeshPoint> points, UiColor color,
               const std::shared_ptr<Texture>& texture) {
    if (points.size() < 3) return;
    const uint8_t r = ChannelByte(color.r), g = ChannelByte(color.g), b = ChannelByte(color.b),
                  a = ChannelByte(color.a);
    // Indices count from the start of the whole list, so base is read before pushing: four points
    // at base 8 give 8, 9, 10 and 8, 10, 11.
    const auto base = static_cast<uint32_t>(list.vertices.size());
    for (const UiMeshPoint& p : points) {
        const UiVec2 px = toPixels.Apply(p.local);
        list.vertices.push_back({px.x, px.y, p.uv.x, p.uv.y, r, g, b, a});
    }
    const auto first = static_cast<uint32_t>(list.indices.size());
    const auto count = static_cast<uint32_t>(points.size());
    for (uint32_t i = 1; i + 1 < count; ++i) list.indices.insert(list.indices.end(), {base, base + i, base + i + 1});
    const auto added = static_cast<uint32_t>(list.indices.size()) - first;
    // A command covers one contiguous index range, so it can grow only if it ends exactly where
    // the new indices begin.
    if (!list.commands.empty() && list.commands.back().texture == texture &&
        list.commands.back().firstIndex + list.commands.back().indexCount == first)
        list.commands.back().indexCount += added;
    else
        list.commands.push_back({texture, first, added});
}

}  // namespace engine
