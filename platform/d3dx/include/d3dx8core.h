// D3DX screen sprites.
#pragma once

#include <windows.h> // first: the Direct3D headers build on it

#include "d3d8.h"
#include "d3dx8math.h"

struct ID3DXSprite : public IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice8** device) = 0;
    virtual HRESULT Begin() = 0;
    // With no rectangle, scaling or rotation the whole texture lands one texel per pixel with
    // its top-left corner at the translation, modulated by the colour, blended by texel alpha.
    virtual HRESULT Draw(IDirect3DTexture8* srcTexture, const RECT* srcRect,
                         const D3DXVECTOR2* scaling, const D3DXVECTOR2* rotationCenter,
                         float rotation, const D3DXVECTOR2* translation, D3DCOLOR color) = 0;
    virtual HRESULT DrawTransform(IDirect3DTexture8* srcTexture, const RECT* srcRect,
                                  const D3DXMATRIX* transform, D3DCOLOR color) = 0;
    // Restores every state the sprite changed.
    virtual HRESULT End() = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};
typedef ID3DXSprite* LPD3DXSPRITE;

HRESULT D3DXCreateSprite(IDirect3DDevice8* device, ID3DXSprite** sprite);
