/*
 * Holds the GLSL text of the render passes as string constants, to be joined into programs
 * elsewhere. The pieces depend on order: kLighting uses the block and helpers of kFrameBlock, and
 * the lit and terrain fragments call Shade from kLighting. None has a #version line, and FOG_MODE,
 * SHADOW_TAPS, LAYERS, SKY_TEXTURE, PICTURES and SCALED are set by whoever compiles them. Scene
 * colours are squared to linear, lit and fogged, then square-rooted again, so the target holds
 * display values, which the edge smoothing counts on.
 */
#include "engine/render/gl/gl_shader_sources.h"

namespace engine::gl_shaders {

// Under std140 this block is three 64-byte matrices and ten vec4s, 352 bytes, and the CPU's
// FrameBlock must match it in order and size. FogAmount returns the fog's share for a distance in
// metres. Linear fog from 50 to 250 gives 0.25 at 100; a density of 0.01 at 50 gives 0.39 in mode
// 2 and 0.22 in mode 3. The 1e-3 avoids a division by zero when start equals end. With FOG_MODE
// defined the choice is compiled in; without it, it is read from uFogColor.w for each call.
const char* const kFrameBlock = R"(
layout(std140) uniform Frame {
    mat4 uViewProj;
    mat4 uShadowViewProj;
    mat4 uInvViewProj;
    vec4 uEye;           // xyz eye, w: 1 / shadow map size
    vec4 uSunDir;        // xyz direction the light travels, w: shadow strength
    vec4 uSunColor;      // rgb linear colour × intensity, w: sun disc size
    vec4 uAmbient;       // rgb linear
    vec4 uFogColor;      // rgb linear, w: mode (0 off, 1 linear, 2 exp, 3 exp²)
    vec4 uFogParams;     // density, start, end, -
    vec4 uCameraRight;   // xyz
    vec4 uCameraUp;      // xyz
    vec4 uShadowParams;  // x: on (0/1), y: normal offset (m), z: depth bias, w: shadow distance (m)
    vec4 uViewport;      // x, y, w, h of the camera's viewport in the target, pixels
};
vec3 ToLinear(vec3 c) { return c * c; }
vec3 ToDisplay(vec3 c) { return sqrt(max(c, vec3(0.0))); }
float FogAmount(float d) {
#ifdef FOG_MODE
#if FOG_MODE == 1
    return clamp((d - uFogParams.y) / max(uFogParams.z - uFogParams.y, 1e-3), 0.0, 1.0);
#elif FOG_MODE == 2
    return 1.0 - exp(-uFogParams.x * d);
#elif FOG_MODE == 3
    float k = uFogParams.x * d;
    return 1.0 - exp(-k * k);
#else
    return 0.0;
#endif
#else
    int mode = int(uFogColor.w + 0.5);
    if (mode == 1) return clamp((d - uFogParams.y) / max(uFogParams.z - uFogParams.y, 1e-3), 0.0, 1.0);
    if (mode == 2) return 1.0 - exp(-uFogParams.x * d);
    if (mode == 3) { float k = uFogParams.x * d; return 1.0 - exp(-k * k); }
    return 0.0;
#endif
}
)";

// Locations 4 to 7 are the model matrix's columns. aNormalScale corrects normals for uneven
// scaling before the matrix applies it: where an axis is scaled by s, a factor of 1/s² leaves the
// 1/s a normal needs, so s = 2 takes 0.25 and ends at 0.5. The result is not unit length, and the
// fragment shaders normalise it. The vertex colour travels on as vWeights, which the terrain
// shader reads as layer weights.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aNormalScale;
layout(location = 9) in vec4 aTint;  // the material's colour
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vWeights;
out vec4 vTint;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(model) * (aNormal * aNormalScale.xyz);
    vUv = aUv;
    vWeights = aColor;
    vTint = aTint;
    gl_Position = uViewProj * world;
}
)";

