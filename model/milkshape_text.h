// A MilkShape 3D ASCII file held in memory, read step by step with the matching rules of the
// standard library's formatted input (C locale), so that it reads exactly what fscanf and fgets
// on the same file would read, and consumes the same characters, only much faster.
#pragma once

#include <cstddef>

#include "model/milkshape_source.h"

class MilkShapeText : public MilkShapeSource {
  public:
    // The text is borrowed, not copied; it need not end in a NUL and may hold NULs.
    MilkShapeText(const char* text, size_t size);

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
    // Long lists are read in parallel parts (milkshape_lists.cpp).
    bool Vertices(int count, float* xyzuv, long* lastItem) override;
    bool Normals(int count, float* xyz, long* lastItem) override;
    bool Faces(int count, int vertices, int normals, int* indices, long* lastItem) override;
    // Whether the last long list read in parts beat the pace of one item at a time (or none
    // was read yet); other work on a large model may follow it.
    static bool PartsPaidLately();
    // Forgets that the parts did not pay lately, so that the next long list tries them (tests).
    static void ForgetPartsPace();

  private:
    // A scanner over the same text from `at`.
    MilkShapeText(const char* text, const char* at, const char* textEnd)
        : begin(text), cursor(at), end(textEnd) {}
    // Reads `count` items with `read(scanner, index)` (true when the item was read in full) in
    // parallel parts of whole lines; see Vertices.
    template <class Read> bool ReadList(int count, long* lastItem, Read read);
    template <class Read> bool ReadListInParts(int count, long* lastItem, Read read);

    // How one directive ended: matched, failed on a character, or met the end of the text.
    enum Outcome { kMatched, kMismatch, kEnd };

    void SkipSpace();
    // Literal characters of a format; a blank matches any run of white space, or none.
    Outcome Match(const char* literal);
    Outcome Int(int* value);
    Outcome Float(float* value);
    Outcome SlowFloat(float* value);
    // "%255[^\"]"
    Outcome Name(char* name);

    const char* begin;
    const char* cursor;
    const char* end;
};
