#include "model/model.h"

Model::Model() : meshCount(0), meshes(nullptr), materialCount(0), materials(nullptr) {}

Model::~Model() { Release(); }

int Model::Load(IDirect3DDevice8*, const char*, float) { return 0; }

int Model::GetPathAndFile(const char*, char*, char*) { return 0; }

int Model::LoadModel(IDirect3DDevice8*, const char*, float) { return 0; }
