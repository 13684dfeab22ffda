/*
 * Draws text from a texture into which GDI has painted the characters 32 to 126. BuildAtlas must
 * run first: it stores the device, makes the texture and fills the table of texture coordinates.
 * CreateStateBlocks then uses that device and texture to make the vertex buffer and two state
 * blocks. RenderText looks up each character in the table, writes a quad for it and puts the
 * captured states back afterwards. Release drops all device objects, after which the two building
 * steps have to run again before text can be drawn.
 */
#include "render/texture_font.h"

#include <cstring>

namespace {

// Pre-transformed, coloured, textured: x, y, z, rhw, diffuse, tu, tv.
struct TextVertex {
    // The field order must match kTextVertexFormat: position with rhw, then diffuse colour, then
    // one texture coordinate pair.
    float x, y, z, rhw;
    DWORD color;
    float tu, tv;
};

const DWORD kTextVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// Room for 50 characters at six vertices each; at 28 bytes a vertex the buffer takes 8400 bytes.
const UINT kMaxVertices = 300;
const UINT kVertexBufferBytes = kMaxVertices * sizeof(TextVertex);
const char kFirstChar = 32;
const char kLastChar = 126;

static_assert(sizeof(TextVertex) == 28, "the text vertex is 28 bytes");
static_assert(kTextVertexFormat == 0x144, "the text vertex format");

// Runs between BeginStateBlock and EndStateBlock, so these calls are recorded instead of taking
// effect. A state that RenderText changes must be listed here, or it will not be restored after
// drawing.
void RecordTextStates(IDirect3DDevice8* device, IDirect3DTexture8* texture) {
    device->SetTexture(0, texture);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // Drops texels that are nearly transparent after the vertex alpha is multiplied in. The
    // faintest atlas alpha, 1 of 15, is 17 of 255: it passes with an opaque colour, but at vertex
    // alpha 64 it falls to about 4 and is rejected.
    device->SetRenderState(D3DRS_ALPHAREF, 0x08);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    device->SetRenderState(D3DRS_CLIPPING, TRUE);
    device->SetRenderState(D3DRS_EDGEANTIALIAS, FALSE);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    // The atlas texels are white, so multiplying by the diffuse colour gives text in exactly the
    // vertex colour.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

} // namespace

TextureFont::TextureFont(const char* face, DWORD points, DWORD style)
    : pointSize(points), styleFlags(style), device(nullptr), texture(nullptr),
      vertexBuffer(nullptr), textureWidth(0), textureHeight(0), textScale(1.0f), savedStateBlock(0),
      drawingStateBlock(0) {
    // Copies at most 79 characters and ends the name by hand, because strncpy adds no terminator
    // to a name that fills the space.
    std::strncpy(faceName, face, sizeof(faceName) - 1);
    faceName[sizeof(faceName) - 1] = '\0';
    std::memset(texCoords, 0, sizeof(texCoords));
}

HRESULT TextureFont::BuildAtlas(IDirect3DDevice8* d3dDevice) {
    device = d3dDevice;
    textScale = 1.0f;

    // Larger type needs a larger atlas: 20 points still uses 256 texels a side, 21 points uses 512
    // and 41 points uses 1024.
    if (pointSize > 40)
        textureWidth = textureHeight = 1024;
    else if (pointSize > 20)
        textureWidth = textureHeight = 512;
    else
        textureWidth = textureHeight = 256;

    // A device that cannot report its limits keeps the chosen size rather than a scale of 0.
    D3DCAPS8 caps;
    std::memset(&caps, 0, sizeof(caps));
    if (SUCCEEDED(device->GetDeviceCaps(&caps)) && caps.MaxTextureWidth > 0 &&
        textureWidth > caps.MaxTextureWidth) {
        // Glyphs are painted smaller by this factor and RenderText divides by it to get the size
        // back. With 30 points and a device limit of 256, the side drops from 512 to 256 and the
        // scale is 0.5.
        textScale = static_cast<float>(caps.MaxTextureWidth) / static_cast<float>(textureWidth);
        textureWidth = textureHeight = caps.MaxTextureWidth;
    }

    HRESULT result = device->CreateTexture(textureWidth, textureHeight, 1, 0, D3DFMT_A4R4G4B4,
                                           D3DPOOL_MANAGED, &texture);
    if (FAILED(result))
        return result;

    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return E_FAIL;
    BITMAPINFO info;
    std::memset(&info, 0, sizeof(info));
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(textureWidth);
    // A negative height makes the bitmap top-down, so its rows run in the same order as the
    // texture's rows in the copy below.
    info.bmiHeader.biHeight = -static_cast<LONG>(textureHeight);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    DWORD* bitmapBits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS,
                                      reinterpret_cast<void**>(&bitmapBits), nullptr, 0);
    if (!bitmap || !bitmapBits) {
        if (bitmap)
            DeleteObject(bitmap);
        DeleteDC(dc);
        return E_FAIL;
    }
    SetMapMode(dc, MM_TEXT);

