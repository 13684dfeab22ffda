// D3DX 8.1 of the platform layer: matrices and vectors, textures from image files, screen
// sprites.
//
// Offers: D3DXVECTOR2/3/4, D3DXMATRIX and the matrix functions listed below (left-handed, row
// vectors, radians); D3DXCreateTextureFromFileExA / D3DXCreateTextureFromFileA for BMP, PNG,
// JPEG and TGA files; D3DXCreateSprite and ID3DXSprite.
// Does not offer: meshes, effects, fonts, shaders, quaternions, planes, volume and cube
// textures, saving images.
#pragma once

#include <windows.h> // first: the Direct3D headers build on it

#include "d3d8.h"
#include "d3dx8math.h"
#include "d3dx8tex.h"
#include "d3dx8core.h"
