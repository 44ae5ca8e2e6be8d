#pragma once
// Off-screen targets: the 3D pass's colour + depth at the quality's resolution (read by the
// scaling or the anti-aliasing into the window), and the sun's depth-only shadow map (compared in hardware: sampler2DShadow with bilinear filtering).
#include <epoxy/gl.h>

namespace engine {

class GlSceneTarget {
public:
    GlSceneTarget() = default;
    ~GlSceneTarget();
    GlSceneTarget(const GlSceneTarget&) = delete;
    GlSceneTarget& operator=(const GlSceneTarget&) = delete;

    // Makes the target `w`×`h` pixels (reallocating only on a change). Cost: an allocation.
    // The colour filters linearly and clamps at its edges.
    void Resize(int w, int h);
    GLuint Framebuffer() const { return fbo_; }
    GLuint ColourTexture() const { return colour_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Copies (scales) the colour into framebuffer 0 of `w`×`h` pixels, linear filtering.
    void BlitToWindow(int w, int h) const;

private:
    void Free();
    GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

class GlShadowMap {
public:
    GlShadowMap() = default;
    ~GlShadowMap();
    GlShadowMap(const GlShadowMap&) = delete;
    GlShadowMap& operator=(const GlShadowMap&) = delete;

    // Makes the map `size`² texels (0 frees it). Cost: an allocation on a change.
    void Resize(int size);
    int Size() const { return size_; }
    GLuint Framebuffer() const { return fbo_; }
    GLuint DepthTexture() const { return depth_; }

private:
    void Free();
    GLuint fbo_ = 0, depth_ = 0;
    int size_ = 0;
};

}  // namespace engine
