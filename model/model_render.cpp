#include "model/model.h"

int Model::Render(IDirect3DDevice8*) { return 1; }

void Model::Release() {
    meshCount = 0;
    materialCount = 0;
}