    const int logPixels =
        static_cast<int>(static_cast<float>(GetDeviceCaps(dc, LOGPIXELSY)) * textScale);
    // Converts points to pixels: 12 points at 96 pixels per inch and scale 1 give 12 * 96 / 72 =
    // 16. The minus sign in CreateFontA asks for that as character height, not cell height.
    const int height = MulDiv(static_cast<int>(pointSize), logPixels, 72);
    const int weight = (styleFlags & FontBold) ? FW_BOLD : FW_NORMAL;
    const DWORD italic = (styleFlags & FontItalic) ? TRUE : FALSE;
    HFONT font = CreateFontA(-height, 0, 0, 0, weight, italic, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                             VARIABLE_PITCH, faceName);
    if (!font) {
        DeleteObject(bitmap);
        DeleteDC(dc);
        return E_FAIL;
    }

    SelectObject(dc, bitmap);
    SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, 0x00000000);
    SetTextAlign(dc, TA_TOP | TA_LEFT);

    DWORD x = 0;
    DWORD y = 0;
    char text[2] = "x";
    SIZE size;
    for (char c = kFirstChar; c <= kLastChar; c++) {
        text[0] = c;
        GetTextExtentPoint32A(dc, text, 1, &size);
        // Starts a new row when the glyph and its one-texel gap do not fit. In a 256 atlas, a
        // glyph 8 wide at x = 250 needs 259 and moves down. The gap keeps neighbours from
        // touching.
        if (x + size.cx + 1 > textureWidth) {
            x = 0;
            y += size.cy + 1;
        }
        ExtTextOutA(dc, static_cast<int>(x), static_cast<int>(y), ETO_OPAQUE, nullptr, text, 1,
                    nullptr);
        // Left, top, right and bottom as fractions of the atlas. The gap is left out, so width and
        // height can be recovered from the differences.
        float* entry = texCoords[c - kFirstChar];
        entry[0] = static_cast<float>(x) / textureWidth;
        entry[1] = static_cast<float>(y) / textureHeight;
        entry[2] = static_cast<float>(x + size.cx) / textureWidth;
        entry[3] = static_cast<float>(y + size.cy) / textureHeight;
        x += size.cx + 1;
    }

    // Keep only the coverage, four bits of it, as the alpha of white texels.
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0)) && locked.pBits) {
        BYTE* rows = static_cast<BYTE*>(locked.pBits);
        for (DWORD row = 0; row < textureHeight; row++) {
            // Pitch counts bytes and may exceed the visible row, so the row address is worked out
            // in bytes before the cast.
            WORD* out = reinterpret_cast<WORD*>(rows + row * locked.Pitch);
            const DWORD* in = bitmapBits + row * textureWidth;
            for (DWORD column = 0; column < textureWidth; column++) {
                // White on black makes one colour byte enough to read the coverage. A value of 200
                // becomes 12 and is stored as 0xCFFF.
                const BYTE coverage = static_cast<BYTE>((in[column] & 0xff) >> 4);
                out[column] = coverage ? static_cast<WORD>((coverage << 12) | 0x0fff) : 0;
            }
        }
        texture->UnlockRect(0);
    }

    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteObject(font);
    return S_OK;
}

HRESULT TextureFont::CreateStateBlocks() {
    HRESULT result =
        device->CreateVertexBuffer(kVertexBufferBytes, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0,
                                   D3DPOOL_DEFAULT, &vertexBuffer);
    if (FAILED(result))
        return result;

    // Both blocks record the same list of states. The first serves only as a container whose
    // values are replaced by each capture; the second keeps the text states.
    for (int which = 0; which < 2; which++) {
        device->BeginStateBlock();
        RecordTextStates(device, texture);
        device->EndStateBlock(which == 0 ? &savedStateBlock : &drawingStateBlock);
    }
    return S_OK;
}

