// Reads one of the demo's model text files into a peer-engine mesh: one buffer per mesh of the
// file, one vertex per distinct (position, normal) corner, indexed triangles, the file's
// material colours and textures, sphere-mapped ('@' first) and additive ('*' second) materials.
#pragma once

#include <irrlicht.h>

#include <string>

namespace peer {

// Null when the file cannot be read. The caller drops the mesh.
irr::scene::SMesh* LoadModelMesh(irr::video::IVideoDriver* driver, const std::string& path);

} // namespace peer