// SunVisibility returns 1 for lit and 0 for shaded. It never divides by p.w, so the shadow
// projection must be orthographic. SHADOW_TAPS of 0, 1 and 4 have their own paths; any other value
// takes nine. With a shadow distance of 100 m the fade starts at 80, is half at 90 and complete at
// 100. In Shade, a fully shaded point at strength 0.7 keeps 0.3 of the sun, and ambient light is
// not shadowed: it runs from 0.6 for faces pointing down to 1.0 for faces pointing up.
const char* const kLighting = R"(
uniform sampler2DShadow uShadowMap;
uniform float uReceiveShadows;
float SunVisibility(vec3 world, vec3 n, float eyeDistance) {
#if SHADOW_TAPS == 0
    return 1.0;
#else
    if (uShadowParams.x < 0.5 || uReceiveShadows < 0.5) return 1.0;
    vec4 p = uShadowViewProj * vec4(world + n * uShadowParams.y, 1.0);
    vec3 s = p.xyz * 0.5 + 0.5;
    if (s.z >= 1.0) return 1.0;
    s.z -= uShadowParams.z;
    float texel = uEye.w;
    float lit = 0.0;
#if SHADOW_TAPS == 1
    lit = texture(uShadowMap, s);
#elif SHADOW_TAPS == 4
    lit += texture(uShadowMap, s + vec3(-0.5, -0.5, 0.0) * texel);
    lit += texture(uShadowMap, s + vec3( 0.5, -0.5, 0.0) * texel);
    lit += texture(uShadowMap, s + vec3(-0.5,  0.5, 0.0) * texel);
    lit += texture(uShadowMap, s + vec3( 0.5,  0.5, 0.0) * texel);
    lit *= 0.25;
#else
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) lit += texture(uShadowMap, s + vec3(float(x), float(y), 0.0) * texel);
    lit /= 9.0;
#endif
    // Fade out towards the edge of the covered distance instead of stopping at a line.
    float fade = clamp((eyeDistance - 0.8 * uShadowParams.w) / (0.2 * uShadowParams.w), 0.0, 1.0);
    return mix(lit, 1.0, fade);
#endif
}
vec3 Shade(vec3 albedo, vec3 world, vec3 n, float specular, float shininess) {
    vec3 toEye = uEye.xyz - world;
    float eyeDistance = length(toEye);
    vec3 v = toEye / max(eyeDistance, 1e-4);
    vec3 l = -uSunDir.xyz;
    float ndl = max(dot(n, l), 0.0);
    float visible = SunVisibility(world, n, eyeDistance);
    float shadow = mix(1.0, visible, uSunDir.w);
    // Sky light from above, a little bounce from the ground below.
    vec3 ambient = uAmbient.rgb * (0.8 + 0.2 * n.y);
    vec3 h = normalize(l + v);
    float highlight = ndl > 0.0 ? pow(max(dot(n, h), 0.0), shininess) * specular : 0.0;
    vec3 lit = albedo * (ambient + uSunColor.rgb * ndl * shadow) + uSunColor.rgb * highlight * shadow;
    return mix(lit, uFogColor.rgb, FogAmount(eyeDistance));
}
)";

// Unlit surfaces leave early with the texture's display colour as it is, without light, shadow or
// fog. The normal is flipped on back faces, so that a surface drawn from both sides is lit on the
// side being seen. Alpha skips the linear conversion and passes straight to blending.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vWeights;
in vec4 vTint;
uniform sampler2D uMainTex;
uniform vec2 uTiling;
uniform vec2 uSpecular;  // strength, shininess
uniform float uUnlit;
out vec4 fragColor;
void main() {
    // Mesh uvs have v = 0 at the bottom of the picture; textures keep their top row at v = 0.
    vec4 tex = texture(uMainTex, vec2(vUv.x, 1.0 - vUv.y) * uTiling);
    vec4 base = vTint * tex;
    if (uUnlit > 0.5) { fragColor = base; return; }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 c = Shade(ToLinear(base.rgb), vWorld, n, uSpecular.x, uSpecular.y);
    fragColor = vec4(ToDisplay(c), base.a);
}
)";

