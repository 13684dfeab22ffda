#include "d3d8_gl/program_cache.h"

#include "d3d8_gl/gl_debug.h"
#include "d3d8_gl/shader_gen.h"

#include <cstdio>
#include <string>
#include <vector>

namespace platform {
namespace d3d8_gl {

GLuint CompileShader(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(length > 1 ? length : 1);
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        std::fprintf(stderr, "d3d8: a shader does not compile: %s\n%s\n", log.data(),
                     source.c_str());
        CountProgramFailure();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

namespace {

GLuint Link(const FfpKey& key) {
    GLuint vertex = CompileShader(GL_VERTEX_SHADER, GenerateVertexShader(key));
    GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, GenerateFragmentShader(key));
    if (!vertex || !fragment) {
        if (vertex)
            glDeleteShader(vertex);
        if (fragment)
            glDeleteShader(fragment);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        std::fprintf(stderr, "d3d8: generated program does not link: %s\n", log);
        CountProgramFailure();
        glDeleteProgram(program);
        return 0;
    }
    GLuint block = glGetUniformBlockIndex(program, "Ffp");
    if (block != GL_INVALID_INDEX)
        glUniformBlockBinding(program, block, 0);
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program);
    for (int stage = 0; stage < 8; ++stage) {
        const std::string name = "uSampler" + std::to_string(stage);
        GLint location = glGetUniformLocation(program, name.c_str());
        if (location >= 0)
            glUniform1i(location, stage);
    }
    glUseProgram(static_cast<GLuint>(previous));
    return program;
}

} // namespace

ProgramCache::~ProgramCache() = default;

GLuint ProgramCache::Get(const FfpKey& key) {
    auto found = programs_.find(key);
    if (found != programs_.end())
        return found->second;
    GLuint program = Link(key);
    programs_.emplace(key, program);
    return program;
}

void ProgramCache::Clear() {
    for (auto& entry : programs_)
        if (entry.second)
            glDeleteProgram(entry.second);
    programs_.clear();
}

} // namespace d3d8_gl
} // namespace platform
