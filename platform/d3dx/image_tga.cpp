// TGA decoder: uncompressed and RLE; colour-mapped (8- or 16-bit indices into 15-, 16-, 24- or
// 32-bit entries), true colour of 15, 16, 24 and 32 bits, greyscale of 8 bits and 8 bits with
// alpha; either vertical origin and right-to-left rows.
#include "d3dx/image.h"

#include <algorithm>

namespace d3dx {
namespace {

uint32_t Le16(const uint8_t* p) {
    return uint32_t(p[0] | (p[1] << 8));
}

struct Layout {
    uint32_t bits = 0; // bits per stored value: a texel, an index or a map entry
    uint32_t alphaBits = 0;
    bool grey = false;
};

uint32_t Expand5(uint32_t v) {
    return (v << 3) | (v >> 2);
}

// One stored value as ARGB.
uint32_t ToArgb(const uint8_t* p, const Layout& l) {
    if (l.grey) {
        uint32_t g = p[0], a = l.bits == 16 ? p[1] : 255;
        return (a << 24) | (g << 16) | (g << 8) | g;
    }
    switch (l.bits) {
    case 15:
    case 16: {
        uint32_t v = Le16(p);
        uint32_t a = (l.bits == 16 && l.alphaBits > 0) ? ((v & 0x8000) ? 255 : 0) : 255;
        return (a << 24) | (Expand5((v >> 10) & 31) << 16) | (Expand5((v >> 5) & 31) << 8) |
               Expand5(v & 31);
    }
    case 24:
        return 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    default:
        return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
}

bool Decode(const uint8_t* d, size_t size, Image& out) {
    if (size < 18)
        return false;
    const uint32_t idLength = d[0], mapType = d[1], type = d[2];
    const uint32_t mapFirst = Le16(d + 3), mapLength = Le16(d + 5), mapBits = d[7];
    const uint32_t w = Le16(d + 12), h = Le16(d + 14), depth = d[16], desc = d[17];
    const bool rle = type >= 9;
    const uint32_t base = rle ? type - 8 : type;
    if (mapType > 1 ||
        (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11))
        return false;
    if ((desc & 0xC0) != 0 || !ImageSizeAllowed(w, h))
        return false;
    const bool mapped = base == 1;
    if (mapped && (mapType != 1 || (depth != 8 && depth != 16)))
        return false;
    if (mapType == 1 && mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
        return false;
    if (base == 2 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
        return false;
    if (base == 3 && depth != 8 && depth != 16)
        return false;

    const uint32_t alphaBits = desc & 0x0F;
    size_t cursor = 18 + size_t(idLength);
    std::vector<uint32_t> map;
    Layout texel{depth, alphaBits, base == 3};
    if (mapType == 1) {
        Layout entry{mapBits, alphaBits, false};
        const size_t entryBytes = (mapBits + 7) / 8;
        if (cursor + size_t(mapLength) * entryBytes > size)
            return false;
        if (mapped) {
            map.resize(size_t(mapFirst) + mapLength, 0xFF000000u);
            for (uint32_t i = 0; i < mapLength; ++i)
                map[mapFirst + i] = ToArgb(d + cursor + i * entryBytes, entry);
            texel = entry;
        }
        cursor += size_t(mapLength) * entryBytes;
    }
    const size_t valueBytes = (depth + 7) / 8;
    const size_t total = size_t(w) * h;

    // Refuse a file too short for its pixels before allocating them: a run-length packet
    // covers at most 128 texels with a header byte and one value, so an 18-byte header can't
    // make the decoder reserve a quarter of a gigabyte.
    if (cursor > size)
        return false;
    const size_t available = size - cursor;
    const size_t leastBytes = rle ? (total + 127) / 128 * (1 + valueBytes) : total * valueBytes;
    if (leastBytes > available)
        return false;

    if (!AllocateImage(out, w, h))
        return false;
    auto convert = [&](const uint8_t* p, uint32_t& dst) -> bool {
        if (mapped) {
            uint32_t index = depth == 8 ? p[0] : Le16(p);
            if (index >= map.size())
                return false;
            dst = map[index];
            return true;
        }
        dst = ToArgb(p, texel);
        return true;
    };

    // Texels in file order first; orientation is fixed afterwards.
    uint32_t* px = out.texels.data();
    if (!rle) {
        if (cursor + total * valueBytes > size)
            return false;
        for (size_t i = 0; i < total; ++i)
            if (!convert(d + cursor + i * valueBytes, px[i]))
                return false;
    } else {
        size_t i = 0;
        while (i < total) {
            if (cursor >= size)
                return false;
            const uint32_t header = d[cursor++];
            const size_t count = std::min<size_t>((header & 0x7F) + 1, total - i);
            if (header & 0x80) {
                if (cursor + valueBytes > size)
                    return false;
                uint32_t v;
                if (!convert(d + cursor, v))
                    return false;
                cursor += valueBytes;
                std::fill(px + i, px + i + count, v);
            } else {
                if (cursor + count * valueBytes > size)
                    return false;
                for (size_t k = 0; k < count; ++k)
                    if (!convert(d + cursor + k * valueBytes, px[i + k]))
                        return false;
                cursor += ((header & 0x7F) + 1) * valueBytes;
            }
            i += count;
        }
    }

    if (desc & 0x10) // right to left
        for (uint32_t y = 0; y < h; ++y)
            std::reverse(px + size_t(y) * w, px + size_t(y + 1) * w);
    if (!(desc & 0x20)) // bottom up
        for (uint32_t y = 0; y < h / 2; ++y)
            std::swap_ranges(px + size_t(y) * w, px + size_t(y + 1) * w,
                             px + size_t(h - 1 - y) * w);

    // 32-bit data whose header claims no alpha and whose alpha bytes are all zero was written
    // by a tool that left the byte unused: the image is opaque, not invisible.
    const uint32_t bits = texel.bits;
    bool alpha = (bits == 32) || (bits == 16 && alphaBits > 0) || (texel.grey && bits == 16);
    if (bits == 32 && alphaBits == 0 &&
        std::all_of(px, px + total, [](uint32_t v) { return (v >> 24) == 0; })) {
        for (size_t i = 0; i < total; ++i)
            px[i] |= 0xFF000000u;
        alpha = false;
    }
    out.hasAlpha = alpha;
    return true;
}

} // namespace

bool DecodeTga(const uint8_t* data, size_t size, Image& out) {
    out.Clear();
    if (!data || !Decode(data, size, out)) {
        out.Clear();
        return false;
    }
    return true;
}

} // namespace d3dx
