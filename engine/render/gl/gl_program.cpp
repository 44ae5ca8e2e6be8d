/*
 * Compiles and links GLSL programs and owns the resulting GL object. Build must succeed before
 * BindBlock or SetSampler has any effect, and both must be repeated after a rebuild because their
 * settings belong to the replaced object. Uniform keeps a name-to-location cache that is valid
 * only for the current program.
 */
#include "engine/render/gl/gl_program.h"

#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

// Works on its own copy and turns line breaks into spaces, so a compiler message of several lines
// stays one log entry.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

GLuint Compile(GLenum stage, std::string_view name, const std::vector<const char*>& parts, const std::string& defines) {
    // GLSL wants the version directive ahead of everything else. The extra line break ends the
    // defines, so the first part starts on a fresh line even if they lack one.
    std::vector<const char*> sources{"#version 330 core\n", defines.c_str(), "\n"};
    sources.insert(sources.end(), parts.begin(), parts.end());
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, static_cast<GLsizei>(sources.size()), sources.data(), nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log(std::string("gl: ") + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage of '" + std::string(name) +
            "' does not compile: " + OneLine(log));
        // Returning 0 marks failure, as GL never gives that name to a shader.
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

// Taking the id and leaving 0 behind keeps the moved-from object's destructor from deleting the
// program.
GlProgram::GlProgram(GlProgram&& other) noexcept : id_(std::exchange(other.id_, 0)), uniforms_(std::move(other.uniforms_)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
        uniforms_ = std::move(other.uniforms_);
    }
    return *this;
}

bool GlProgram::Build(std::string_view name, const std::vector<const char*>& vertexParts,
                      const std::vector<const char*>& fragmentParts, const std::string& defines) {
    // Both stages are compiled before either result is tested, so errors in both are logged in one
    // attempt.
    const GLuint vs = Compile(GL_VERTEX_SHADER, name, vertexParts, defines);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, name, fragmentParts, defines);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here and is freed along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log("gl: program '" + std::string(name) + "' does not link: " + OneLine(log));
        glDeleteProgram(program);
        return false;
    }
    // The old program is replaced only once the new one has linked, so a failed rebuild leaves the
    // previous one usable. Its locations mean nothing to the new program, hence the cleared cache.
    if (id_) glDeleteProgram(id_);
    id_ = program;
    uniforms_.clear();
    return true;
}

GLint GlProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const GLint location = id_ ? glGetUniformLocation(id_, name) : -1;
    // A location of -1 is cached too, so an absent uniform is not looked up again.
    uniforms_.emplace(name, location);
    return location;
}

void GlProgram::BindBlock(const char* block, GLuint binding) {
    if (!id_) return;
    const GLuint index = glGetUniformBlockIndex(id_, block);
    if (index != GL_INVALID_INDEX) glUniformBlockBinding(id_, index, binding);
}

// glUniform1i writes to the current program, so this one is made current and stays so afterwards.
void GlProgram::SetSampler(const char* name, int unit) {
    if (!id_) return;
    glUseProgram(id_);
    glUniform1i(Uniform(name), unit);
}

}  // namespace engine
