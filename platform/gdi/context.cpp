// Memory device contexts: creation, selection and the little state text drawing reads.
#include "gdi/gdi_internal.h"

#include <cstdlib>
#include <limits>

using platform::gdi::Bitmap;
using platform::gdi::Context;
using platform::gdi::Font;
using platform::gdi::Object;

HDC CreateCompatibleDC(HDC reference) {
    if (reference && !platform::gdi::LookupContext(reference))
        return nullptr;
    return platform::gdi::RegisterContext(std::make_unique<Context>());
}

BOOL DeleteDC(HDC dc) {
    return platform::gdi::UnregisterContext(dc) ? TRUE : FALSE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    Context* context = platform::gdi::LookupContext(dc);
    if (!context || !object)
        return nullptr;
    if (object == platform::gdi::DefaultBitmapHandle()) {
        HGDIOBJ previous = context->bitmap ? static_cast<Object*>(context->bitmap.get()) : object;
        context->bitmap.reset();
        return previous;
    }
    if (object == platform::gdi::DefaultFontHandle()) {
        HGDIOBJ previous = context->font ? static_cast<Object*>(context->font.get()) : object;
        context->font.reset();
        return previous;
    }
    std::shared_ptr<Object> found = platform::gdi::Lookup(object);
    if (!found)
        return nullptr;
    if (found->kind == Object::Kind::Bitmap) {
        HGDIOBJ previous = context->bitmap ? static_cast<Object*>(context->bitmap.get())
                                           : platform::gdi::DefaultBitmapHandle();
        context->bitmap = std::static_pointer_cast<Bitmap>(found);
        return previous;
    }
    HGDIOBJ previous = context->font ? static_cast<Object*>(context->font.get())
                                     : platform::gdi::DefaultFontHandle();
    context->font = std::static_pointer_cast<Font>(found);
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (object == platform::gdi::DefaultBitmapHandle() ||
        object == platform::gdi::DefaultFontHandle())
        return TRUE;
    return platform::gdi::Unregister(object) ? TRUE : FALSE;
}

int SetMapMode(HDC dc, int mode) {
    Context* context = platform::gdi::LookupContext(dc);
    if (!context || mode != MM_TEXT)
        return 0;
    const int previous = context->mapMode;
    context->mapMode = mode;
    return previous;
}

int GetDeviceCaps(HDC dc, int index) {
    if (dc && !platform::gdi::LookupContext(dc))
        return 0;
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    default:
        return 0;
    }
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    Context* context = platform::gdi::LookupContext(dc);
    if (!context)
        return CLR_INVALID;
    const COLORREF previous = context->textColor;
    context->textColor = color & 0x00FFFFFF;
    return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    Context* context = platform::gdi::LookupContext(dc);
    if (!context)
        return CLR_INVALID;
    const COLORREF previous = context->backgroundColor;
    context->backgroundColor = color & 0x00FFFFFF;
    return previous;
}

UINT SetTextAlign(HDC dc, UINT align) {
    Context* context = platform::gdi::LookupContext(dc);
    if (!context)
        return GDI_ERROR;
    const UINT previous = context->textAlign;
    context->textAlign = align;
    return previous;
}

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const long long product = static_cast<long long>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const unsigned long long magnitude = static_cast<unsigned long long>(std::llabs(product));
    const unsigned long long divisor = static_cast<unsigned long long>(std::llabs(c));
    const unsigned long long quotient = (magnitude + divisor / 2) / divisor;
    if (quotient > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
        return -1;
    return negative ? -static_cast<int>(quotient) : static_cast<int>(quotient);
}
