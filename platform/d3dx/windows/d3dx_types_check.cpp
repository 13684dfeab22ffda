// Our D3DX headers serve both builds; here they meet the toolchain's own Direct3D 8 headers,
// and the records they share with them must keep the Direct3D layout.
#include <d3dx8.h>

#include <cstddef>

static_assert(sizeof(D3DXMATRIX) == sizeof(D3DMATRIX) && sizeof(D3DMATRIX) == 64,
              "D3DXMATRIX is a D3DMATRIX");
static_assert(sizeof(D3DXVECTOR3) == sizeof(D3DVECTOR) && sizeof(D3DVECTOR) == 12,
              "D3DXVECTOR3 is a D3DVECTOR");
static_assert(sizeof(D3DXVECTOR2) == 8 && sizeof(D3DXVECTOR4) == 16, "packed float vectors");
static_assert(offsetof(D3DXVECTOR3, z) == 8, "x, y, z in order");
static_assert(sizeof(D3DCOLOR) == 4 && sizeof(PALETTEENTRY) == 4, "32-bit colours");
static_assert(sizeof(D3DXIMAGE_INFO) == 7 * 4, "seven 32-bit fields");
