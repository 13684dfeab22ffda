#include "model/milkshape_text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kNameLength = kModelNameSize - 1;

// White space of the C locale: blank, \t, \n, \v, \f, \r.
inline bool IsSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
inline bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}
inline bool IsHexDigit(int c) {
    return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
inline int Lower(int c) {
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// Exact in double, so a mantissa of at most 2^53 divided by one of them rounds once.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t kIntegerPowersOfTen[] = {1u,
                                            10u,
                                            100u,
                                            1000u,
                                            10000u,
                                            100000u,
                                            1000000u,
                                            10000000u,
                                            100000000u,
                                            1000000000u,
                                            10000000000u,
                                            100000000000u,
                                            1000000000000u,
                                            10000000000000u,
                                            100000000000000u,
                                            1000000000000000u,
                                            10000000000000000u,
                                            100000000000000000u,
                                            1000000000000000000u,
                                            10000000000000000000u};
constexpr int kMaxFastFraction = 22;
// Nineteen decimal digits always fit 64 bits.
constexpr int kMaxFastDigits = 19;
constexpr uint64_t kMaxFastMantissa = uint64_t(1) << 53;

// The count a formatted-input call returns when a directive ends it early.
inline int Converted(int outcome_is_end, int done) {
    return outcome_is_end && done == 0 ? -1 : done;
}

// The index of the lowest byte of `marks` with its top bit set; `marks` holds only top bits and
// is not zero. Isolating the lowest mark leaves 1 << (8 * i + 7); the multiplication then
// carries i into the top byte.
inline int FirstMarkedByte(uint64_t marks) {
    const uint64_t lowest = marks & (~marks + 1);
    return int(((lowest >> 7) * 0x0001020304050607u) >> 56);
}

// Byte `i` of `s` in the place it holds as the (i+1)-th character of a word read low byte first.
inline uint64_t ByteAt(const char* s, int i) {
    return uint64_t(static_cast<unsigned char>(s[i])) << (8 * i);
}

// Up to eight decimal digits at `s`, eight bytes of which must be readable: appends their value
// to `*value` and returns how many there were. Reading a word at a time finds the end of a run
// without a branch per character.
inline int EightDigits(const char* s, uint64_t* value) {
    // The first character is the low byte on any host; the compiler makes this one load where
    // the host is little-endian.
    const uint64_t chunk = ByteAt(s, 0) | ByteAt(s, 1) | ByteAt(s, 2) | ByteAt(s, 3) |
                           ByteAt(s, 4) | ByteAt(s, 5) | ByteAt(s, 6) | ByteAt(s, 7);
    // Digits become 0..9; any other byte gets its top bit set in `other`. A carry out of a byte
    // only reaches the bytes after it, which no longer count once that byte ended the run.
    uint64_t x = chunk ^ 0x3030303030303030u;
    const uint64_t other = (x | (x + 0x7676767676767676u)) & 0x8080808080808080u;
    const int n = other ? FirstMarkedByte(other) : 8;
    if (n == 0)
        return 0;
    // The n digits move to the top, below them come zeros: an eight-digit number with leading
    // zeros, converted by multiplying pairs, then quadruples, at once.
    x <<= 8 * (8 - n);
    x = x * 10 + (x >> 8);
    x = (((x & 0x000000FF000000FFu) * 0x000F424000000064u) +
         (((x >> 16) & 0x000000FF000000FFu) * 0x0000271000000001u)) >>
        32;
    *value = *value * kIntegerPowersOfTen[n] + static_cast<uint32_t>(x);
    return n;
}

// A run of digits at `s`: its value and length, or a length above `maxDigits` (the value then
// unusable) once the run is longer than that. Stops at `end`.
inline const char* Digits(const char* s, const char* end, int maxDigits, uint64_t* value,
                          int* count) {
    uint64_t v = 0;
    int n = 0;
    while (end - s >= 8) {
        const int got = EightDigits(s, &v);
        s += got;
        n += got;
        if (got < 8 || n > maxDigits) {
            *value = v;
            *count = n;
            return s;
        }
    }
    while (s < end && IsDigit(*s) && n <= maxDigits) {
        v = v * 10 + static_cast<uint64_t>(*s - '0');
        ++s;
        ++n;
    }
    *value = v;
    *count = n;
    return s;
}

} // namespace

