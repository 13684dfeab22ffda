// Reads one model file exactly as the program's loader does (Model::Load on the program's device
// over a backend that draws nothing, with the program's texture loading) and gathers what a person
// making the model needs to know: whether it loads, where and why not, the log lines the program
// would write, every texture its materials name and what became of it, the counts and the bounds.
#pragma once

#include <string>
#include <vector>

#include "model/model_read_trace.h"
#include "slot_view.h"

namespace modelcheck {

enum class Found { Yes, OnlyByCase, Missing };

struct TextureCheck {
    int material = 0;
    std::string materialName;
    bool alphaMap = false; // the material's second name, else its colour map
    std::string name;      // as the file writes it
    std::string path;      // as the program composes it: directory, '\', name
    std::string lookedFor; // where it was looked for: '\' read as '/'
    Found found = Found::Missing;
    std::string file;         // the file found, when found
    bool outsideData = false; // found, but it resolves outside the data folder beside the model
    std::string missingPart;  // the first part of the path that does not exist
    std::string missingIn;    // the directory it is missing from
    bool loaded = false;      // the program's texture load succeeded
    std::string image;        // "PNG 256 x 256, alpha" when loaded, else why not
};

// Where and why the reading stopped, for a file that does not load for a reason other than its
// textures.
struct ReadFailure {
    ModelReadStep step = kStepOpen;
    int line = 0, column = 0; // of the character where it went wrong, from 1
    std::string expected;
    std::string found; // quoted, invisible characters made visible
    std::string hint;  // what usually causes it, when known
};

struct ModelCheck {
    std::string path;
    bool loads = false;
    bool readFailed = false; // the reading stopped early: `failure` says where
    ReadFailure failure;
    std::vector<std::string> logLines; // the loader's, then the engine's when the slot is known
    int meshes = 0, materials = 0;
    long vertices = 0, normals = 0, triangles = 0;
    Bounds bounds; // of the positions the meshes read hold, at scale 1
    std::vector<TextureCheck> textures;
    bool slotKnown = false;
    Slot slot = Slot::Title;
};

// `slot` names the slot the model is meant for, or null to take it from the path.
ModelCheck CheckModel(const std::string& path, const Slot* slot = nullptr);

// The text in double quotes, with every character that does not show, and the double quote
// itself, written as an escape (\t, \r, \", \xC2); a backslash stays as it is.
std::string Quote(const std::string& text);

} // namespace modelcheck
