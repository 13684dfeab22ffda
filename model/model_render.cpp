/*
 * Draws a model's meshes through a Direct3D 8 device and frees what the model owns. Render walks
 * the mesh array and lets each mesh's material index pick its surface colours, texture and
 * blending, so both arrays must match their counts. Release frees the two arrays and zeroes the
 * counts, after which Render has no mesh left to draw.
 */
#include "base/log.h"
#include "model/model.h"

namespace {

const D3DMATERIAL8 defaultMaterial = {
    {1.0f, 1.0f, 1.0f, 1.0f}, // Diffuse
    {0.0f, 0.0f, 0.0f, 0.0f}, // Ambient
    {1.0f, 1.0f, 1.0f, 1.0f}, // Specular
    {0.0f, 0.0f, 0.0f, 0.0f}, // Emissive
    0.0f,                     // Power
};

} // namespace

Model::Model() : meshCount(0), meshes(nullptr), materialCount(0), materials(nullptr) {}

Model::~Model() {
    Release();
}

int Model::Render(IDirect3DDevice8* device) {
    if (device->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1) == D3DERR_INVALIDCALL) {
        WriteLog("MLD - Failed to set Vertex Shader for model rendering\n");
        return 0;
    }
    for (int i = 0; i < meshCount; ++i) {
        const Mesh& mesh = meshes[i];
        IDirect3DTexture8* texture = nullptr;
        // With materialCount 2, indices 0 and 1 pass; -1 or 2 gets the default material and no
        // texture.
        if (mesh.materialIndex < 0 || mesh.materialIndex >= materialCount) {
            // Stage and blend states stay as the previous mesh left them.
            device->SetMaterial(&defaultMaterial);
        } else {
            const Material& m = materials[mesh.materialIndex];
            if (m.sphereMap) {
                device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
                // Coordinates now come from the camera-space normal instead of the vertex, so the
                // reflection shifts as the view turns.
                device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
            } else {
                device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
            }
            if (m.additive) {
                device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
                device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
                device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
            }
            device->SetMaterial(&m.material);
            texture = m.texture;
        }
        // A null texture unbinds the stage; otherwise the mesh would show the previous mesh's
        // image.
        device->SetTexture(0, texture);
        device->SetStreamSource(0, mesh.vertexBuffer, sizeof(ModelVertex));
        // The count is in triangles, so the vertex buffer must hold 3 * triangleCount vertices.
        if (FAILED(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, UINT(mesh.triangleCount)))) {
            WriteLog("MDL - Failed draw vertices for model\n");
            return 0;
        }
        // The transform flags and the blend factors are deliberately left as they are.
        device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }
    return 1;
}

// Every non-null texture slot gives up one reference, so a texture shared by two materials must
// hold one for each.
void Model::Release() {
    if (meshes) {
        for (int i = 0; i < meshCount; ++i) {
            if (meshes[i].vertexBuffer) {
                meshes[i].vertexBuffer->Release();
                meshes[i].vertexBuffer = nullptr;
            }
        }
        delete[] meshes;
        meshes = nullptr;
    }
    if (materials) {
        for (int i = 0; i < materialCount; ++i) {
            if (materials[i].texture) {
                materials[i].texture->Release();
                materials[i].texture = nullptr;
            }
            if (materials[i].alphaTexture) {
                materials[i].alphaTexture->Release();
                materials[i].alphaTexture = nullptr;
            }
        }
        delete[] materials;
        materials = nullptr;
    }
    meshCount = 0;
    materialCount = 0;
}
