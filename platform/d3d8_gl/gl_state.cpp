#include "d3d8_gl/gl_state.h"

#include "d3d8_gl/gl_profile.h"

namespace platform {
namespace d3d8_gl {

GlState::GlState() {
    for (int unit = 0; unit < kUnits; ++unit) {
        textures_[unit] = 0xFFFFFFFFu;
        samplers_[unit] = 0xFFFFFFFFu;
    }
}

void GlState::Reset() {
    *this = GlState();
}

GlState::Tri* GlState::Flag(GLenum capability) {
    switch (capability) {
    case GL_BLEND:
        return &blend_;
    case GL_DEPTH_TEST:
        return &depthTest_;
    case GL_CULL_FACE:
        return &cull_;
    case GL_SCISSOR_TEST:
        return &scissor_;
    case GL_MULTISAMPLE:
        return &multisample_;
    default:
        return nullptr;
    }
}

void GlState::Enable(GLenum capability, bool on) {
    Tri* flag = Flag(capability);
    const Tri wanted = on ? kOn : kOff;
    if (flag && *flag == wanted)
        return;
    if (flag)
        *flag = wanted;
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

void GlState::BlendFunc(GLenum source, GLenum destination) {
    if (source == blendSource_ && destination == blendDestination_)
        return;
    blendSource_ = source;
    blendDestination_ = destination;
    glBlendFunc(source, destination);
}

void GlState::BlendEquation(GLenum equation) {
    if (equation == blendEquation_)
        return;
    blendEquation_ = equation;
    glBlendEquation(equation);
}

void GlState::DepthFunc(GLenum function) {
    if (function == depthFunc_)
        return;
    depthFunc_ = function;
    glDepthFunc(function);
}

void GlState::DepthMask(bool write) {
    if (depthMask_ == (write ? 1 : 0))
        return;
    depthMask_ = write ? 1 : 0;
    glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void GlState::ColorMask(GLuint mask) {
    mask &= 0xF;
    if (mask == colorMask_)
        return;
    colorMask_ = mask;
    glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
}

void GlState::CullFace(bool enabled, GLenum frontFace) {
    Enable(GL_CULL_FACE, enabled);
    if (enabled && frontFace != frontFace_) {
        frontFace_ = frontFace;
        glFrontFace(frontFace);
    }
}

void GlState::PolygonMode(GLenum mode) {
    if (mode == polygonMode_)
        return;
    polygonMode_ = mode;
    glPolygonMode(GL_FRONT_AND_BACK, mode);
}

void GlState::Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (viewport_[0] == x && viewport_[1] == y && viewport_[2] == width && viewport_[3] == height)
        return;
    viewport_[0] = x;
    viewport_[1] = y;
    viewport_[2] = width;
    viewport_[3] = height;
    glViewport(x, y, width, height);
}

void GlState::DepthRange(float nearZ, float farZ) {
    if (depthRange_[0] == nearZ && depthRange_[1] == farZ)
        return;
    depthRange_[0] = nearZ;
    depthRange_[1] = farZ;
    if (ActiveGlProfile().core)
        glDepthRange(nearZ, farZ);
    else
        glDepthRangef(nearZ, farZ);
}

void GlState::Scissor(bool enabled, GLint x, GLint y, GLsizei width, GLsizei height) {
    Enable(GL_SCISSOR_TEST, enabled);
    if (!enabled)
        return;
    if (scissorBox_[0] == x && scissorBox_[1] == y && scissorBox_[2] == width &&
        scissorBox_[3] == height)
        return;
    scissorBox_[0] = x;
    scissorBox_[1] = y;
    scissorBox_[2] = width;
    scissorBox_[3] = height;
    glScissor(x, y, width, height);
}

void GlState::UseProgram(GLuint program) {
    if (program == program_)
        return;
    program_ = program;
    glUseProgram(program);
}

void GlState::BindVertexArray(GLuint vertexArray) {
    if (vertexArray == vertexArray_)
        return;
    vertexArray_ = vertexArray;
    elementBuffer_ = 0xFFFFFFFFu; // element binding belongs to the vertex array
    glBindVertexArray(vertexArray);
}

void GlState::BindArrayBuffer(GLuint buffer) {
    if (buffer == arrayBuffer_)
        return;
    arrayBuffer_ = buffer;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void GlState::BindElementBuffer(GLuint buffer) {
    if (buffer == elementBuffer_)
        return;
    elementBuffer_ = buffer;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

void GlState::ActiveTexture(int unit) {
    if (unit == activeUnit_)
        return;
    activeUnit_ = unit;
    glActiveTexture(GL_TEXTURE0 + unit);
}

void GlState::BindTexture(int unit, GLuint texture) {
    if (textures_[unit] == texture)
        return;
    ActiveTexture(unit);
    textures_[unit] = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GlState::TrackTexture(GLuint texture) {
    if (texture >= baseLevels_.size())
        baseLevels_.resize(texture + 1, 0);
    baseLevels_[texture] = 0;
}

void GlState::TextureBaseLevel(int unit, GLuint texture, GLuint level) {
    if (texture >= baseLevels_.size() || baseLevels_[texture] == level)
        return;
    baseLevels_[texture] = level;
    ActiveTexture(unit);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, static_cast<GLint>(level));
}

void GlState::ForgetTexture(GLuint texture) {
    for (int unit = 0; unit < kUnits; ++unit)
        if (textures_[unit] == texture)
            textures_[unit] = 0xFFFFFFFFu;
}

void GlState::ForgetBuffer(GLuint buffer) {
    if (arrayBuffer_ == buffer)
        arrayBuffer_ = 0xFFFFFFFFu;
    if (elementBuffer_ == buffer)
        elementBuffer_ = 0xFFFFFFFFu;
    if (uniformBuffer_ == buffer)
        uniformBuffer_ = 0xFFFFFFFFu;
    if (genericUniformBuffer_ == buffer)
        genericUniformBuffer_ = 0xFFFFFFFFu;
}

void GlState::BindSampler(int unit, GLuint sampler) {
    if (samplers_[unit] == sampler)
        return;
    samplers_[unit] = sampler;
    glBindSampler(unit, sampler);
}

void GlState::BindDrawFramebuffer(GLuint framebuffer) {
    if (framebuffer == drawFramebuffer_)
        return;
    drawFramebuffer_ = framebuffer;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
}

void GlState::BindReadFramebuffer(GLuint framebuffer) {
    if (framebuffer == readFramebuffer_)
        return;
    readFramebuffer_ = framebuffer;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
}

void GlState::BindUniformBuffer(GLuint buffer) {
    if (buffer == genericUniformBuffer_)
        return;
    genericUniformBuffer_ = buffer;
    glBindBuffer(GL_UNIFORM_BUFFER, buffer);
}

void GlState::UniformBufferRange(GLuint buffer, GLintptr offset, GLsizeiptr size) {
    if (buffer == uniformBuffer_ && offset == uniformOffset_ && size == uniformSize_)
        return;
    uniformBuffer_ = buffer;
    genericUniformBuffer_ = buffer;
    uniformOffset_ = offset;
    uniformSize_ = size;
    glBindBufferRange(GL_UNIFORM_BUFFER, 0, buffer, offset, size);
}

} // namespace d3d8_gl
} // namespace platform