MilkShapeText::MilkShapeText(const char* text, size_t size)
    : begin(text), cursor(text), end(text + size) {}

long MilkShapeText::Offset() {
    return static_cast<long>(cursor - begin);
}

void MilkShapeText::SkipSpace() {
    while (cursor < end && IsSpace(static_cast<unsigned char>(*cursor)))
        ++cursor;
}

MilkShapeText::Outcome MilkShapeText::Match(const char* literal) {
    bool skip = false;
    for (; *literal; ++literal) {
        if (*literal == ' ') {
            skip = true;
            continue;
        }
        if (skip)
            SkipSpace();
        skip = false;
        if (cursor == end)
            return kEnd;
        if (*cursor != *literal)
            return kMismatch;
        ++cursor;
    }
    if (skip)
        SkipSpace();
    return kMatched;
}

MilkShapeText::Outcome MilkShapeText::Int(int* value) {
    SkipSpace();
    if (cursor == end)
        return kEnd;
    const char* s = cursor;
    bool negative = false;
    if (*s == '-' || *s == '+') {
        negative = *s == '-';
        ++s;
    }
    const char* digits = s;
    uint64_t magnitude = 0;
    int count = 0;
    // Eighteen digits cannot overflow; longer runs are read again with the saturating rules.
    s = Digits(s, end, 18, &magnitude, &count);
    bool overflow = false;
    if (count > 18) {
        magnitude = 0;
        for (s = digits; s < end && IsDigit(*s); ++s) {
            const unsigned digit = static_cast<unsigned>(*s - '0');
            if (magnitude > (UINT64_MAX - digit) / 10)
                overflow = true;
            else
                magnitude = magnitude * 10 + digit;
        }
    }
    // A lone sign stays consumed, as it does for the stream functions.
    cursor = s;
    if (s == digits)
        return kMismatch;

    // The conversion goes through a 64-bit long that saturates, then narrows to int.
    const uint64_t limit = uint64_t(INT64_MAX) + (negative ? 1 : 0);
    int64_t wide;
    if (overflow || magnitude >= limit)
        wide = negative ? INT64_MIN : INT64_MAX;
    else
        wide = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    *value = static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
    return kMatched;
}

MilkShapeText::Outcome MilkShapeText::Float(float* value) {
    SkipSpace();
    if (cursor == end)
        return kEnd;

    // Plain decimals, which is all that real files hold, convert here; anything else (exponents,
    // hexadecimal, inf, nan, long mantissas, halfway cases) takes the general path, which gives
    // the same result more slowly.
    const char* s = cursor;
    bool negative = false;
    if (*s == '-' || *s == '+') {
        negative = *s == '-';
        ++s;
    }
    uint64_t whole = 0, part = 0;
    int wholeDigits = 0, fraction = 0;
    s = Digits(s, end, kMaxFastDigits, &whole, &wholeDigits);
    if (wholeDigits <= kMaxFastDigits && s < end && *s == '.')
        s = Digits(s + 1, end, kMaxFastDigits - wholeDigits, &part, &fraction);
    const int next = s < end ? (*s | 0x20) : 0;
    if (wholeDigits + fraction > 0 && wholeDigits + fraction <= kMaxFastDigits && next != 'e' &&
        next != 'x' && fraction <= kMaxFastFraction) {
        const uint64_t mantissa = whole * kIntegerPowersOfTen[fraction] + part;
        if (mantissa <= kMaxFastMantissa) {
            const double exact = static_cast<double>(mantissa) / kPowersOfTen[fraction];
            uint64_t bits;
            std::memcpy(&bits, &exact, sizeof bits);
            // Rounding to float twice is wrong only when the double lands on a float halfway
            // point; those few go to the general path.
            if ((bits & 0x1FFFFFFF) != 0x10000000) {
                const float rounded = static_cast<float>(exact);
                *value = negative ? -rounded : rounded;
                cursor = s;
                return kMatched;
            }
        }
    }
    return SlowFloat(value);
}

