#include "texture_files.h"

#include <png.h>

#include <cstdio>

namespace modelconvert {

namespace {

std::string Stem(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name = name.substr(0, dot);
    std::string stem;
    for (unsigned char c : name)
        stem += (std::isalnum(c) || c == '-' || c == '_') ? char(c) : '_';
    return stem.empty() ? "model" : stem;
}

std::string Directory(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Whether any texel is less than opaque: an alpha channel that is opaque throughout is none.
bool SeeThrough(const d3dx::Image& image) {
    for (uint32_t texel : image.texels)
        if ((texel >> 24) != 0xFF)
            return true;
    return false;
}

void Le(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

} // namespace

bool WriteBmp(const std::string& path, const d3dx::Image& image) {
    const uint32_t row = (image.width * 3 + 3) & ~3u;
    const uint32_t pixels = row * image.height;
    std::string out = "BM";
    Le(out, 54 + pixels, 4);
    Le(out, 0, 4);
    Le(out, 54, 4);
    Le(out, 40, 4);
    Le(out, image.width, 4);
    Le(out, image.height, 4);
    Le(out, 1, 2);
    Le(out, 24, 2);
    Le(out, 0, 4);
    Le(out, pixels, 4);
    Le(out, 2835, 4);
    Le(out, 2835, 4);
    Le(out, 0, 4);
    Le(out, 0, 4);
    for (uint32_t y = image.height; y-- > 0;) {
        const size_t start = out.size();
        for (uint32_t x = 0; x < image.width; ++x)
            Le(out, image.texels[size_t(y) * image.width + x], 3); // blue, green, red
        out.append(row - (out.size() - start), '\0');
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && ok;
}

bool WritePng(const std::string& path, const d3dx::Image& image) {
    std::vector<uint8_t> rgba(image.texels.size() * 4);
    for (size_t i = 0; i < image.texels.size(); ++i) {
        const uint32_t t = image.texels[i];
        rgba[i * 4 + 0] = uint8_t(t >> 16);
        rgba[i * 4 + 1] = uint8_t(t >> 8);
        rgba[i * 4 + 2] = uint8_t(t);
        rgba[i * 4 + 3] = uint8_t(t >> 24);
    }
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGBA;
    const int ok = png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr);
    png_image_free(&png);
    return ok != 0;
}

bool WriteTextures(OutModel* model, const std::string& modelPath, std::vector<std::string>* written,
                   std::string* error) {
    const std::string stem = Stem(modelPath);
    for (size_t i = 0; i < model->textures.size(); ++i) {
        OutTexture& texture = model->textures[i];
        const bool alpha = SeeThrough(texture.image);
        texture.fileName = stem + "_" + std::to_string(i + 1) + (alpha ? ".png" : ".bmp");
        const std::string path = Directory(modelPath) + texture.fileName;
        const bool ok = alpha ? WritePng(path, texture.image) : WriteBmp(path, texture.image);
        if (!ok) {
            *error = "cannot write " + path;
            return false;
        }
        written->push_back(path);
    }
    return true;
}

} // namespace modelconvert
