// Icons, cursors and stock objects: the program's icon (resource 101) is an emblem drawn here.
#include "win32/win32_internal.h"

#include <cmath>

namespace {

struct IconRecord {
    int id;
    SDL_Surface* surface; // Created on first use; null for icons without an image of ours.
};

IconRecord programIcon = {101, nullptr};
IconRecord applicationIcon = {32512, nullptr};

struct CursorRecord {
    int id;
};
CursorRecord standardCursors[] = {{32512}, {32513}, {32514}, {32515}, {32516}, {32640},
                                  {32641}, {32642}, {32643}, {32644}, {32645}, {32646},
                                  {32648}, {32649}, {32650}, {32651}};

struct StockObject {
    int index;
};
StockObject stockObjects[20] = {{0},  {1},  {2},  {3},  {4},  {5},  {6},  {7},  {8},  {9},
                                {10}, {11}, {12}, {13}, {14}, {15}, {16}, {17}, {18}, {19}};

const int kIconSize = 32;

// Coverage (0..1) of the emblem's three shapes at a point, in icon pixels.
struct Coverage {
    float disc, ring, tail;
};

Coverage Sample(float x, float y) {
    const float cx = 16.0f, cy = 16.0f;
    const float r = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    Coverage c = {0, 0, 0};
    c.disc = r <= 15.5f ? 1.0f : 0.0f;
    c.ring = (r >= 6.5f && r <= 10.5f) ? 1.0f : 0.0f;
    // The tail of the "Q": a bar from the ring's lower right outwards, 3 pixels wide.
    const float along = ((x - cx) + (y - cy)) / std::sqrt(2.0f);
    const float across = ((x - cx) - (y - cy)) / std::sqrt(2.0f);
    c.tail = (along >= 5.0f && along <= 14.0f && std::fabs(across) <= 1.6f) ? 1.0f : 0.0f;
    return c;
}

// A deep-blue disc shading to teal at the top, with a pale "Q" ring and tail; 4x4 samples a
// pixel smooth the edges.
SDL_Surface* DrawEmblem() {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kIconSize, kIconSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;
    Uint32* pixels = static_cast<Uint32*>(surface->pixels);
    const int pitch = surface->pitch / 4;
    for (int py = 0; py < kIconSize; ++py) {
        for (int px = 0; px < kIconSize; ++px) {
            float disc = 0, mark = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    Coverage c = Sample(px + (sx + 0.5f) / 4.0f, py + (sy + 0.5f) / 4.0f);
                    disc += c.disc;
                    mark += (c.ring > 0 || c.tail > 0) ? 1.0f : 0.0f;
                }
            }
            disc /= 16.0f;
            mark /= 16.0f;
            const float t = py / float(kIconSize - 1); // 0 at the top, 1 at the bottom
            float red = 0x2f + (0x14 - 0x2f) * t;
            float green = 0xa4 + (0x24 - 0xa4) * t;
            float blue = 0xc7 + (0x6c - 0xc7) * t;
            red += (0xf2 - red) * mark;
            green += (0xf4 - green) * mark;
            blue += (0xe8 - blue) * mark;
            const float alpha = disc > mark ? disc : mark;
            pixels[py * pitch + px] = (Uint32(alpha * 255.0f + 0.5f) << 24) |
                                      (Uint32(red + 0.5f) << 16) | (Uint32(green + 0.5f) << 8) |
                                      Uint32(blue + 0.5f);
        }
    }
    return surface;
}

} // namespace

namespace platform {
namespace win32 {

SDL_Surface* IconSurface(HICON icon) {
    if (icon != reinterpret_cast<HICON>(&programIcon))
        return nullptr;
    if (!programIcon.surface)
        programIcon.surface = DrawEmblem();
    return programIcon.surface;
}

} // namespace win32
} // namespace platform

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    const ULONG_PTR id = reinterpret_cast<ULONG_PTR>(name);
    if (id > 0xFFFF)
        return nullptr; // Icons by name are not offered.
    if (instance && id == 101)
        return reinterpret_cast<HICON>(&programIcon);
    if (!instance && id == 32512)
        return reinterpret_cast<HICON>(&applicationIcon);
    return nullptr;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    const ULONG_PTR id = reinterpret_cast<ULONG_PTR>(name);
    if (instance || id > 0xFFFF)
        return nullptr; // The program has no cursor resources.
    for (CursorRecord& cursor : standardCursors)
        if (static_cast<ULONG_PTR>(cursor.id) == id)
            return reinterpret_cast<HCURSOR>(&cursor);
    return nullptr;
}

HGDIOBJ GetStockObject(int object) {
    if (object < 0 || object >= 20 || object == 9)
        return nullptr;
    return &stockObjects[object];
}
