#include "d3dx/image_ops.h"

#include <d3dx8tex.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace d3dx {

size_t ApplyColorKey(Image& image, uint32_t key) {
    size_t keyed = 0;
    for (uint32_t& t : image.texels)
        if (t == key) {
            t = 0;
            ++keyed;
        }
    return keyed;
}

namespace {

uint32_t Channel(uint32_t t, int shift) {
    return (t >> shift) & 255;
}

uint32_t Lerp(uint32_t a, uint32_t b, float f) {
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        float v = float(Channel(a, s)) + (float(Channel(b, s)) - float(Channel(a, s))) * f;
        out |= uint32_t(std::lround(v)) << s;
    }
    return out;
}

} // namespace

void Resize(const Image& src, uint32_t width, uint32_t height, uint32_t filter, Image& dst) {
    dst.width = width;
    dst.height = height;
    dst.hasAlpha = src.hasAlpha;
    dst.texels.assign(size_t(width) * height, 0);
    const bool nearest =
        (filter & 0xFFFF) == D3DX_FILTER_NONE || (filter & 0xFFFF) == D3DX_FILTER_POINT;
    const float sx = float(src.width) / float(width), sy = float(src.height) / float(height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            float fx = (x + 0.5f) * sx - 0.5f, fy = (y + 0.5f) * sy - 0.5f;
            if (nearest) {
                uint32_t ix = std::min(src.width - 1, uint32_t(std::max(0.0f, fx + 0.5f)));
                uint32_t iy = std::min(src.height - 1, uint32_t(std::max(0.0f, fy + 0.5f)));
                dst.texels[size_t(y) * width + x] = src.texels[size_t(iy) * src.width + ix];
                continue;
            }
            fx = std::max(0.0f, fx);
            fy = std::max(0.0f, fy);
            uint32_t x0 = std::min(src.width - 1, uint32_t(fx));
            uint32_t y0 = std::min(src.height - 1, uint32_t(fy));
            uint32_t x1 = std::min(src.width - 1, x0 + 1), y1 = std::min(src.height - 1, y0 + 1);
            float tx = fx - float(x0), ty = fy - float(y0);
            const uint32_t* r0 = &src.texels[size_t(y0) * src.width];
            const uint32_t* r1 = &src.texels[size_t(y1) * src.width];
            dst.texels[size_t(y) * width + x] =
                Lerp(Lerp(r0[x0], r0[x1], tx), Lerp(r1[x0], r1[x1], tx), ty);
        }
    }
}

namespace {

// The rounded mean of the texels of src in [x0, x1] x [y0, y1], channel by channel.
uint32_t BlockMean(const Image& src, uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
    uint32_t sum[4] = {0, 0, 0, 0}, n = 0;
    for (uint32_t sy = y0; sy <= y1; ++sy)
        for (uint32_t sx = x0; sx <= x1; ++sx, ++n) {
            uint32_t t = src.texels[size_t(sy) * src.width + sx];
            for (int c = 0; c < 4; ++c)
                sum[c] += Channel(t, 8 * c);
        }
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c)
        out |= ((sum[c] + n / 2) / n) << (8 * c);
    return out;
}

// The rounded mean of four texels: two channels at a time in 16-bit lanes (4 x 255 + 2 fits).
inline uint32_t Mean4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    const uint32_t m = 0x00FF00FFu;
    const uint32_t even = (a & m) + (b & m) + (c & m) + (d & m) + 0x00020002u;
    const uint32_t odd =
        ((a >> 8) & m) + ((b >> 8) & m) + ((c >> 8) & m) + ((d >> 8) & m) + 0x00020002u;
    return ((even >> 2) & m) | (((odd >> 2) & m) << 8);
}

} // namespace

void HalveBox(const Image& src, Image& dst) {
    const uint32_t w = std::max(1u, src.width / 2), h = std::max(1u, src.height / 2);
    dst.width = w;
    dst.height = h;
    dst.hasAlpha = src.hasAlpha;
    dst.texels.resize(size_t(w) * h);
    // Blocks of exactly 2 x 2 texels take the fast path; an odd last row or column joins the
    // block before it, and a side of one texel makes blocks of one row or column.
    const uint32_t fastRows = src.height >= 2 ? src.height / 2 - (src.height & 1) : 0;
    const uint32_t fastColumns = src.width >= 2 ? src.width / 2 - (src.width & 1) : 0;
    for (uint32_t y = 0; y < h; ++y) {
        uint32_t* out = &dst.texels[size_t(y) * w];
        uint32_t x = 0;
        if (y < fastRows) {
            const uint32_t* r0 = &src.texels[size_t(2 * y) * src.width];
            const uint32_t* r1 = r0 + src.width;
            for (; x < fastColumns; ++x)
                out[x] = Mean4(r0[2 * x], r0[2 * x + 1], r1[2 * x], r1[2 * x + 1]);
        }
        const uint32_t y0 = std::min(2 * y, src.height - 1);
        const uint32_t y1 = (y == h - 1) ? src.height - 1 : std::min(2 * y + 1, src.height - 1);
        for (; x < w; ++x) {
            const uint32_t x0 = std::min(2 * x, src.width - 1);
            const uint32_t x1 = (x == w - 1) ? src.width - 1 : std::min(2 * x + 1, src.width - 1);
            out[x] = BlockMean(src, x0, x1, y0, y1);
        }
    }
}

uint32_t TexelBytes(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
        return 2;
    default:
        return 0;
    }
}

void ConvertRow(const uint32_t* src, uint32_t count, D3DFORMAT format, uint8_t* dst) {
    if (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8) {
        std::memcpy(dst, src, size_t(count) * 4);
        if (format == D3DFMT_X8R8G8B8)
            for (uint32_t i = 0; i < count; ++i)
                reinterpret_cast<uint32_t*>(dst)[i] |= 0xFF000000u;
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t t = src[i], a = t >> 24, r = (t >> 16) & 255, g = (t >> 8) & 255,
                       b = t & 255;
        uint16_t v = 0;
        switch (format) {
        case D3DFMT_R5G6B5:
            v = uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            break;
        case D3DFMT_X1R5G5B5:
            v = uint16_t(0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            break;
        case D3DFMT_A1R5G5B5:
            v = uint16_t((a >= 128 ? 0x8000 : 0) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            break;
        default: // D3DFMT_A4R4G4B4
            v = uint16_t(((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
            break;
        }
        dst[2 * i] = uint8_t(v);
        dst[2 * i + 1] = uint8_t(v >> 8);
    }
}

} // namespace d3dx