// Collects the characters the stream conversion would take, stops where it would stop, and
// converts them with strtof as it does.
MilkShapeText::Outcome MilkShapeText::SlowFloat(float* value) {
    const char* s = cursor;
    auto next = [&]() -> int { return s < end ? static_cast<unsigned char>(*s++) : -1; };
    auto unget = [&](int c) {
        if (c >= 0)
            --s;
    };
    auto fail = [&]() {
        cursor = s;
        return kMismatch;
    };
    auto expect = [&](std::string& text, const char* word) {
        for (; *word; ++word) {
            const int c = next();
            if (c < 0 || Lower(c) != *word)
                return false;
            text += static_cast<char>(c);
        }
        return true;
    };

    std::string text;
    size_t sign = 0;
    int c = next();
    if (c == '-' || c == '+') {
        sign = 1;
        text += static_cast<char>(c);
        c = next();
        if (c < 0)
            return fail();
    }

    if (Lower(c) == 'n') {
        text += static_cast<char>(c);
        if (!expect(text, "an"))
            return fail();
    } else if (Lower(c) == 'i') {
        text += static_cast<char>(c);
        if (!expect(text, "nf"))
            return fail();
        c = next();
        if (c >= 0) {
            if (Lower(c) == 'i') {
                text += static_cast<char>(c);
                if (!expect(text, "nity"))
                    return fail();
            } else {
                unget(c);
            }
        }
    } else {
        char exponentChar = 'e';
        bool hex = false, digit = false, point = false, exponent = false;
        if (c == '0') {
            text += static_cast<char>(c);
            c = next();
            if (Lower(c) == 'x') {
                text += static_cast<char>(c);
                hex = true;
                exponentChar = 'p';
                c = next();
            } else {
                digit = true;
            }
        }
        for (;;) {
            if (IsDigit(c) || (!exponent && hex && IsHexDigit(c))) {
                text += static_cast<char>(c);
                digit = true;
            } else if (exponent && text.back() == exponentChar && (c == '-' || c == '+')) {
                text += static_cast<char>(c);
            } else if (digit && !exponent && Lower(c) == exponentChar) {
                text += exponentChar;
                exponent = point = true;
            } else if (!point && c == '.') {
                text += '.';
                point = true;
            } else {
                unget(c);
                break;
            }
            c = next();
            if (c < 0)
                break;
        }
        if (text.size() == sign || (hex && text.size() == 2 + sign))
            return fail();
    }

    char* stop = nullptr;
    const float converted = std::strtof(text.c_str(), &stop);
    cursor = s;
    if (stop == text.c_str())
        return kMismatch;
    *value = converted;
    return kMatched;
}

MilkShapeText::Outcome MilkShapeText::Name(char* name) {
    if (cursor == end)
        return kEnd;
    const size_t available = static_cast<size_t>(end - cursor);
    const size_t limit = available < size_t(kNameLength) ? available : size_t(kNameLength);
    const void* quote = std::memchr(cursor, '"', limit);
    const size_t length =
        quote ? static_cast<size_t>(static_cast<const char*>(quote) - cursor) : limit;
    if (length == 0)
        return kMismatch;
    std::memcpy(name, cursor, length);
    name[length] = '\0';
    cursor += length;
    return kMatched;
}

int MilkShapeText::Header() {
    const Outcome outcome = Match(" // MilkShape 3D ASCII ");
    return outcome == kMatched ? 1 : Converted(outcome == kEnd, 0);
}

