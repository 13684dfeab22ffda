// How far the reading of a model got: the step under way and where in the text it began, kept
// up to date by the loader when a caller asks for it, so that a tool can say where a file that
// fails to load goes wrong. The loader itself never looks at it, and without one it reads, logs
// and answers exactly as it does with one.
#pragma once

// The steps of a load in the order they run. Steps kStepMeshLine to kStepFace repeat for each
// mesh, kStepMaterialLine to kStepAlphaMapLoad for each material.
enum ModelReadStep {
    kStepOpen,          // the file is opened and read into memory
    kStepHeader,        // " // MilkShape 3D ASCII "
    kStepFrames,        // " Frames: %d Frame: %d "
    kStepMeshCount,     // " Meshes: %d "
    kStepMeshLine,      // " \"%[^\"]\" %d %d "
    kStepVertexCount,   // " %d "
    kStepVertex,        // " %d %f %f %f %f %f %d ", once per vertex
    kStepNormalCount,   // " %d "
    kStepNormal,        // " %f %f %f ", once per normal
    kStepFaceCount,     // " %d "
    kStepFace,          // " %d %d %d %d %d %d %d %d ", once per face
    kStepVertexBuffer,  // the mesh's vertex buffer is created and filled
    kStepMaterialCount, // " Materials: %d "
    kStepMaterialLine,  // " \"%[^\"]\" " and eighteen " %f "
    kStepColourMapLine, // one line: the colour map's name
    kStepAlphaMapLine,  // one line: the alpha map's name
    kStepColourMapLoad, // the colour map is loaded, when named
    kStepAlphaMapLoad,  // the alpha map is loaded, when named
    kStepDone,          // everything was read
};

struct ModelReadTrace {
    ModelReadStep step;
    // The mesh or material the step belongs to, and the vertex, normal or face within the mesh
    // (-1 when the step has none).
    int block;
    int item;
    // Characters of the file consumed when the mesh or material began, when the step began,
    // and when the reading stopped.
    long blockOffset;
    long stepOffset;
    long endOffset;
    // The vertices and normals of every mesh read so far, as their counts declare them.
    long vertices;
    long normals;
};