// Layers are placed by world x and z, not by uv, so the pattern runs on across neighbouring
// terrains; height plays no part, so it stretches on steep slopes. A scale of 0.25 repeats a layer
// every 4 m. The weights are not normalised here: a sum below 1 darkens the ground. The 0.003 cut
// lies just under 1/255, so the smallest non-zero 8-bit weight would still count. Highlights are
// the same for all layers.
const char* const kTerrainFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vWeights;
uniform sampler2D uLayer0;
uniform sampler2D uLayer1;
uniform sampler2D uLayer2;
uniform sampler2D uLayer3;
uniform vec4 uLayerScale;  // 1 / tile size per layer, per metre
uniform vec4 uTint0;
uniform vec4 uTint1;
uniform vec4 uTint2;
uniform vec4 uTint3;
out vec4 fragColor;
void main() {
    vec2 p = vWorld.xz;
    vec4 w = vWeights;
    vec3 albedo = vec3(0.0);
    // LAYERS: a bit for each layer the surface shows anywhere; only those are read (a software
    // rasteriser reads both sides of a branch).
#if (LAYERS & 1) != 0
    if (w.x > 0.003) albedo += w.x * ToLinear(texture(uLayer0, p * uLayerScale.x).rgb * uTint0.rgb);
#endif
#if (LAYERS & 2) != 0
    if (w.y > 0.003) albedo += w.y * ToLinear(texture(uLayer1, p * uLayerScale.y).rgb * uTint1.rgb);
#endif
#if (LAYERS & 4) != 0
    if (w.z > 0.003) albedo += w.z * ToLinear(texture(uLayer2, p * uLayerScale.z).rgb * uTint2.rgb);
#endif
#if (LAYERS & 8) != 0
    if (w.w > 0.003) albedo += w.w * ToLinear(texture(uLayer3, p * uLayerScale.w).rgb * uTint3.rgb);
#endif
    vec3 n = normalize(vNormal);
    fragColor = vec4(ToDisplay(Shade(albedo, vWorld, n, 0.04, 16.0)), 1.0);
}
)";

// Uses the same locations for the position and model columns as kMeshVertex, so one instance
// layout can serve both. The matrix comes from the Frame block, which must hold this frame's
// shadow view before the draw.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = uShadowViewProj * (model * vec4(aPosition, 1.0));
}
)";

// Depth is written without any output from here, and the shadow framebuffer has no colour to
// write. Since no texture is read, a caster with see-through parts in its picture still casts the
// shadow of its full shape.
const char* const kShadowFragment = R"(
void main() {}
)";

// Needs no vertex buffer: indices 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), which
// contain the whole viewport. With z equal to w the depth is exactly 1, the value the buffer is
// cleared to, so a depth test here has to accept equal values.
const char* const kSkyVertex = R"(
void main() {
    // One triangle covering the viewport, at the far plane.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel is unprojected to the far plane to get its view direction, relative to this camera's
// viewport. Adding 0.06 keeps the cloud lookup finite at the horizon: the divisor never falls
// below it. A cover of 0.5 turns cloud noise from 0.5 to 0.725 into a soft edge; at cover 0 both
// limits meet, so the step term removes the clouds. The haze is full at the horizon and falls
// fast: at dir.y = 0.5 it is 0.5^4, about 0.06.
const char* const kSkyFragment = R"(
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform vec4 uBottom;
uniform sampler2D uSkyTex;
uniform sampler2D uClouds;
uniform vec4 uCloudColor;  // rgb, a: cover 0..1
uniform float uCloudScale; // repeats per unit of (x, z) / height on the layer
uniform float uHorizonFog; // the fog's share at the horizon (the same for every pixel)
out vec4 fragColor;
void main() {
    vec2 ndc = (gl_FragCoord.xy - uViewport.xy) / uViewport.zw * 2.0 - 1.0;
    vec4 farPoint = uInvViewProj * vec4(ndc, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - uEye.xyz);
    // SKY_TEXTURE: a picture wrapped around the horizon, else the gradient (a variant each, as
    // a software rasteriser would work out both sides of a branch).
#if SKY_TEXTURE
    float u = atan(dir.x, dir.z) / 6.2831853 + 0.5;
    float v = acos(clamp(dir.y, -1.0, 1.0)) / 3.14159265;
    vec3 c = ToLinear(texture(uSkyTex, vec2(u, v)).rgb);
#else
    // One pow for both halves (a software rasteriser would work out both sides of a choice).
    bool above = dir.y >= 0.0;
    vec3 c = mix(ToLinear(uHorizon.rgb), ToLinear(above ? uTop.rgb : uBottom.rgb), pow(abs(dir.y), above ? 0.55 : 0.4));
#endif
    // Clouds on a flat layer overhead, thinning out towards the horizon, where the haze takes over.
    float up = max(dir.y, 0.0);
    vec2 cloudUv = dir.xz / (up + 0.06) * uCloudScale;
    vec2 cloudTex = texture(uClouds, cloudUv).rg;
    float cover = uCloudColor.a;
    float cloud = smoothstep(1.0 - cover, 1.0 - cover * 0.55, cloudTex.r) * smoothstep(0.0, 0.18, up) * step(0.001, cover);
    vec3 cloudLit = ToLinear(uCloudColor.rgb) * mix(0.72, 1.0, cloudTex.g);
    c = mix(c, cloudLit, cloud * 0.92);
    // The sun: a bright disc with a soft glow around it, dimmed behind the clouds.
    float sunSize = uSunColor.w;
    if (sunSize > 0.0) {
        float cosAngle = dot(dir, -uSunDir.xyz);
        float disc = smoothstep(1.0 - 0.00012 * sunSize, 1.0 - 0.00006 * sunSize, cosAngle);
        float toward = max(cosAngle, 0.0);
        float toward4 = toward * toward;
        toward4 *= toward4;
        float glow = pow(toward, 180.0 / sunSize) * 0.35 + toward4 * toward4 * toward4 * 0.08;  // the wide glow: toward^12
        c += uSunColor.rgb * (disc * 4.0 * (1.0 - cloud * 0.85) + glow);
    }
    // Fog thickens the sky towards the horizon so the ground meets it without a seam.
    float haze = (1.0 - abs(dir.y));
    haze = haze * haze * haze * haze;
    c = mix(c, uFogColor.rgb, uHorizonFog * haze);
    fragColor = vec4(ToDisplay(c), 1.0);
}
)";