HRESULT TextureFont::RenderText(float x, float y, DWORD color, const char* text, DWORD flags) {
    if (!device)
        return E_FAIL;
    // Without its buffer the font never recorded its state blocks either: draw nothing and
    // leave the device alone.
    if (!vertexBuffer || !text)
        return E_FAIL;

    // Capture has to come before apply, or the text states themselves would be saved. The vertex
    // shader and stream source are not in the blocks and stay changed after the call.
    device->CaptureStateBlock(savedStateBlock);
    device->ApplyStateBlock(drawingStateBlock);
    device->SetVertexShader(kTextVertexFormat);
    device->SetStreamSource(0, vertexBuffer, sizeof(TextVertex));
    // Both filters belong to the recorded states, so this override ends with the restore below.
    if (flags & TextFiltered) {
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    }

    TextVertex* vertices = nullptr;
    if (FAILED(vertexBuffer->Lock(0, 0, reinterpret_cast<BYTE**>(&vertices), D3DLOCK_DISCARD)) ||
        !vertices) {
        device->ApplyStateBlock(savedStateBlock);
        return E_FAIL;
    }

    HRESULT result = S_OK;
    DWORD triangles = 0;
    const float startX = x;
    for (const char* p = text; *p; p++) {
        const char c = *p;
        if (c == '\n') {
            x = startX;
            // All glyphs share one cell height, so the space character's entry gives the line
            // height. A span of 0.0625 in a 256 atlas at scale 1 moves down 16 pixels.
            y += (texCoords[0][3] - texCoords[0][1]) * textureHeight / textScale;
            continue;
        }
        // Control characters, DEL (which has no atlas entry) and the upper half (the bytes
        // are signed) draw nothing and do not move the pen.
        if (c < kFirstChar || c > kLastChar)
            continue;

        const float* entry = texCoords[c - kFirstChar];
        const float tu1 = entry[0], tv1 = entry[1], tu2 = entry[2], tv2 = entry[3];
        const float w = (tu2 - tu1) * textureWidth / textScale;
        const float h = (tv2 - tv1) * textureHeight / textScale;
        // Direct3D 8 puts pixel centres on whole coordinates; the half-pixel shift lines texels up
        // with pixels, which point sampling needs for sharp text.
        const float left = x - 0.5f, top = y - 0.5f;
        const float right = x + w - 0.5f, bottom = y + h - 0.5f;
        *vertices++ = {left, bottom, 0.9f, 1.0f, color, tu1, tv2};
        *vertices++ = {left, top, 0.9f, 1.0f, color, tu1, tv1};
        *vertices++ = {right, bottom, 0.9f, 1.0f, color, tu2, tv2};
        *vertices++ = {right, top, 0.9f, 1.0f, color, tu2, tv1};
        *vertices++ = {right, bottom, 0.9f, 1.0f, color, tu2, tv2};
        *vertices++ = {left, top, 0.9f, 1.0f, color, tu1, tv1};
        triangles += 2;
        x += w;

        // Flushes when another quad would not fit. After 49 characters there are 294 vertices and
        // one more fits; after 50 there are 300, so the batch is drawn and the buffer locked
        // afresh.
        if (triangles * 3 > kMaxVertices - 6) {
            vertexBuffer->Unlock();
            device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
            triangles = 0;
            // Cleared so that a failed lock leaves it null, which tells the code after the loop
            // that there is nothing to unlock.
            vertices = nullptr;
            if (FAILED(vertexBuffer->Lock(0, 0, reinterpret_cast<BYTE**>(&vertices),
                                          D3DLOCK_DISCARD)) ||
                !vertices) {
                result = E_FAIL;
                break;
            }
        }
    }

    if (vertices) {
        vertexBuffer->Unlock();
        if (triangles > 0)
            device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
    }
    device->ApplyStateBlock(savedStateBlock);
    return result;
}

// The state blocks can only be deleted through the device, so its pointer is cleared last. The
// font never takes its own reference on the device and does not release it.
void TextureFont::Release() {
    if (device) {
        if (savedStateBlock)
            device->DeleteStateBlock(savedStateBlock);
        if (drawingStateBlock)
            device->DeleteStateBlock(drawingStateBlock);
    }
    savedStateBlock = 0;
    drawingStateBlock = 0;
    if (vertexBuffer) {
        vertexBuffer->Release();
        vertexBuffer = nullptr;
    }
    if (texture) {
        texture->Release();
        texture = nullptr;
    }
    device = nullptr;
}
