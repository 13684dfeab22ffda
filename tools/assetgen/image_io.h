// Encoders for the three image formats the program reads: 24-bit BMP, PNG and JPEG.
#pragma once

#include "image.h"

#include <string>

namespace assetgen {

std::string EncodeBmp(const Image& image);
std::string EncodePng(const Image& image);
std::string EncodeJpeg(const Image& image, int quality);

// Writes by the file name's extension (.bmp, .png, .jpg).
bool WriteImage(const Image& image, const std::string& path);

} // namespace assetgen