// Builds a square facing the camera from the vertex index alone: 0 to 3 give the corners (0,0),
// (1,0), (0,1) and (1,1), the order of a triangle strip. Corners are centred before scaling, so a
// size of 2 reaches 1 m to each side of the centre. v is flipped because textures keep their top
// row at v = 0.
const char* const kParticleVertex = R"(
layout(location = 0) in vec4 aCentreSize;  // world xyz, size (m)
layout(location = 1) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
out float vEyeDistance;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vUv = vec2(corner.x, 1.0 - corner.y);
    vec2 offset = (corner - 0.5) * aCentreSize.w;
    vec3 world = aCentreSize.xyz + uCameraRight.xyz * offset.x + uCameraUp.xyz * offset.y;
    vColor = aColor;
    vEyeDistance = length(world - uEye.xyz);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Particles have no normal, so they take the ambient light plus 0.6 of the sun, without shadows.
// The cap stops a strong sun from washing them out: ambient 0.3 with sun 2 would give 1.5 and is
// held at 1.25. Fog changes the colour but not the alpha.
const char* const kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vEyeDistance;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv) * vColor;
    vec3 light = min(uAmbient.rgb + uSunColor.rgb * 0.6, vec3(1.25));
    vec3 c = mix(ToLinear(t.rgb) * light, uFogColor.rgb, FogAmount(vEyeDistance));
    fragColor = vec4(ToDisplay(c), t.a);
}
)";

// Positions are pixels from the top left with y downwards, so y is flipped: on a 1920x1080 screen
// (0,0) becomes (-1,1) and (960,540) becomes (0,0). The slot arrives as a float and is rounded
// with floor, which also handles -1. Being flat, it comes from one vertex of each triangle, so all
// three should carry the same slot.
const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSlot;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out int vSlot;
void main() {
    vUv = aUv;
    vColor = aColor;
    vSlot = int(floor(aSlot + 0.5));
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Up to GlOverlayPass::kTexturesPerDraw (at most eight) pictures per draw call, picked per
// vertex (slot −1: plain colour). PICTURES is how many the draw uses: only those are read, as a
// software rasteriser reads every branch.
const char* const kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in int vSlot;
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform sampler2D uTex2;
uniform sampler2D uTex3;
uniform sampler2D uTex4;
uniform sampler2D uTex5;
uniform sampler2D uTex6;
uniform sampler2D uTex7;
out vec4 fragColor;
void main() {
    vec4 t = vec4(1.0);
#if PICTURES > 0
    if (vSlot == 0) t = texture(uTex0, vUv);
#endif
#if PICTURES > 1
    if (vSlot == 1) t = texture(uTex1, vUv);
#endif
#if PICTURES > 2
    if (vSlot == 2) t = texture(uTex2, vUv);
#endif
#if PICTURES > 3
    if (vSlot == 3) t = texture(uTex3, vUv);
#endif
#if PICTURES > 4
    if (vSlot == 4) t = texture(uTex4, vUv);
#endif
#if PICTURES > 5
    if (vSlot == 5) t = texture(uTex5, vUv);
#endif
#if PICTURES > 6
    if (vSlot == 6) t = texture(uTex6, vUv);
#endif
#if PICTURES > 7
    if (vSlot == 7) t = texture(uTex7, vUv);
#endif
    fragColor = t * vColor;
}
)";

