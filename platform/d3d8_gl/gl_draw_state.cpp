// The device's state in GL terms: the generated program's key, the uniform block, the
// fixed-function GL state and the samplers.
#include "d3d8_gl/contract.h"
#include "d3d8_gl/fog_gen.h"
#include "d3d8_gl/gl_backend.h"
#include "d3d8_gl/gl_matrix.h"
#include "d3d8_gl/gl_profile.h"
#include "d3d8_gl/shader_gen.h"

#include <cmath>
#include <cstring>

namespace platform {
namespace d3d8_gl {

namespace {

GLenum BlendFactor(DWORD blend) {
    switch (blend) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_ONE;
    }
}

GLenum CompareFunction(DWORD function) {
    switch (function) {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

GLenum AddressMode(DWORD address) {
    switch (address) {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
    case D3DTADDRESS_MIRRORONCE:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return ActiveGlProfile().borderClamp ? GL_CLAMP_TO_BORDER : GL_CLAMP_TO_EDGE;
    default:
        return GL_REPEAT;
    }
}

void ColorToFloats(D3DCOLOR color, float* out) {
    out[0] = ((color >> 16) & 0xFF) / 255.0f;
    out[1] = ((color >> 8) & 0xFF) / 255.0f;
    out[2] = (color & 0xFF) / 255.0f;
    out[3] = ((color >> 24) & 0xFF) / 255.0f;
}

void CopyColor(const D3DCOLORVALUE& color, float* out) {
    out[0] = color.r;
    out[1] = color.g;
    out[2] = color.b;
    out[3] = color.a;
}

// The inverse transpose of the upper 3x3 of m, in the upper 3x3 of a 4x4 (row-major).
void NormalMatrix(const D3DMATRIX& m, float* out) {
    const float a = m._11, b = m._12, c = m._13;
    const float d = m._21, e = m._22, f = m._23;
    const float g = m._31, h = m._32, i = m._33;
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    const float det = a * A + b * B + c * C;
    const float s = det != 0.0f ? 1.0f / det : 0.0f;
    // inverse = adjugate / det, adjugate = cofactor matrix transposed; its transpose is the
    // cofactor matrix itself.
    const float rows[3][3] = {{A * s, B * s, C * s}, {D * s, E * s, F * s}, {G * s, H * s, I * s}};
    std::memset(out, 0, 16 * sizeof(float));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out[row * 4 + column] = rows[row][column];
    out[15] = 1.0f;
}

uint8_t ResolveSource(DWORD source, DWORD fvf, bool colorVertex) {
    if (!colorVertex)
        return static_cast<uint8_t>(ColorSource::kMaterial);
    if (source == D3DMCS_COLOR1 && (fvf & D3DFVF_DIFFUSE))
        return static_cast<uint8_t>(ColorSource::kDiffuse);
    if (source == D3DMCS_COLOR2 && (fvf & D3DFVF_SPECULAR))
        return static_cast<uint8_t>(ColorSource::kSpecular);
    return static_cast<uint8_t>(ColorSource::kMaterial);
}

const DWORD kVertexFormatBits =
    D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK;

} // namespace

void GlBackend::BuildKey(const DeviceState& state, const DrawCall& call, FfpKey& key) const {
    std::memset(&key, 0, sizeof(key));
    const DWORD* r = state.render;
    const DWORD fvf = state.vertexShader;
    const UINT sets = TexCoordCount(fvf);
    DWORD sizeBits = 0;
    for (UINT set = 0; set < sets; ++set)
        sizeBits |= fvf & (3u << (16 + set * 2));
    key.fvf = (fvf & kVertexFormatBits) | sizeBits;
    key.transformed = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    key.lighting = !key.transformed && r[D3DRS_LIGHTING];
    key.specular = r[D3DRS_SPECULARENABLE] ? 1 : 0;
    key.flat = r[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    if (r[D3DRS_ALPHATESTENABLE] && r[D3DRS_ALPHAFUNC] >= D3DCMP_NEVER &&
        r[D3DRS_ALPHAFUNC] < D3DCMP_ALWAYS)
        key.alphaFunc = static_cast<uint8_t>(r[D3DRS_ALPHAFUNC]);
    if (!key.transformed)
        key.normalize = r[D3DRS_NORMALIZENORMALS] ? 1 : 0;
    BuildFogKey(r, key.transformed != 0, key);
    if (key.lighting) {
        key.localViewer = r[D3DRS_LOCALVIEWER] ? 1 : 0;
        const bool colorVertex = r[D3DRS_COLORVERTEX] != FALSE;
        key.diffuseSource = ResolveSource(r[D3DRS_DIFFUSEMATERIALSOURCE], fvf, colorVertex);
        key.ambientSource = ResolveSource(r[D3DRS_AMBIENTMATERIALSOURCE], fvf, colorVertex);
        key.specularSource = ResolveSource(r[D3DRS_SPECULARMATERIALSOURCE], fvf, colorVertex);
        key.emissiveSource = ResolveSource(r[D3DRS_EMISSIVEMATERIALSOURCE], fvf, colorVertex);
        for (int index = 0; index < kLightSlots && key.lightCount < kMaxActiveLights; ++index)
            if (state.lightEnabled[index])
                key.lightType[key.lightCount++] = static_cast<uint8_t>(state.light[index].Type);
    }
    for (int stage = 0; stage < kStages; ++stage) {
        const DWORD* t = state.stage[stage];
        const DWORD op = t[D3DTSS_COLOROP];
        if (op <= D3DTOP_DISABLE || op > D3DTOP_LERP)
            break;
        StageKey& s = key.stages[stage];
        s.colorOp = static_cast<uint8_t>(op);
        s.colorArg[0] = static_cast<uint8_t>(t[D3DTSS_COLORARG0]);
        s.colorArg[1] = static_cast<uint8_t>(t[D3DTSS_COLORARG1]);
        s.colorArg[2] = static_cast<uint8_t>(t[D3DTSS_COLORARG2]);
        const DWORD alphaOp = t[D3DTSS_ALPHAOP];
        s.alphaOp = static_cast<uint8_t>(alphaOp >= D3DTOP_DISABLE && alphaOp <= D3DTOP_LERP
                                             ? alphaOp
                                             : static_cast<DWORD>(D3DTOP_DISABLE));
        s.alphaArg[0] = static_cast<uint8_t>(t[D3DTSS_ALPHAARG0]);
        s.alphaArg[1] = static_cast<uint8_t>(t[D3DTSS_ALPHAARG1]);
        s.alphaArg[2] = static_cast<uint8_t>(t[D3DTSS_ALPHAARG2]);
        s.resultTemp = t[D3DTSS_RESULTARG] == D3DTA_TEMP;
        s.hasTexture = call.textures[stage] != 0;
        if (s.hasTexture) {
            const DWORD index = t[D3DTSS_TEXCOORDINDEX];
            s.coordSet = static_cast<uint8_t>((index & 0xFFFF) < 8 ? index & 0xFFFF : 8);
            const DWORD gen = index >> 16;
            s.coordGen = static_cast<uint8_t>(key.transformed || gen > 3 ? 0 : gen);
            const DWORD flags = t[D3DTSS_TEXTURETRANSFORMFLAGS];
            const DWORD count = flags & 0xFF;
            s.transformCount = static_cast<uint8_t>(count <= 4 ? count : 0);
            s.projected = (flags & D3DTTFF_PROJECTED) ? 1 : 0;
        }
    }
}

void GlBackend::UpdateUniforms(const DeviceState& state) {
    FfpUniforms& u = uniforms_;
    const uint32_t dirty = dirty_;
    if (dirty & kDirtyTransforms) {
        D3DMATRIX worldView;
        Multiply(state.transform[0], state.transform[1], worldView);
        std::memcpy(u.worldView, &worldView, sizeof(u.worldView));
        std::memcpy(u.projection, &state.transform[2], sizeof(u.projection));
        NormalMatrix(worldView, u.normalMatrix);
    }
    if (dirty & kDirtyTextureMatrices)
        for (int stage = 0; stage < kStages; ++stage)
            std::memcpy(u.texture[stage], &state.transform[3 + stage], sizeof(u.texture[stage]));
    if (dirty & kDirtyMaterial) {
        CopyColor(state.material.Diffuse, u.materialDiffuse);
        CopyColor(state.material.Ambient, u.materialAmbient);
        CopyColor(state.material.Specular, u.materialSpecular);
        CopyColor(state.material.Emissive, u.materialEmissive);
        u.materialPower = state.material.Power;
    }
    if (dirty & kDirtyConstants) {
        ColorToFloats(state.render[D3DRS_AMBIENT], u.globalAmbient);
        ColorToFloats(state.render[D3DRS_TEXTUREFACTOR], u.textureFactor);
        u.alphaReference = static_cast<float>(state.render[D3DRS_ALPHAREF] & 0xFF);
    }
    if (dirty & (kDirtyConstants | kDirtyTransforms | kDirtyViewport))
        FillFogUniforms(state.render, state.transform[2], state.viewport, u);
    if (dirty & kDirtyViewport) {
        const D3DVIEWPORT8& v = state.viewport;
        u.viewport[0] = static_cast<float>(v.X);
        u.viewport[1] = static_cast<float>(v.Y);
        u.viewport[2] = static_cast<float>(v.Width);
        u.viewport[3] = static_cast<float>(v.Height);
        u.pixelOffset[0] = 1.0f / static_cast<float>(v.Width);
        // In the window, GL's rule for a pixel centre on a horizontal edge is Direct3D's
        // turned over; lifting the geometry by one step of sub-pixel precision gives it back.
        u.target[0] = direct_ ? 1.0f : -1.0f;
        u.target[1] = direct_ ? 1.0f / 256.0f : 0.0f;
        u.pixelOffset[1] = (2.0f * u.target[1] - 1.0f) / static_cast<float>(v.Height);
    }
    if (dirty & kDirtyLights) {
        const D3DMATRIX& view = state.transform[1];
        int slot = 0;
        for (int index = 0; index < kLightSlots && slot < kMaxActiveLights; ++index) {
            if (!state.lightEnabled[index])
                continue;
            const D3DLIGHT8& l = state.light[index];
            FfpLight& out = u.lights[slot++];
            CopyColor(l.Diffuse, out.diffuse);
            CopyColor(l.Specular, out.specular);
            CopyColor(l.Ambient, out.ambient);
            const D3DVECTOR& p = l.Position;
            for (int c = 0; c < 3; ++c)
                out.position[c] =
                    p.x * view.m[0][c] + p.y * view.m[1][c] + p.z * view.m[2][c] + view.m[3][c];
            out.position[3] = l.Range;
            float d[3];
            const D3DVECTOR& dir = l.Direction;
            for (int c = 0; c < 3; ++c)
                d[c] = dir.x * view.m[0][c] + dir.y * view.m[1][c] + dir.z * view.m[2][c];
            const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            for (int c = 0; c < 3; ++c)
                out.direction[c] = length > 0.0f ? d[c] / length : 0.0f;
            out.direction[3] = 0.0f;
            out.attenuation[0] = l.Attenuation0;
            out.attenuation[1] = l.Attenuation1;
            out.attenuation[2] = l.Attenuation2;
            out.attenuation[3] = 0.0f;
            out.spot[0] = std::cos(l.Theta * 0.5f);
            out.spot[1] = std::cos(l.Phi * 0.5f);
            out.spot[2] = l.Falloff;
            out.spot[3] = 0.0f;
        }
    }

    const GLsizeiptr size = static_cast<GLsizeiptr>(sizeof(FfpUniforms));
    gl_.BindUniformBuffer(uniformBuffer_);
    if (uniformOffset_ + uniformStride_ > uniformCapacity_) {
        glBufferData(GL_UNIFORM_BUFFER, uniformCapacity_, nullptr, GL_STREAM_DRAW);
        uniformOffset_ = 0;
    }
    if (!ActiveGlProfile().mapBuffers) {
        glBufferSubData(GL_UNIFORM_BUFFER, uniformOffset_, size, &u);
    } else if (void* target = glMapBufferRange(GL_UNIFORM_BUFFER, uniformOffset_, size,
                                               GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT |
                                                   GL_MAP_UNSYNCHRONIZED_BIT)) {
        std::memcpy(target, &u, sizeof(FfpUniforms));
        glUnmapBuffer(GL_UNIFORM_BUFFER);
    }
    gl_.UniformBufferRange(uniformBuffer_, uniformOffset_, size);
    uniformOffset_ += uniformStride_;
}

void GlBackend::ApplyFixedState(const DeviceState& state) {
    const DWORD* r = state.render;
    if (dirty_ & kDirtyBlend) {
        gl_.Enable(GL_BLEND, r[D3DRS_ALPHABLENDENABLE] != FALSE);
        DWORD source = r[D3DRS_SRCBLEND], destination = r[D3DRS_DESTBLEND];
        if (source == D3DBLEND_BOTHSRCALPHA) {
            source = D3DBLEND_SRCALPHA;
            destination = D3DBLEND_INVSRCALPHA;
        } else if (source == D3DBLEND_BOTHINVSRCALPHA) {
            source = D3DBLEND_INVSRCALPHA;
            destination = D3DBLEND_SRCALPHA;
        }
        gl_.BlendFunc(BlendFactor(source), BlendFactor(destination));
        GLenum equation = GL_FUNC_ADD;
        switch (r[D3DRS_BLENDOP]) {
        case D3DBLENDOP_SUBTRACT:
            equation = GL_FUNC_SUBTRACT;
            break;
        case D3DBLENDOP_REVSUBTRACT:
            equation = GL_FUNC_REVERSE_SUBTRACT;
            break;
        case D3DBLENDOP_MIN:
            equation = GL_MIN;
            break;
        case D3DBLENDOP_MAX:
            equation = GL_MAX;
            break;
        default:
            break;
        }
        gl_.BlendEquation(equation);
        gl_.ColorMask(r[D3DRS_COLORWRITEENABLE]);
    }
    if (dirty_ & kDirtyDepth) {
        const bool test = r[D3DRS_ZENABLE] != D3DZB_FALSE && hasDepth_;
        gl_.Enable(GL_DEPTH_TEST, test);
        gl_.DepthFunc(CompareFunction(r[D3DRS_ZFUNC]));
        gl_.DepthMask(r[D3DRS_ZWRITEENABLE] != FALSE);
    }
    if (dirty_ & kDirtyRaster) {
        // Offscreen, the back buffer is stored top row first, so a winding on screen is the
        // opposite winding in GL's (bottom-up) coordinates; in the window it is the same.
        const DWORD cull = r[D3DRS_CULLMODE];
        gl_.CullFace(cull == D3DCULL_CW || cull == D3DCULL_CCW,
                     (cull == D3DCULL_CCW) != direct_ ? GL_CCW : GL_CW);
        const DWORD fill = r[D3DRS_FILLMODE];
        if (ActiveGlProfile().polygonModes)
            gl_.PolygonMode(fill == D3DFILL_POINT       ? GL_POINT
                            : fill == D3DFILL_WIREFRAME ? GL_LINE
                                                        : GL_FILL);
        if (ActiveGlProfile().multisampleSwitch) // else a multisampled target always is
            gl_.Enable(GL_MULTISAMPLE, r[D3DRS_MULTISAMPLEANTIALIAS] != FALSE);
    }
    if (dirty_ & kDirtyViewport) {
        const D3DVIEWPORT8& v = state.viewport;
        GLint box[4];
        MapRect(static_cast<LONG>(v.X), static_cast<LONG>(v.Y), static_cast<LONG>(v.X + v.Width),
                static_cast<LONG>(v.Y + v.Height), box);
        gl_.Viewport(box[0], box[1], box[2], box[3]);
        gl_.DepthRange(v.MinZ, v.MaxZ);
    }
}

void GlBackend::ApplySamplers(const DeviceState& state) {
    for (int stage = 0; stage < kStages; ++stage) {
        if (!(dirtySamplers_ & (1u << stage)))
            continue;
        const DWORD* t = state.stage[stage];
        const GLuint sampler = samplers_[stage];
        SamplerValues& set = samplerValues_[stage];
        const bool minLinear = t[D3DTSS_MINFILTER] >= D3DTEXF_LINEAR;
        GLenum minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
        if (t[D3DTSS_MIPFILTER] == D3DTEXF_POINT)
            minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else if (t[D3DTSS_MIPFILTER] >= D3DTEXF_LINEAR)
            minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        const bool magLinear = t[D3DTSS_MAGFILTER] >= D3DTEXF_LINEAR;
        // Magnified at every pixel, the first level is filtered as magnified whatever the
        // mipmaps: the same texels without them.
        if (magnifiedStages_ & (1u << stage))
            minFilter = magLinear ? GL_LINEAR : GL_NEAREST;
        // Each parameter goes to GL only when it differs from what the sampler holds.
        auto integer = [sampler](GLenum name, GLint value, GLint& held) {
            if (value != held) {
                held = value;
                glSamplerParameteri(sampler, name, value);
            }
        };
        auto real = [sampler](GLenum name, float value, float& held) {
            if (value != held) {
                held = value;
                glSamplerParameterf(sampler, name, value);
            }
        };
        integer(GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter), set.minFilter);
        integer(GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST, set.magFilter);
        integer(GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressMode(t[D3DTSS_ADDRESSU])), set.wrapS);
        integer(GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressMode(t[D3DTSS_ADDRESSV])), set.wrapT);
        if (ActiveGlProfile().borderClamp &&
            (t[D3DTSS_BORDERCOLOR] != set.border || !set.borderSet)) {
            set.border = t[D3DTSS_BORDERCOLOR];
            set.borderSet = true;
            float border[4];
            ColorToFloats(t[D3DTSS_BORDERCOLOR], border);
            glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
        }
        float bias;
        std::memcpy(&bias, &t[D3DTSS_MIPMAPLODBIAS], sizeof(bias));
        if (ActiveGlProfile().lodBias)
            real(GL_TEXTURE_LOD_BIAS, (std::isfinite(bias) ? bias : 0.0f) + windowLodBias_,
                 set.bias);
    }
    dirtySamplers_ = 0;
}

} // namespace d3d8_gl
} // namespace platform
