// The MilkShape reading steps done by the standard library's own fscanf and fgets on a stream:
// the oracle that the in-memory scanner is compared with.
#pragma once

#include <cstdio>

#include "model/milkshape_source.h"

class StdioMilkShapeSource : public MilkShapeSource {
  public:
    // The stream is borrowed; the caller closes it.
    explicit StdioMilkShapeSource(FILE* file) : file(file) {}

    int Header() override;
    int Frames(int* frameCount, int* currentFrame) override;
    int Meshes(int* meshCount) override;
    int MeshLine(char* name, int* flags, int* materialIndex) override;
    int Count(int* count) override;
    int Vertex(int* flags, float* xyzuv, int* bone) override;
    int Normal(float* xyz) override;
    int Face(int* values) override;
    int Materials(int* materialCount) override;
    int MaterialLine(char* name, float* values) override;
    int Line(char* line) override;
    long Offset() override;

  private:
    FILE* file;
};
