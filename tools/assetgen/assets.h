// The demo's assets, each written into its own folder with the textures it names.
#pragma once

#include <string>

namespace assetgen {

// Each returns false when a file could not be written.
bool WriteTitleModel(const std::string& dir, const std::string& fontFile);
bool WriteLevel(const std::string& dir);
bool WriteSkybox(const std::string& dir);
bool WriteCloudBox(const std::string& dir);
bool WriteOverlays(const std::string& texturesDir, const std::string& fontFile);
bool WriteBillboards(const std::string& texturesDir);
// A level of roughly `triangles` triangles for measuring the loader and the renderer.
bool WriteStressLevel(const std::string& dir, long triangles);

} // namespace assetgen
