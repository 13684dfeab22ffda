// GDI of the platform layer: stock objects, memory device contexts, DIB sections and text
// rasterised through FreeType, with faces matched by fontconfig.
#pragma once

#include "windef.h"

// Stock objects.
#define WHITE_BRUSH 0
#define BLACK_BRUSH 4

HGDIOBJ GetStockObject(int object);
