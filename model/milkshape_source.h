// The reading steps of a MilkShape 3D ASCII file, one call each, so that the loader can run
// over the in-memory scanner (MilkShapeText) or over the standard library's stream functions alike.
//
// Each step returns what the formatted-input functions return for its format: the number of
// values converted, or -1 when the text ended before the first conversion. A step that returns
// fewer values than it lists has failed; what it consumed up to the failure stays consumed.
#pragma once

// Mesh names, material names and texture lines are read into buffers of this many characters.
constexpr int kModelNameSize = 256;

class MilkShapeSource {
  public:
    virtual ~MilkShapeSource() = default;

    // " // MilkShape 3D ASCII ": 1 when the header matched in full, else 0 or -1.
    virtual int Header() = 0;
    // " Frames: %d Frame: %d "
    virtual int Frames(int* frameCount, int* currentFrame) = 0;
    // " Meshes: %d "
    virtual int Meshes(int* meshCount) = 0;
    // " \"%255[^\"]\" %d %d ": name, flags, material index.
    virtual int MeshLine(char* name, int* flags, int* materialIndex) = 0;
    // " %d ": the vertex, normal and face counts.
    virtual int Count(int* count) = 0;
    // " %d %f %f %f %f %f %d ": flags, x, y, z, u, v (into xyzuv[5]), bone index.
    virtual int Vertex(int* flags, float* xyzuv, int* bone) = 0;
    // " %f %f %f "
    virtual int Normal(float* xyz) = 0;
    // " %d %d %d %d %d %d %d %d ": flags, three vertex and three normal indices, smoothing group.
    virtual int Face(int* values) = 0;
    // " Materials: %d "
    virtual int Materials(int* materialCount) = 0;
    // " \"%255[^\"]\" " then eighteen " %f ": name, then the values in file order.
    virtual int MaterialLine(char* name, float* values) = 0;
    // One line as fgets reads it into kModelNameSize characters: 1, or 0 at the end of the text.
    virtual int Line(char* line) = 0;

    // Characters consumed so far.
    virtual long Offset() = 0;

    // A whole list at once, as `count` calls of Vertex (x y z u v, five floats a vertex), Normal
    // (three a normal) or Face (its three vertex and three normal indices, six ints a face, each
    // index within [0, vertices) and [0, normals)) in a row would read it: the same values, the
    // same characters consumed, and in `lastItem` the offset at which the last call began. False
    // when the source cannot tell that it would (the default), or when a call would fail or an
    // index fall out of range: then nothing is consumed, and the calls one by one follow.
    virtual bool Vertices(int /*count*/, float* /*xyzuv*/, long* /*lastItem*/) { return false; }
    virtual bool Normals(int /*count*/, float* /*xyz*/, long* /*lastItem*/) { return false; }
    virtual bool Faces(int /*count*/, int /*vertices*/, int /*normals*/, int* /*indices*/,
                       long* /*lastItem*/) {
        return false;
    }
};
