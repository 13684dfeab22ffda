// A glTF file's structure, checked before the import library sees it: the library recurses
// over JSON nesting and the node tree without bound, and walks a node reached twice once per
// path, so a file of a few hundred bytes can overflow its stack or ask for gigabytes. Checked:
// - the JSON is nested at most kMaxJsonDepth deep;
// - the nodes form trees: every child index names a node, no node has two parents or is its
//   own ancestor, and no tree is deeper than kMaxNodeDepth;
// - no list (of nodes, meshes, accessors, ...) holds more than kMaxItems items, nor all the
//   nodes more children than that.
// Only the nodes and their children are kept while reading, so the check costs little more
// memory than the file's bytes.
// Applies to .gltf (JSON text) and .glb (its JSON chunk); other files pass unchecked.
#pragma once

#include <cstddef>
#include <string>

namespace modelconvert {

constexpr int kMaxJsonDepth = 64;
constexpr int kMaxNodeDepth = 256;
constexpr size_t kMaxItems = 1000000;

// False with one line in `error` saying what is wrong. `bytes` is the whole file.
bool CheckGltfStructure(const std::string& fileName, const std::string& bytes, std::string* error);

} // namespace modelconvert