// The same oversized triangle as the sky's, but at z = 0, which is depth 0.5 and not the far
// plane. One triangle also avoids the diagonal seam of two, along which pixels are shaded twice.
const char* const kFullScreenVertex = R"(
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const kAntiAliasFragment = R"(
uniform sampler2D uScene;
uniform vec2 uSourceTexel;  // 1 / the scene target's size
uniform vec2 uTargetSize;   // the viewport drawn, pixels
uniform ivec2 uLastTexel;   // the scene target's size - 1
out vec4 fragColor;
// The target holds display (gamma) values, which is where contrast is judged.
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
const float kEdgeThreshold = 0.125;     // contrast, relative to the brightest neighbour, that is an edge
const float kEdgeThresholdMin = 0.0312; // and at least this much (dark areas keep their noise)
const float kReduceMul = 1.0 / 8.0;
const float kReduceMin = 1.0 / 128.0;
const float kSpanMax = 8.0;             // texels along the edge at most
void main() {
    vec2 uv = gl_FragCoord.xy / uTargetSize;
#if SCALED
    vec3 rgbM = texture(uScene, uv).rgb;
    vec3 rgbNW = textureOffset(uScene, uv, ivec2(-1, -1)).rgb;
    vec3 rgbNE = textureOffset(uScene, uv, ivec2(1, -1)).rgb;
    vec3 rgbSW = textureOffset(uScene, uv, ivec2(-1, 1)).rgb;
    vec3 rgbSE = textureOffset(uScene, uv, ivec2(1, 1)).rgb;
#else
    // Pixel for pixel: unfiltered reads, which a software rasteriser does much faster.
    ivec2 px = ivec2(gl_FragCoord.xy);
    vec3 rgbM = texelFetch(uScene, px, 0).rgb;
    vec3 rgbNW = texelFetch(uScene, clamp(px + ivec2(-1, -1), ivec2(0), uLastTexel), 0).rgb;
    vec3 rgbNE = texelFetch(uScene, clamp(px + ivec2(1, -1), ivec2(0), uLastTexel), 0).rgb;
    vec3 rgbSW = texelFetch(uScene, clamp(px + ivec2(-1, 1), ivec2(0), uLastTexel), 0).rgb;
    vec3 rgbSE = texelFetch(uScene, clamp(px + ivec2(1, 1), ivec2(0), uLastTexel), 0).rgb;
#endif
    // "North" is y - 1 here (one row down in GL's texture space): the edge's direction below
    // is worked out with these names.
    float lumaM = Luma(rgbM);
    float lumaNW = Luma(rgbNW), lumaNE = Luma(rgbNE), lumaSW = Luma(rgbSW), lumaSE = Luma(rgbSE);
    float lumaMin = min(lumaM, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
    float lumaMax = max(lumaM, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));
    if (lumaMax - lumaMin < max(kEdgeThresholdMin, lumaMax * kEdgeThreshold)) {
        fragColor = vec4(rgbM, 1.0);  // flat: exactly as drawn
        return;
    }
    // Across the luma gradient is along the edge: blend the pixels that lie that way.
    vec2 dir = vec2(-((lumaNW + lumaNE) - (lumaSW + lumaSE)), (lumaNW + lumaSW) - (lumaNE + lumaSE));
    float reduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * (0.25 * kReduceMul), kReduceMin);
    float rcpDirMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * rcpDirMin, vec2(-kSpanMax), vec2(kSpanMax)) * uSourceTexel;
    // Two taps a sixth of the step to either side (FXAA's narrow blend; its wider one, two taps
    // more, cost a sixth of the frame's work on a software rasteriser for little to see).
    fragColor = vec4(0.5 * (texture(uScene, uv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uScene, uv + dir * (2.0 / 3.0 - 0.5)).rgb), 1.0);
}
)";

}  // namespace engine::gl_shaders
