// Reads a generated model file the way the engine's loader does (the same formatted-input
// patterns, step by step) into plain arrays, so tests can check its structure and geometry.
#pragma once

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace generated_model {

// The first three numbers of a face index this mesh's own vertices and the last three its own
// normals, both from 0. Read stores them, and the material index, without a range check, so a test
// must check them before relying on them.
struct Mesh {
    std::string name;
    int material = -1;
    std::vector<std::array<float, 5>> vertices; // x y z u v
    std::vector<std::array<float, 3>> normals;
    std::vector<std::array<int, 6>> faces; // v1 v2 v3 n1 n2 n3
};

struct Material {
    std::string name;
    float colors[16];
    float shininess = 0, transparency = 0;
    std::string colorMap, alphaMap;
};

struct Model {
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    // Stays false when reading stops early, so it also shows that the end of the file was reached.
    bool bonesZeroAtEnd = false;
};

// The name between a texture line's first two quotes; empty for "".
inline bool TextureName(const char* line, std::string& name) {
    // The scan below needs at least one character between the quotes, so an empty name has to be
    // recognised first. This looks at the very start of the line, without skipping blanks.
    if (line[0] == '"' && line[1] == '"') {
        name.clear();
        return true;
    }
    char buf[256];
    if (std::sscanf(line, " \"%255[^\"]\" ", buf) != 1)
        return false;
    name = buf;
    return true;
}

// Empty `error` on success; otherwise it names the step that failed.
inline Model Read(const std::string& path, std::string& error) {
    Model m;
    error.clear();
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        error = "cannot open " + path;
        return m;
    }
    // Every failure after the file is opened leaves through here, which closes it and returns a
    // copy of what was read so far. A mesh or material that broke off halfway is not in it.
    auto fail = [&](const std::string& what) {
        error = what;
        std::fclose(f);
        return m;
    };
    // The header has no counted conversion, so the return value can't tell a match from a
    // mismatch. %n sets this only once all the text before it has matched; otherwise it stays -1.
    int after = -1;
    std::fscanf(f, " // MilkShape 3D ASCII %n", &after);
    if (after <= 0)
        return fail("header");
    int frames, frame, meshCount;
    if (std::fscanf(f, " Frames: %d Frame: %d ", &frames, &frame) != 2)
        return fail("frames");
    if (std::fscanf(f, " Meshes: %d ", &meshCount) != 1 || meshCount < 0)
        return fail("mesh count");
    for (int i = 0; i < meshCount; ++i) {
        Mesh mesh;
        char name[256];
        int flags, count;
        if (std::fscanf(f, " \"%255[^\"]\" %d %d ", name, &flags, &mesh.material) != 3)
            return fail("mesh line");
        mesh.name = name;
        if (std::fscanf(f, " %d ", &count) != 1 || count < 0)
            return fail("vertex count");
        for (int v = 0; v < count; ++v) {
            std::array<float, 5> p;
            int bone;
            // Seven conversions: a flag, five floats and a bone. Flag and bone are read to keep
            // the place in the file, then dropped.
            if (std::fscanf(f, " %d %f %f %f %f %f %d ", &flags, &p[0], &p[1], &p[2], &p[3], &p[4],
                            &bone) != 7)
                return fail("vertex");
            mesh.vertices.push_back(p);
        }
        if (std::fscanf(f, " %d ", &count) != 1 || count < 0)
            return fail("normal count");
        for (int n = 0; n < count; ++n) {
            std::array<float, 3> p;
            if (std::fscanf(f, " %f %f %f ", &p[0], &p[1], &p[2]) != 3)
                return fail("normal");
            mesh.normals.push_back(p);
        }
        if (std::fscanf(f, " %d ", &count) != 1 || count < 0)
            return fail("face count");
        for (int t = 0; t < count; ++t) {
            std::array<int, 6> k;
            int group;
            if (std::fscanf(f, " %d %d %d %d %d %d %d %d ", &flags, &k[0], &k[1], &k[2], &k[3],
                            &k[4], &k[5], &group) != 8)
                return fail("face");
            mesh.faces.push_back(k);
        }
        m.meshes.push_back(std::move(mesh));
    }
    int materialCount;
    if (std::fscanf(f, " Materials: %d ", &materialCount) != 1)
        return fail("material count");
    for (int i = 0; i < materialCount; ++i) {
        Material mat;
        char name[256];
        float* c = mat.colors;
        // Nineteen conversions: the name, sixteen colour values, shininess and transparency. The
        // blank ending the format also consumes the newline, so the next fgets starts at the
        // texture line's opening quote.
        if (std::fscanf(f, " \"%255[^\"]\" %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f ",
                        name, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7], &c[8], &c[9],
                        &c[10], &c[11], &c[12], &c[13], &c[14], &c[15], &mat.shininess,
                        &mat.transparency) != 19)
            return fail("material");
        mat.name = name;
        char line[256];
        if (!std::fgets(line, sizeof line, f) || !TextureName(line, mat.colorMap))
            return fail("texture line 1");
        if (!std::fgets(line, sizeof line, f) || !TextureName(line, mat.alphaMap))
            return fail("texture line 2");
        m.materials.push_back(mat);
    }
    char rest[64] = {};
    // Only the exact text "0" counts. A missing or different bones line leaves error empty, so a
    // caller has to check this flag as well.
    m.bonesZeroAtEnd = std::fscanf(f, " Bones: %63s", rest) == 1 && std::strcmp(rest, "0") == 0;
    std::fclose(f);
    return m;
}

} // namespace generated_model
