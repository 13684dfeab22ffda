/*
 * Parses the text form of a MilkShape 3D model from memory, in the manner of scanf. The record
 * methods chain Match, Int, Float and Name over one shared cursor and return a count of converted
 * values, or -1 where the text ends before the first. A failed record is not rewound: the cursor
 * stays where parsing stopped, and values already converted stay written. Calls must therefore
 * follow the order of the records in the text, and a caller has to compare the count with the full
 * one before using the values.
 */
#include "model/model_text.h"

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
constexpr int kMaxFastFraction = 22;
constexpr uint64_t kMaxFastMantissa = uint64_t(1) << 53;

// The count a formatted-input call returns when a directive ends it early.
inline int Converted(int outcome_is_end, int done) {
    // End of input before any value gives -1, but after two values it gives 2, just as a mismatch
    // does.
    return outcome_is_end && done == 0 ? -1 : done;
}

} // namespace

// The text is not copied, so it must outlive this object. It needs no terminating zero, because
// reads stop at end.
ModelText::ModelText(const char* text, size_t size) : begin(text), cursor(text), end(text + size) {}

long ModelText::Offset() {
    return static_cast<long>(cursor - begin);
}

void ModelText::SkipSpace() {
    while (cursor < end && IsSpace(static_cast<unsigned char>(*cursor)))
        ++cursor;
}

