// The one place where the device changes GL state: every setter compares with the value last
// set and issues the GL call only when it differs.
#pragma once

#include <epoxy/gl.h>

#include <vector>

namespace platform {
namespace d3d8_gl {

class GlState {
  public:
    static const int kUnits = 8;

    GlState();

    // Forgets every shadowed value, so that the next setter issues its call (a new context).
    void Reset();

    void Enable(GLenum capability, bool on);
    void BlendFunc(GLenum source, GLenum destination);
    void BlendEquation(GLenum equation);
    void DepthFunc(GLenum function);
    void DepthMask(bool write);
    void ColorMask(GLuint mask); // bit 0 red ... bit 3 alpha
    void CullFace(bool enabled, GLenum frontFace);
    void PolygonMode(GLenum mode);
    void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
    void DepthRange(float nearZ, float farZ);
    void Scissor(bool enabled, GLint x, GLint y, GLsizei width, GLsizei height);
    void UseProgram(GLuint program);
    void BindVertexArray(GLuint vertexArray);
    void BindArrayBuffer(GLuint buffer);
    void BindElementBuffer(GLuint buffer); // recorded in the bound vertex array
    void BindTexture(int unit, GLuint texture);
    // A texture's base level, for one bound to `unit`; TrackTexture made it known at level 0.
    void TextureBaseLevel(int unit, GLuint texture, GLuint level);
    void TrackTexture(GLuint texture);
    void BindSampler(int unit, GLuint sampler);
    void BindDrawFramebuffer(GLuint framebuffer);
    void BindReadFramebuffer(GLuint framebuffer);
    void BindUniformBuffer(GLuint buffer); // the generic binding, for maps and uploads
    // Binding point 0; also sets the generic binding, as GL does.
    void UniformBufferRange(GLuint buffer, GLintptr offset, GLsizeiptr size);
    // A deleted name: any binding shadowed with it becomes unknown.
    void ForgetTexture(GLuint texture);
    void ForgetBuffer(GLuint buffer);
    // Makes the unit active (for texture uploads) and binds the texture on it.
    void ActiveTexture(int unit);

  private:
    enum Tri : signed char { kUnknown = -1, kOff = 0, kOn = 1 };
    Tri blend_ = kUnknown, depthTest_ = kUnknown, cull_ = kUnknown, scissor_ = kUnknown;
    Tri multisample_ = kUnknown;
    GLenum blendSource_ = 0, blendDestination_ = 0, blendEquation_ = 0;
    GLenum depthFunc_ = 0, frontFace_ = 0, polygonMode_ = 0;
    int depthMask_ = -1;
    GLuint colorMask_ = 0xFFFFFFFFu;
    GLint viewport_[4] = {-1, -1, -1, -1};
    GLint scissorBox_[4] = {-1, -1, -1, -1};
    float depthRange_[2] = {-1.0f, -1.0f};
    GLuint program_ = 0xFFFFFFFFu, vertexArray_ = 0xFFFFFFFFu, arrayBuffer_ = 0xFFFFFFFFu;
    GLuint elementBuffer_ = 0xFFFFFFFFu;
    GLuint drawFramebuffer_ = 0xFFFFFFFFu, readFramebuffer_ = 0xFFFFFFFFu;
    GLuint uniformBuffer_ = 0xFFFFFFFFu, genericUniformBuffer_ = 0xFFFFFFFFu;
    GLintptr uniformOffset_ = -1;
    GLsizeiptr uniformSize_ = -1;
    int activeUnit_ = -1;
    GLuint textures_[kUnits];
    std::vector<GLuint> baseLevels_; // by texture name, grown as textures are made
    GLuint samplers_[kUnits];
    Tri* Flag(GLenum capability);
};

} // namespace d3d8_gl
} // namespace platform
