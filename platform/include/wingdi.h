// GDI of the platform layer: stock objects, memory device contexts, DIB sections and text
// rasterised through FreeType, with faces matched by fontconfig.
//
// Offers: GetStockObject; memory device contexts (CreateCompatibleDC, DeleteDC, SelectObject,
// SetMapMode with MM_TEXT, GetDeviceCaps with LOGPIXELSX / LOGPIXELSY, both 96);
// CreateDIBSection for 32-bit BI_RGB sections, top-down (negative height) or bottom-up,
// zero-filled, pixels 0x00RRGGBB; CreateFontA (face matched by fontconfig, so a face name finds
// its metric-compatible substitute and an unknown face the default sans face; a negative height
// is the em size in pixels, a positive one the cell height; weight and italic synthesised when
// the face lacks them; null when no font can be found); SetTextColor, SetBkColor, SetTextAlign
// (TA_TOP | TA_LEFT, TA_BASELINE); GetTextExtentPoint32A (sum of the hinted advance widths,
// cell height = ascent + descent); ExtTextOutA (anti-aliased glyphs, ETO_OPAQUE fills the text
// cell, or the given rectangle, with the background colour); DeleteObject; MulDiv.
// Also the PALETTEENTRY record, which D3DX's texture loading names.
// Does not offer: drawing other than text, palettes, clipping regions, kerning, per-character
// spacing (ExtTextOutA's dx), mapping modes other than MM_TEXT, text on a context without a
// selected font or bitmap (the call fails), Unicode.
#pragma once

#include "windef.h"

typedef struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY;

// Stock objects.
#define WHITE_BRUSH 0
#define BLACK_BRUSH 4

HGDIOBJ GetStockObject(int object);

// Font weights, character sets, precisions, qualities and pitches of CreateFontA.
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2

// Text alignment and output options.
#define TA_LEFT 0
#define TA_TOP 0
#define TA_BASELINE 24
#define ETO_OPAQUE 0x0002

// Mapping modes and device capabilities.
#define MM_TEXT 1
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// Failure results.
#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL

// Bitmaps.
#define BI_RGB 0L
#define DIB_RGB_COLORS 0

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER;

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO;

// A null `reference` means the screen.
HDC CreateCompatibleDC(HDC reference);
BOOL DeleteDC(HDC dc);
// Bitmaps and fonts; gives the object of the same kind selected before.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// An object still selected into a context stays usable there until it is deselected.
BOOL DeleteObject(HGDIOBJ object);
int SetMapMode(HDC dc, int mode);
int GetDeviceCaps(HDC dc, int index);

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outputPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
UINT SetTextAlign(HDC dc, UINT align);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size);
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                 const INT* dx);

// a × b ÷ c with a 64-bit intermediate, rounded half away from zero; -1 when c is 0 or the
// result does not fit.
int MulDiv(int a, int b, int c);
