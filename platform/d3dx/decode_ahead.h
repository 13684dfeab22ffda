// Decoding ahead: when a texture file is first asked for, the other image files of its folder
// are decoded on worker threads, on the guess that the same model asks for them next. A file
// asked for later takes its worker's image only when the worker read exactly the bytes the
// caller reads now, so the result is the one decoding on the caller's thread gives, failures
// included; otherwise, or when no worker has started on it, the caller decodes as before.
//
// Images waiting for their request are bounded in number, in bytes and in time: one not asked
// for within a few seconds, or from a folder the loads have left, is dropped.
#pragma once

#include "d3dx/image.h"

#include <string>
#include <vector>

namespace d3dx {

// Starts decoding the image files beside `path` (a host path) unless its folder was seen
// before. Returns at once.
void DecodeSiblingsAhead(const std::string& path);

// The worker's result for `path` when it decoded exactly the `size` bytes at `bytes`: true with
// `decoded` (the decoder's verdict), `image` and `format` set, and `halves` holding what HalveBox
// makes of the image, again and again down to one texel; false when the caller is to decode itself.
// Waits for a worker that is decoding the file now.
bool TakeDecodedAhead(const std::string& path, const uint8_t* bytes, size_t size, Image& image,
                      std::vector<Image>& halves, ImageFormat& format, bool& decoded);

// To be called when the caller is done with an image it took: once nothing is decoded ahead any
// more, the memory the decoding left free goes back to the system.
void DecodeAheadSettle();

} // namespace d3dx
