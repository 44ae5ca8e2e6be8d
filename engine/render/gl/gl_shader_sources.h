#pragma once
// GLSL 3.30 sources of the OpenGL backend. The lit and terrain programs are built once per
// shadow filter (the SHADOW_TAPS define: 0 none, 1, 4 or 9 lookups).
namespace engine::gl_shaders {

// Shared by the 3D programs: the per-camera block (binding 0) and the colour helpers.
extern const char* const kFrameBlock;
// Sun, ambient, shadows and fog for the lit and terrain fragments (after the frame block).
extern const char* const kLighting;
// Instanced meshes and the terrain (one vertex stage for both).
extern const char* const kMeshVertex;
extern const char* const kLitFragment;
extern const char* const kTerrainFragment;
// Depth only, for the sun's shadow map.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// A full-screen triangle at the far plane.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Camera-facing squares, one instance per particle.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
// One triangle covering the viewport (no inputs), for whole-target passes.
extern const char* const kFullScreenVertex;
// The edge smoothing of the 3D pass's colour (GlAntiAliasPass).
extern const char* const kAntiAliasFragment;
// The 2D pass, window pixels.
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace engine::gl_shaders
