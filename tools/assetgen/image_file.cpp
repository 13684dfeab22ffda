/*
 * Picks an encoder by the end of the path and writes the encoded bytes in one go. The match is
 * case-sensitive.
 */
#include "file_util.h"
#include "image_io.h"

namespace assetgen {

namespace {

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

bool WriteImage(const Image& image, const std::string& path) {
    std::string bytes;
    if (EndsWith(path, ".bmp")) {
        bytes = EncodeBmp(image);
    } else if (EndsWith(path, ".png")) {
        bytes = EncodePng(image);
    } else if (EndsWith(path, ".jpg")) {
        bytes = EncodeJpeg(image, 92);
    }
    // An unknown ending leaves the bytes empty, so the result is false and no file is created.
    return !bytes.empty() && WriteFileBytes(path, bytes);
}

} // namespace assetgen