int MilkShapeText::Frames(int* frameCount, int* currentFrame) {
    Outcome o;
    if ((o = Match(" Frames:")) != kMatched)
        return Converted(o == kEnd, 0);
    if ((o = Int(frameCount)) != kMatched)
        return Converted(o == kEnd, 0);
    if ((o = Match(" Frame:")) != kMatched)
        return Converted(o == kEnd, 1);
    if ((o = Int(currentFrame)) != kMatched)
        return Converted(o == kEnd, 1);
    SkipSpace();
    return 2;
}

int MilkShapeText::Meshes(int* meshCount) {
    Outcome o;
    if ((o = Match(" Meshes:")) != kMatched || (o = Int(meshCount)) != kMatched)
        return Converted(o == kEnd, 0);
    SkipSpace();
    return 1;
}

int MilkShapeText::MeshLine(char* name, int* flags, int* materialIndex) {
    Outcome o;
    if ((o = Match(" \"")) != kMatched || (o = Name(name)) != kMatched)
        return Converted(o == kEnd, 0);
    if ((o = Match("\"")) != kMatched || (o = Int(flags)) != kMatched)
        return Converted(o == kEnd, 1);
    if ((o = Int(materialIndex)) != kMatched)
        return Converted(o == kEnd, 2);
    SkipSpace();
    return 3;
}

int MilkShapeText::Count(int* count) {
    const Outcome o = Int(count);
    if (o != kMatched)
        return Converted(o == kEnd, 0);
    SkipSpace();
    return 1;
}

int MilkShapeText::Vertex(int* flags, float* xyzuv, int* bone) {
    Outcome o;
    if ((o = Int(flags)) != kMatched)
        return Converted(o == kEnd, 0);
    for (int i = 0; i < 5; ++i)
        if ((o = Float(&xyzuv[i])) != kMatched)
            return Converted(o == kEnd, 1 + i);
    if ((o = Int(bone)) != kMatched)
        return Converted(o == kEnd, 6);
    SkipSpace();
    return 7;
}

int MilkShapeText::Normal(float* xyz) {
    for (int i = 0; i < 3; ++i) {
        const Outcome o = Float(&xyz[i]);
        if (o != kMatched)
            return Converted(o == kEnd, i);
    }
    SkipSpace();
    return 3;
}

int MilkShapeText::Face(int* values) {
    for (int i = 0; i < 8; ++i) {
        const Outcome o = Int(&values[i]);
        if (o != kMatched)
            return Converted(o == kEnd, i);
    }
    SkipSpace();
    return 8;
}

int MilkShapeText::Materials(int* materialCount) {
    Outcome o;
    if ((o = Match(" Materials:")) != kMatched || (o = Int(materialCount)) != kMatched)
        return Converted(o == kEnd, 0);
    SkipSpace();
    return 1;
}

int MilkShapeText::MaterialLine(char* name, float* values) {
    Outcome o;
    if ((o = Match(" \"")) != kMatched || (o = Name(name)) != kMatched)
        return Converted(o == kEnd, 0);
    if ((o = Match("\"")) != kMatched)
        return Converted(o == kEnd, 1);
    for (int i = 0; i < 18; ++i)
        if ((o = Float(&values[i])) != kMatched)
            return Converted(o == kEnd, 1 + i);
    SkipSpace();
    return 19;
}

int MilkShapeText::Line(char* line) {
    if (cursor == end)
        return 0;
    const size_t available = static_cast<size_t>(end - cursor);
    const size_t limit = available < size_t(kNameLength) ? available : size_t(kNameLength);
    const void* lineEnd = std::memchr(cursor, '\n', limit);
    const size_t length =
        lineEnd ? static_cast<size_t>(static_cast<const char*>(lineEnd) - cursor) + 1 : limit;
    std::memcpy(line, cursor, length);
    line[length] = '\0';
    cursor += length;
    return 1;
}
