#pragma once
// A linked GLSL program with its uniform locations looked up once.
#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;

    // Compiles "#version 330 core", the defines, then the parts of each stage in order, and
    // links. On failure logs the compiler's message (one line per stage) and stays invalid.
    bool Build(std::string_view name, const std::vector<const char*>& vertexParts,
               const std::vector<const char*>& fragmentParts, const std::string& defines = "");
    bool Valid() const { return id_ != 0; }
    GLuint Id() const { return id_; }
    void Use() const { glUseProgram(id_); }
    // −1 for a uniform the program lacks (GL ignores writes to −1). Cached; O(1) after the first.
    GLint Uniform(const char* name);
    // Binds the program's uniform block `block` (if it has one) to binding point `binding`.
    void BindBlock(const char* block, GLuint binding);
    // Points sampler uniform `name` at texture unit `unit`.
    void SetSampler(const char* name, int unit);

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine
