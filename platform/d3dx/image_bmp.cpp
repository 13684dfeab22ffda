// BMP decoder: core (OS/2 1.x), OS/2 2.x, info, v2, v3, v4 and v5 headers; 1, 2, 4 and 8 bits
// through a palette, 16 and 32 bits through channel masks, 24 bits; RLE4, RLE8 and the OS/2
// RLE24; embedded PNG and JPEG. Anything inconsistent is refused rather than guessed at.
#include "d3dx/image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace d3dx {
namespace {

uint16_t Le16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

enum Compression : uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitfields = 3,
    kJpeg = 4,
    kPng = 5,
    kAlphaBitfields = 6,
    // OS/2 2.x reuses 3 and 4; mapped onto these on reading.
    kHuffman1D = 100,
    kRle24 = 101,
};

// One channel of a bitfield layout, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    // False for a mask whose bits are not contiguous.
    bool Set(uint32_t m) {
        mask = m;
        shift = 0;
        max = 0;
        if (!m)
            return true;
        while (!((m >> shift) & 1))
            ++shift;
        uint64_t v = uint64_t(m) >> shift;
        if ((v & (v + 1)) != 0)
            return false;
        max = uint32_t(v);
        return true;
    }
    uint32_t Get(uint32_t pixel, uint32_t absent) const {
        if (!mask)
            return absent;
        uint64_t v = (pixel & mask) >> shift;
        return uint32_t((v * 255 + max / 2) / max);
    }
};

struct Header {
    uint32_t headerSize = 0;
    int64_t width = 0;
    int64_t height = 0;
    uint32_t planes = 0;
    uint32_t bitCount = 0;
    uint32_t compression = kRgb;
    uint32_t imageSize = 0;
    int64_t xDensity = 0, yDensity = 0;
    uint32_t colorsUsed = 0;
    uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    bool masksInHeader = false;
    bool alphaMaskInHeader = false;
    bool core = false; // 3-byte palette entries
    bool os2v2 = false;
};

bool ReadHeader(const uint8_t* d, size_t size, Header& h) {
    if (size < 18)
        return false;
    h.headerSize = Le32(d + 14);
    const uint32_t hs = h.headerSize;
    const bool known = hs == 12 || hs == 16 || hs == 40 || hs == 52 || hs == 56 || hs == 64 ||
                       hs == 108 || hs == 124;
    if (!known || 14 + uint64_t(hs) > size)
        return false;
    const uint8_t* p = d + 14;
    if (hs == 12) {
        h.core = true;
        h.width = Le16(p + 4);
        h.height = int16_t(Le16(p + 6));
        h.planes = Le16(p + 8);
        h.bitCount = Le16(p + 10);
        return true;
    }
    h.width = int32_t(Le32(p + 4));
    h.height = int32_t(Le32(p + 8));
    h.planes = Le16(p + 12);
    h.bitCount = Le16(p + 14);
    if (hs == 16) {
        h.os2v2 = true;
        return true;
    }
    h.compression = Le32(p + 16);
    h.imageSize = Le32(p + 20);
    h.xDensity = int32_t(Le32(p + 24));
    h.yDensity = int32_t(Le32(p + 28));
    h.colorsUsed = Le32(p + 32);
    if (hs == 64) {
        h.os2v2 = true;
        if (h.compression == 3)
            h.compression = kHuffman1D;
        else if (h.compression == 4)
            h.compression = kRle24;
    }
    if (hs >= 52 && hs != 64) {
        for (int i = 0; i < 3; ++i)
            h.masks[i] = Le32(p + 40 + 4 * i);
        h.masksInHeader = true;
    }
    if (hs >= 56 && hs != 64) {
        h.masks[3] = Le32(p + 52);
        h.alphaMaskInHeader = true;
    }
    return true;
}

// Writes palette indices or texels row by row, honouring the file's row order.
struct Target {
    Image& image;
    bool bottomUp;
    uint32_t* Row(uint32_t fileRow) {
        uint32_t y = bottomUp ? image.height - 1 - fileRow : fileRow;
        return image.texels.data() + size_t(y) * image.width;
    }
};

