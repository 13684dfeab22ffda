/*
 * Steps through a MilkShape ASCII model on a C stream with the standard scanning functions. Every
 * call continues from where the last one stopped, so the caller has to keep to the file's order
 * and compare each result with the number of values it expects. A short count means that the later
 * outputs were not written.
 */
#include "stdio_model_source.h"

int StdioModelSource::Header() {
    // A format without conversions cannot say how far it matched; %n can.
    int matched = -1;
    const int result = std::fscanf(file, " // MilkShape 3D ASCII %n", &matched);
    // matched stays -1 unless the whole literal was found; then a negative result means the input
    // ended early and 0 means different text.
    return matched >= 0 ? 1 : (result < 0 ? -1 : 0);
}

int StdioModelSource::Frames(int* frameCount, int* currentFrame) {
    return std::fscanf(file, " Frames: %d Frame: %d ", frameCount, currentFrame);
}

int StdioModelSource::Meshes(int* meshCount) {
    return std::fscanf(file, " Meshes: %d ", meshCount);
}

int StdioModelSource::MeshLine(char* name, int* flags, int* materialIndex) {
    return std::fscanf(file, " \"%255[^\"]\" %d %d ", name, flags, materialIndex);
}

int StdioModelSource::Count(int* count) {
    return std::fscanf(file, " %d ", count);
}

int StdioModelSource::Vertex(int* flags, float* v, int* bone) {
    return std::fscanf(file, " %d %f %f %f %f %f %d ", flags, &v[0], &v[1], &v[2], &v[3], &v[4],
                       bone);
}

int StdioModelSource::Normal(float* n) {
    return std::fscanf(file, " %f %f %f ", &n[0], &n[1], &n[2]);
}

int StdioModelSource::Face(int* v) {
    return std::fscanf(file, " %d %d %d %d %d %d %d %d ", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                       &v[6], &v[7]);
}

int StdioModelSource::Materials(int* materialCount) {
    return std::fscanf(file, " Materials: %d ", materialCount);
}

int StdioModelSource::MaterialLine(char* name, float* v) {
    return std::fscanf(file,
                       " \"%255[^\"]\" %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f ",
                       name, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9],
                       &v[10], &v[11], &v[12], &v[13], &v[14], &v[15], &v[16], &v[17]);
}

int StdioModelSource::Line(char* line) {
    // The newline stays in the buffer, and a longer line continues in the next call. At the end of
    // the stream the result is 0.
    return std::fgets(line, kModelNameSize, file) ? 1 : 0;
}

long StdioModelSource::Offset() {
    return std::ftell(file);
}
