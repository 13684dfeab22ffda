/*
 * Reads a MilkShape ASCII model from a C stream, one fscanf or fgets call per step. The steps
 * share the stream's position, so they must be called in the order of the file. Scanning steps
 * return the number of values converted, or EOF when the input ends before the first; outputs
 * after a failed conversion keep their old contents.
 */
#include "stdio_milkshape_source.h"

int StdioMilkShapeSource::Header() {
    // A format without conversions cannot say how far it matched; %n can.
    int matched = -1;
    const int result = std::fscanf(file, " // MilkShape 3D ASCII %n", &matched);
    // %n is not counted in the result, so matched decides: 1 for the whole header, -1 when the
    // text ended first, 0 for other text.
    return matched >= 0 ? 1 : (result < 0 ? -1 : 0);
}

int StdioMilkShapeSource::Frames(int* frameCount, int* currentFrame) {
    return std::fscanf(file, " Frames: %d Frame: %d ", frameCount, currentFrame);
}

int StdioMilkShapeSource::Meshes(int* meshCount) {
    return std::fscanf(file, " Meshes: %d ", meshCount);
}

int StdioMilkShapeSource::MeshLine(char* name, int* flags, int* materialIndex) {
    // Up to 255 characters and a terminator, so name needs 256 bytes. An empty name fails the
    // conversion and gives 0.
    return std::fscanf(file, " \"%255[^\"]\" %d %d ", name, flags, materialIndex);
}

int StdioMilkShapeSource::Count(int* count) {
    return std::fscanf(file, " %d ", count);
}

int StdioMilkShapeSource::Vertex(int* flags, float* v, int* bone) {
    return std::fscanf(file, " %d %f %f %f %f %f %d ", flags, &v[0], &v[1], &v[2], &v[3], &v[4],
                       bone);
}

int StdioMilkShapeSource::Normal(float* n) {
    return std::fscanf(file, " %f %f %f ", &n[0], &n[1], &n[2]);
}

int StdioMilkShapeSource::Face(int* v) {
    return std::fscanf(file, " %d %d %d %d %d %d %d %d ", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                       &v[6], &v[7]);
}

int StdioMilkShapeSource::Materials(int* materialCount) {
    return std::fscanf(file, " Materials: %d ", materialCount);
}

int StdioMilkShapeSource::MaterialLine(char* name, float* v) {
    return std::fscanf(file,
                       " \"%255[^\"]\" %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f ",
                       name, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9],
                       &v[10], &v[11], &v[12], &v[13], &v[14], &v[15], &v[16], &v[17]);
}

int StdioMilkShapeSource::Line(char* line) {
    return std::fgets(line, kModelNameSize, file) ? 1 : 0;
}

long StdioMilkShapeSource::Offset() {
    return std::ftell(file);
}