// RLE8, RLE4 and RLE24 into `indices` (or texels for RLE24), bottom-up. Pixels the stream skips
// keep index 0. A run or delta leaving the image, or a stream ending before its end marker,
// fails.
bool DecodeRle(const uint8_t* src, size_t n, uint32_t compression, uint32_t w, uint32_t h,
               std::vector<uint32_t>& out) {
    size_t i = 0;
    uint32_t x = 0, y = 0;
    auto put = [&](uint32_t value) -> bool {
        if (x >= w || y >= h)
            return false;
        out[size_t(y) * w + x++] = value;
        return true;
    };
    auto pixel24 = [&](const uint8_t* q) {
        return 0xFF000000u | (uint32_t(q[2]) << 16) | (uint32_t(q[1]) << 8) | q[0];
    };
    while (true) {
        if (i + 2 > n)
            return false;
        uint32_t count = src[i], value = src[i + 1];
        i += 2;
        if (count > 0) {
            if (compression == kRle24) {
                if (i + 2 > n)
                    return false;
                // The second byte was the blue one; two more follow.
                const uint8_t q[3] = {uint8_t(value), src[i], src[i + 1]};
                i += 2;
                for (uint32_t k = 0; k < count; ++k)
                    if (!put(pixel24(q)))
                        return false;
            } else {
                for (uint32_t k = 0; k < count; ++k) {
                    uint32_t v = compression == kRle8 ? value
                                 : (k & 1)            ? (value & 0x0F)
                                                      : (value >> 4);
                    if (!put(v))
                        return false;
                }
            }
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
            continue;
        }
        if (value == 1) // end of bitmap
            return true;
        if (value == 2) { // delta
            if (i + 2 > n)
                return false;
            x += src[i];
            y += src[i + 1];
            i += 2;
            if (x > w || y > h || (y == h && x > 0))
                return false;
            continue;
        }
        // Absolute run of `value` pixels, padded to a 16-bit boundary.
        const uint32_t pixels = value;
        size_t bytes = compression == kRle8   ? pixels
                       : compression == kRle4 ? (pixels + 1) / 2
                                              : size_t(pixels) * 3;
        if (i + bytes > n)
            return false;
        for (uint32_t k = 0; k < pixels; ++k) {
            uint32_t v;
            if (compression == kRle8)
                v = src[i + k];
            else if (compression == kRle4)
                v = (k & 1) ? (src[i + k / 2] & 0x0F) : (src[i + k / 2] >> 4);
            else
                v = pixel24(src + i + 3 * size_t(k));
            if (!put(v))
                return false;
        }
        i += bytes + (bytes & 1);
    }
}

bool DecodeEmbedded(const Header& h, const uint8_t* d, size_t n, Image& out) {
    bool ok = h.compression == kPng ? DecodePng(d, n, out) : DecodeJpeg(d, n, out);
    if (ok && (out.width != uint64_t(h.width) || out.height != uint64_t(std::abs(h.height)))) {
        out.Clear();
        return false;
    }
    return ok;
}

