// The PNG chunk faults the decoders are held to, one file each: a malformed ancillary chunk
// (left out, the image decodes as without it) or a fault of a critical chunk or of the image
// data (refused). Shared by the decoder's own test and by the tool that writes the files for
// the comparison of the two builds' decoders.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "png_chunks.h"

namespace pngchunks {

inline Bytes Zeros(size_t count) {
    return Bytes(count, 0);
}

inline Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

inline Bytes Gamma(uint32_t value) {
    Bytes data;
    Put32(data, value);
    return Chunk("gAMA", data);
}

inline Bytes ManyTexts(int count) {
    Bytes out;
    for (int i = 0; i < count; ++i) {
        const Bytes one = Chunk("tEXt", Text("Comment" + std::string(1, '\0') + std::to_string(i)));
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

struct Case {
    const char* what;
    std::function<void(Options&)> fault;
    bool decodes;
};

inline const Case kCases[] = {
    // Ancillary chunks, each malformed: left out.
    {"sRGB intent 9", [](Options& o) { o.before = Chunk("sRGB", {9}); }, true},
    {"tRNS on an RGBA image",
     [](Options& o) {
         o.alpha = true;
         o.before = Chunk("tRNS", Zeros(6));
     },
     true},
    {"iCCP too short", [](Options& o) { o.before = Chunk("iCCP", Text(std::string("a\0\0x", 4))); },
     true},
    {"gAMA not matching sRGB",
     [](Options& o) {
         o.before = Joined({Chunk("sRGB", {0}), Gamma(100000)});
     },
     true},
    {"cHRM all zero", [](Options& o) { o.before = Chunk("cHRM", Zeros(32)); }, true},
    {"bKGD of the wrong length", [](Options& o) { o.before = Chunk("bKGD", Zeros(2)); }, true},
    {"1000 tEXt chunks", [](Options& o) { o.before = ManyTexts(1000); }, true},
    // Image data that go on past the image: the rest is ignored.
    {"more image data than the image", [](Options& o) { o.extraData = true; }, true},
    // A CRC that does not match, in any chunk, is damage to the file: refused.
    {"an ancillary chunk with a bad CRC",
     [](Options& o) { o.before = Chunk("tEXt", Text(std::string("Title\0x", 7)), true); }, false},
    {"IDAT with a bad CRC", [](Options& o) { o.badIdatCrc = true; }, false},
    // Critical chunks and the image data: refused.
    {"image data cut short", [](Options& o) { o.cutImageData = 20; }, false},
    {"IHDR bit depth 3", [](Options& o) { o.depth = 3; }, false},
};

} // namespace pngchunks