// A blank in the literal stands for any run of white space, even none; other characters must match
// exactly. What matched before a failure stays consumed: " Frames:" against the text "Frame:"
// stops at the colon.
ModelText::Outcome ModelText::Match(const char* literal) {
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

ModelText::Outcome ModelText::Int(int* value) {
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
    bool overflow = false;
    while (s < end && IsDigit(*s)) {
        const unsigned digit = static_cast<unsigned>(*s - '0');
        // Testing before the multiplication keeps magnitude from wrapping. After an overflow the
        // remaining digits are still consumed.
        if (magnitude > (UINT64_MAX - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
        ++s;
    }
    // A lone sign stays consumed, as it does for the stream functions.
    cursor = s;
    if (s == digits)
        return kMismatch;

    // The conversion goes through a 64-bit long that saturates, then narrows to int.
    const uint64_t limit = uint64_t(INT64_MAX) + (negative ? 1 : 0);
    // Only the low 32 bits survive the narrowing below: 4294967297 yields 1, and a positive number
    // past INT64_MAX saturates first and yields -1.
    int64_t wide;
    // A negative 2^63 takes this branch too, since that magnitude does not fit int64_t and could
    // not be negated there.
    if (overflow || magnitude >= limit)
        wide = negative ? INT64_MIN : INT64_MAX;
    else
        wide = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    *value = static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
    return kMatched;
}

ModelText::Outcome ModelText::Float(float* value) {
    SkipSpace();
    if (cursor == end)
        return kEnd;

    // Plain decimals, which is all that real files hold, convert here; anything else (exponents,
    // hexadecimal, inf, nan, long mantissas, halfway cases) takes the general path.
    const char* s = cursor;
    bool negative = false;
    if (*s == '-' || *s == '+') {
        negative = *s == '-';
        ++s;
    }
    // Hexadecimal has to be turned away here, or "0x10" would convert as 0 and stop at the x.
    if (s < end && (IsDigit(*s) || *s == '.') &&
        !(*s == '0' && s + 1 < end && (s[1] | 0x20) == 'x')) {
        uint64_t mantissa = 0;
        int significant = 0;
        int fraction = 0;
        bool point = false;
        bool digit = false;
        for (; s < end; ++s) {
            const int c = static_cast<unsigned char>(*s);
            if (IsDigit(c)) {
                digit = true;
                if (point)
                    ++fraction;
                // Leading zeros are not significant but still count in fraction: 0.05 gives
                // mantissa 5 and fraction 2, hence 5 / 100.
                if (mantissa != 0 || c != '0') {
                    // Nineteen digits fit 64 bits; a twentieth ends the loop and forces the
                    // general path.
                    if (++significant > 19)
                        break;
                    mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
                }
            } else if (c == '.' && !point) {
                point = true;
            } else {
                break;
            }
        }
        const bool exponent = s < end && (*s | 0x20) == 'e';
        if (digit && significant <= 19 && !exponent && fraction <= kMaxFastFraction &&
            mantissa <= kMaxFastMantissa) {
            const double exact = static_cast<double>(mantissa) / kPowersOfTen[fraction];
            // The low 29 bits are those a float drops. 0x10000000 is the highest of them alone,
            // the pattern of a value exactly between two floats.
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
ModelText::Outcome ModelText::SlowFloat(float* value) {
    const char* s = cursor;
    auto next = [&]() -> int { return s < end ? static_cast<unsigned char>(*s++) : -1; };
    auto unget = [&](int c) {
        if (c >= 0)
            --s;
    };
    // Characters read so far stay consumed, including the one that broke a word: "nax" loses all
    // three.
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
        // "inf" is complete in itself, but another i commits the text to "infinity"; "info" gives
        // the o back.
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
                // Stored in lower case so that the text.back() test above also works for E; a sign
                // is accepted only directly after this character.
                text += exponentChar;
                // Setting point as well bars a decimal point inside the exponent: 1e2.5 stops
                // before the point and yields 100.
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
    // A lone "." gets this far, but strtof takes nothing from it. "1e" converts to 1, with the e
    // consumed as well.
    if (stop == text.c_str())
        return kMismatch;
    *value = converted;
    return kMatched;
}

// Copies up to the closing quote without consuming it, and keeps leading white space. Where no
// quote comes within kNameLength characters, the copy stops there and the caller's Match for the
// quote decides. An empty name is a mismatch and leaves name unwritten. The buffer must hold
// kModelNameSize bytes.
ModelText::Outcome ModelText::Name(char* name) {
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

int ModelText::Header() {
    // There is no value to count here, so a match is reported as 1, a mismatch as 0 and the end of
    // the text as -1.
    const Outcome outcome = Match(" // MilkShape 3D ASCII ");
    return outcome == kMatched ? 1 : Converted(outcome == kEnd, 0);
}

int ModelText::Frames(int* frameCount, int* currentFrame) {
    Outcome o;
    if ((o = Match(" Frames:")) != kMatched)
        return Converted(o == kEnd, 0);
    if ((o = Int(frameCount)) != kMatched)
        return Converted(o == kEnd, 0);
    // The first value is stored by now, so a failure returns 1, even at the end of the text.
    if ((o = Match(" Frame:")) != kMatched)
        return Converted(o == kEnd, 1);
    if ((o = Int(currentFrame)) != kMatched)
        return Converted(o == kEnd, 1);
    // Trailing white space goes too, blank lines included, so the next call starts at the text of
    // the next record.
    SkipSpace();
    return 2;
}

int ModelText::Meshes(int* meshCount) {
    Outcome o;
    if ((o = Match(" Meshes:")) != kMatched || (o = Int(meshCount)) != kMatched)
        return Converted(o == kEnd, 0);
    SkipSpace();
    return 1;
}

int ModelText::MeshLine(char* name, int* flags, int* materialIndex) {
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

int ModelText::Count(int* count) {
    const Outcome o = Int(count);
    if (o != kMatched)
        return Converted(o == kEnd, 0);
    SkipSpace();
    return 1;
}

int ModelText::Vertex(int* flags, float* xyzuv, int* bone) {
    Outcome o;
    if ((o = Int(flags)) != kMatched)
        return Converted(o == kEnd, 0);
    // The flags count as one value, so a failure on the third float (i = 2) returns 3.
    for (int i = 0; i < 5; ++i)
        if ((o = Float(&xyzuv[i])) != kMatched)
            return Converted(o == kEnd, 1 + i);
    if ((o = Int(bone)) != kMatched)
        return Converted(o == kEnd, 6);
    SkipSpace();
    return 7;
}

int ModelText::Normal(float* xyz) {
    for (int i = 0; i < 3; ++i) {
        const Outcome o = Float(&xyz[i]);
        if (o != kMatched)
            return Converted(o == kEnd, i);
    }
    SkipSpace();
    return 3;
}

// The array needs room for eight integers; a failure at element i returns i, with the earlier
// elements already written.
int ModelText::Face(int* values) {
    for (int i = 0; i < 8; ++i) {
        const Outcome o = Int(&values[i]);
        if (o != kMatched)
            return Converted(o == kEnd, i);
    }
    SkipSpace();
    return 8;
}

int ModelText::Materials(int* materialCount) {
    Outcome o;
    if ((o = Match(" Materials:")) != kMatched || (o = Int(materialCount)) != kMatched)
        return Converted(o == kEnd, 0);
    SkipSpace();
    return 1;
}

// The name and 18 floats make 19, so values needs room for 18 and a full record returns 19.
int ModelText::MaterialLine(char* name, float* values) {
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

// Works like fgets: at most kNameLength characters are taken, newline included, so a longer line
// arrives over several calls. No white space is skipped. At the end of the text it returns 0 and
// leaves line untouched.
int ModelText::Line(char* line) {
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
