// Helpers shared by the model tests: a scratch directory, the log read back, a texture loader
// that records what it is asked for, and a model written out as text for comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/log.h"
#include "model/model.h"
#include "model/model_reader.h"
#include "support/call_recording_device.h"

namespace model_test {

using testsupport::CallRecordingDevice;
using testsupport::FakeTexture;
using testsupport::FakeVertexBuffer;

inline std::string ReadFileText(const std::string& path) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

inline void WriteFileText(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// A fresh directory under the system's temporary directory, removed with its files at the end.
class ScratchDirectory {
  public:
    ScratchDirectory() {
        char pattern[] = "/tmp/quorvane-model-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made ? made : "";
    }
    ~ScratchDirectory() {
        if (!path.empty())
            std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string File(const std::string& name) const { return path + "/" + name; }
    std::string Write(const std::string& name, const std::string& text) const {
        WriteFileText(File(name), text);
        return File(name);
    }

    std::string path;
};

// The log redirected to a scratch file for the life of the object.
class LogCapture {
  public:
    explicit LogCapture(const ScratchDirectory& scratch) : path(scratch.File("log.txt")) {
        logfile.CloseLog();
        logfile.clear();
        logfile.OpenLog(path.c_str());
    }
    ~LogCapture() { logfile.CloseLog(); }
    std::string Text() const { return ReadFileText(path); }

    std::string path;
};

// Records every path it is asked to load; fails for the paths that contain "missing".
class RecordingTextureLoader : public ModelTextureLoader {
  public:
    explicit RecordingTextureLoader(CallRecordingDevice& device) : device(device) {}
    HRESULT LoadTexture(IDirect3DDevice8*, const char* path, IDirect3DTexture8** texture) override {
        requested.push_back(path);
        if (std::strstr(path, "missing"))
            return E_FAIL;
        *texture = device.MakeTexture(path);
        return D3D_OK;
    }

    CallRecordingDevice& device;
    std::vector<std::string> requested;
};

inline std::string Bits(const void* data, size_t size) {
    std::string text;
    char byte[3];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", static_cast<const unsigned char*>(data)[i]);
        text += byte;
    }
    return text;
}

inline std::string Hash(const void* data, size_t size) {
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
    return std::to_string(hash);
}

// Everything a load left in the model, as text: counts, each mesh's buffer bytes, each material.
inline std::string Describe(const Model& model) {
    std::string text = "meshes " + std::to_string(model.meshCount) + "\n";
    for (int i = 0; model.meshes && i < model.meshCount; ++i) {
        const Mesh& mesh = model.meshes[i];
        text += " mesh tri " + std::to_string(mesh.triangleCount) + " mat " +
                std::to_string(mesh.materialIndex);
        if (mesh.vertexBuffer) {
            const auto* buffer = static_cast<FakeVertexBuffer*>(mesh.vertexBuffer);
            text += " locks " + std::to_string(buffer->locks) + " bytes " +
                    std::to_string(buffer->bytes.size()) + " hash " +
                    Hash(buffer->bytes.data(), buffer->bytes.size());
        }
        text += "\n";
    }
    text += "materials " + std::to_string(model.materialCount) + "\n";
    for (int i = 0; model.materials && i < model.materialCount; ++i) {
        const Material& m = model.materials[i];
        text += " material " + Bits(&m.material, sizeof m.material) + " transparency " +
                Bits(&m.transparency, sizeof m.transparency) + " sphere " +
                std::to_string(m.sphereMap) + " additive " + std::to_string(m.additive);
        text += " texture " + (m.texture ? static_cast<FakeTexture*>(m.texture)->name : "-");
        text += " alpha " +
                (m.alphaTexture ? static_cast<FakeTexture*>(m.alphaTexture)->name : "-") + "\n";
    }
    return text;
}

inline std::string SharedTestData(const char* folder) {
    return std::string(QUORVANE_SHARED_TESTDATA) + "/" + folder;
}

} // namespace model_test
