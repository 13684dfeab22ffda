// Decoding ahead in the browser: none, as the page runs the program on one thread; every
// texture file is decoded by its caller.
#include "d3dx/decode_ahead.h"

namespace d3dx {

void DecodeSiblingsAhead(const std::string&) {}

bool TakeDecodedAhead(const std::string&, const uint8_t*, size_t, Image&, std::vector<Image>&,
                      ImageFormat&, bool&) {
    return false;
}

void DecodeAheadSettle() {}

} // namespace d3dx