bool Decode(const uint8_t* d, size_t size, Image& out) {
    Header h;
    if (size < 26 || d[0] != 'B' || d[1] != 'M' || !ReadHeader(d, size, h))
        return false;
    // A declared file size beyond the data means a truncated or corrupted file.
    if (Le32(d + 2) > size)
        return false;
    const uint32_t pixelOffset = Le32(d + 10);
    if (h.planes != 1 || h.width <= 0 || h.height == 0)
        return false;
    const bool topDown = h.height < 0;
    const uint32_t w = uint32_t(h.width);
    const uint32_t ht = uint32_t(topDown ? -h.height : h.height);
    if (!ImageSizeAllowed(w, ht))
        return false;
    // Densities thousands of times apart describe no real device; the header is garbage.
    if (h.xDensity < 0 || h.yDensity < 0 ||
        (h.xDensity > 0 && h.yDensity > 0 &&
         (h.xDensity / h.yDensity > 1000 || h.yDensity / h.xDensity > 1000)))
        return false;

    const uint32_t bpp = h.bitCount;
    const uint32_t c = h.compression;
    bool paletted = bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8;
    switch (c) {
    case kRgb:
        if (!paletted && bpp != 16 && bpp != 24 && bpp != 32)
            return false;
        break;
    case kRle8:
        if (bpp != 8 || topDown)
            return false;
        break;
    case kRle4:
        if (bpp != 4 || topDown)
            return false;
        break;
    case kRle24:
        if (bpp != 24 || topDown)
            return false;
        break;
    case kBitfields:
    case kAlphaBitfields:
        if (bpp != 16 && bpp != 32)
            return false;
        break;
    case kPng:
    case kJpeg:
        if (pixelOffset >= size)
            return false;
        return DecodeEmbedded(h, d + pixelOffset, size - pixelOffset, out);
    default:
        return false;
    }

    // Masks stored after an info header.
    size_t cursor = 14 + size_t(h.headerSize);
    if ((c == kBitfields || c == kAlphaBitfields) && !h.masksInHeader) {
        const int count = c == kAlphaBitfields ? 4 : 3;
        if (cursor + 4 * size_t(count) > size)
            return false;
        for (int i = 0; i < count; ++i)
            h.masks[i] = Le32(d + cursor + 4 * i);
        cursor += 4 * size_t(count);
    }

    // The palette: its declared length (or the full depth), clipped to the depth; the entries
    // must lie in the file before the pixels.
    std::vector<uint32_t> palette;
    if (paletted) {
        const uint32_t entry = h.core ? 3 : 4;
        const uint32_t full = 1u << bpp;
        uint64_t declared = h.colorsUsed ? h.colorsUsed : full;
        uint64_t room = pixelOffset > cursor ? (pixelOffset - cursor) / entry : 0;
        // Short palettes with no declared length exist (OS/2 files, careless writers): the
        // palette then ends where the pixels begin.
        if (h.core || h.colorsUsed == 0)
            declared = std::min<uint64_t>(declared, room);
        if (declared == 0 || cursor + declared * entry > size || declared > room)
            return false;
        const uint32_t used = uint32_t(std::min<uint64_t>(declared, full));
        palette.resize(used);
        for (uint32_t i = 0; i < used; ++i) {
            const uint8_t* e = d + cursor + size_t(i) * entry;
            palette[i] = 0xFF000000u | (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
        }
    }

    Channel ch[4];
    if (bpp == 16 || bpp == 32) {
        if (c == kRgb) {
            if (bpp == 16) {
                h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
            } else {
                h.masks[0] = 0xFF0000, h.masks[1] = 0xFF00, h.masks[2] = 0xFF;
            }
            h.masks[3] = 0; // the unused bits are not alpha
        }
        const uint64_t limit = bpp == 16 ? 0xFFFFull : 0xFFFFFFFFull;
        uint32_t seen = 0;
        for (int i = 0; i < 4; ++i) {
            if (h.masks[i] > limit || (h.masks[i] & seen) || !ch[i].Set(h.masks[i]))
                return false;
            seen |= h.masks[i];
        }
        // Every colour channel needs bits of its own.
        if (!h.masks[0] || !h.masks[1] || !h.masks[2])
            return false;
    }

    if (pixelOffset < cursor || pixelOffset >= size)
        return false;
    const uint8_t* src = d + pixelOffset;
    const size_t avail = size - pixelOffset;
    // A declared image size beyond the data is as damaged as a declared file size beyond it.
    if (h.imageSize > avail)
        return false;

    if (!AllocateImage(out, w, ht))
        return false;
    out.hasAlpha = ch[3].mask != 0;
    Target target{out, !topDown};

    if (c == kRle8 || c == kRle4 || c == kRle24) {
        std::vector<uint32_t>& values = out.texels; // indices, then colours in place
        if (c != kRle24 && palette.size() == 0)
            return false;
        if (c == kRle24)
            std::fill(values.begin(), values.end(), 0xFF000000u);
        if (!DecodeRle(src, avail, c, w, ht, values))
            return false;
        if (c != kRle24) {
            for (uint32_t& v : values) {
                if (v >= palette.size())
                    return false;
                v = palette[v];
            }
        }
        // Decoded bottom row first: flip into top-first order.
        for (uint32_t y = 0; y < ht / 2; ++y)
            std::swap_ranges(values.begin() + size_t(y) * w, values.begin() + size_t(y + 1) * w,
                             values.begin() + size_t(ht - 1 - y) * w);
        return true;
    }

    const uint64_t stride = ((uint64_t(w) * bpp + 31) / 32) * 4;
    if (stride * ht > avail)
        return false;
    for (uint32_t row = 0; row < ht; ++row) {
        const uint8_t* s = src + row * stride;
        uint32_t* dst = target.Row(row);
        if (paletted) {
            const uint32_t perByte = 8 / bpp, mask = (1u << bpp) - 1;
            for (uint32_t x = 0; x < w; ++x) {
                uint32_t shift = 8 - bpp * (x % perByte + 1);
                uint32_t index = (s[x / perByte] >> shift) & mask;
                if (index >= palette.size())
                    return false;
                dst[x] = palette[index];
            }
        } else if (bpp == 24) {
            for (uint32_t x = 0; x < w; ++x, s += 3)
                dst[x] = 0xFF000000u | (uint32_t(s[2]) << 16) | (uint32_t(s[1]) << 8) | s[0];
        } else {
            for (uint32_t x = 0; x < w; ++x) {
                uint32_t px = bpp == 16 ? Le16(s + 2 * size_t(x)) : Le32(s + 4 * size_t(x));
                dst[x] = (ch[3].Get(px, 255) << 24) | (ch[0].Get(px, 0) << 16) |
                         (ch[1].Get(px, 0) << 8) | ch[2].Get(px, 0);
            }
        }
    }
    return true;
}

} // namespace

bool DecodeBmp(const uint8_t* data, size_t size, Image& out) {
    out.Clear();
    if (!data || !Decode(data, size, out)) {
        out.Clear();
        return false;
    }
    return true;
}

} // namespace d3dx
