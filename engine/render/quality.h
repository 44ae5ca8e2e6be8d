#pragma once
// The three quality levels. Each one changes what a frame costs: the 3D pass's resolution,
// the sun's shadow map (size, filtering, distance covered), how far cameras draw and how soon
// round meshes switch to coarser versions of themselves, and whether edges are smoothed.
namespace engine {

struct QualitySettings {
    int level = 1;
    float resolutionScale = 1.0f;         // 3D pass size / window size (the 2D pass is always full size)
    int shadowMapSize = 1024;             // texels per side; 0: no shadows
    int shadowFilterTaps = 1;             // filtered shadow-map lookups per pixel (1, 4 or 9; 0 without shadows)
    float shadowDistanceScale = 0.6f;     // times the sun's shadowDistance: fewer casters nearer
    float drawDistanceMultiplier = 1.0f;  // times each camera's farClip
    float meshErrorPixels = 1.0f;         // how far a coarser version of a mesh may stray on screen
    bool antiAliasing = true;             // the 3D pass's edges smoothed after it is drawn (before the 2D pass)
};

inline constexpr int kLowestQuality = 0;
inline constexpr int kHighestQuality = 2;
inline constexpr int kDefaultQuality = 1;

// The settings of `level`, clamped to 0..2.
QualitySettings QualityForLevel(int level);

}  // namespace engine
