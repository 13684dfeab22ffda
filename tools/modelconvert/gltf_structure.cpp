#include "gltf_structure.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace modelconvert {

namespace {

// Just enough JSON for the structure. All of it is read, but only what the check looks at is
// kept (the node list, each node's children), so that a large file costs little more than its
// bytes. Recursion is bounded by the depth check that runs first.
struct Value {
    enum Kind { kOther, kNumber, kArray, kObject } kind = kOther;
    double number = 0;
    std::vector<Value> items;
    std::map<std::string, Value> members;
};

// What of a value is kept: of the root its "nodes", of that list its nodes, of a node its
// "children", of that list its numbers.
enum class Keep { kRoot, kNodes, kNode, kChildren, kNothing };

class Parser {
  public:
    Parser(const char* text, size_t size) : c_(text), end_(text + size) {}

    bool Parse(Value* out) { return ParseValue(out, Keep::kRoot) && (Blank(), c_ == end_); }

  private:
    void Blank() {
        while (c_ < end_ && (*c_ == ' ' || *c_ == '\t' || *c_ == '\n' || *c_ == '\r'))
            ++c_;
    }
    // A string, its escapes decoded into `out` (its first 64 bytes), as the library reads a
    // name: "node\u0073" is "nodes".
    bool String(std::string* out) {
        if (c_ >= end_ || *c_ != '"')
            return false;
        for (++c_; c_ < end_ && *c_ != '"'; ++c_) {
            unsigned code = 0;
            if (*c_ != '\\') {
                if (out && out->size() < 64)
                    *out += *c_;
            } else if (!Escape(&code)) {
                return false;
            } else if (out && out->size() < 64) {
                AppendUtf8(code, out);
            }
        }
        return c_ < end_ && (++c_, true);
    }
    // At a backslash: the escape's code point, c_ left on its last character.
    bool Escape(unsigned* code) {
        if (++c_ >= end_)
            return false;
        static const char kShort[] = "\"\"\\\\//b\bf\fn\nr\rt\t";
        for (const char* e = kShort; *e; e += 2)
            if (*c_ == e[0])
                return *code = uint8_t(e[1]), true;
        if (*c_ != 'u' || end_ - c_ < 5)
            return false;
        *code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = *++c_;
            const int digit = h >= '0' && h <= '9'   ? h - '0'
                              : h >= 'a' && h <= 'f' ? h - 'a' + 10
                              : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return false;
            *code = *code << 4 | unsigned(digit);
        }
        return true;
    }
    // An escape's code point as UTF-8 (a lone surrogate as its own three bytes).
    static void AppendUtf8(unsigned code, std::string* out) {
        if (code < 0x80) {
            *out += char(code);
        } else if (code < 0x800) {
            *out += char(0xC0 | code >> 6);
            *out += char(0x80 | (code & 0x3F));
        } else {
            *out += char(0xE0 | code >> 12);
            *out += char(0x80 | (code >> 6 & 0x3F));
            *out += char(0x80 | (code & 0x3F));
        }
    }
    // The value at c_, into `out` where it is kept (null where it is only read).
    bool ParseValue(Value* out, Keep keep) {
        Blank();
        if (c_ >= end_)
            return false;
        if (*c_ == '{') {
            if (out)
                out->kind = Value::kObject;
            ++c_;
            Blank();
            if (c_ < end_ && *c_ == '}')
                return ++c_, true;
            for (;;) {
                std::string key;
                Blank();
                if (!String(&key))
                    return false;
                Blank();
                if (c_ >= end_ || *c_ != ':')
                    return false;
                ++c_;
                const Keep member = keep == Keep::kRoot && key == "nodes"      ? Keep::kNodes
                                    : keep == Keep::kNode && key == "children" ? Keep::kChildren
                                                                               : Keep::kNothing;
                if (!ParseValue(out && member != Keep::kNothing ? &out->members[key] : nullptr,
                                member))
                    return false;
                Blank();
                if (c_ < end_ && *c_ == ',') {
                    ++c_;
                    continue;
                }
                return c_ < end_ && *c_ == '}' && (++c_, true);
            }
        }
        if (*c_ == '[') {
            const bool kept = out && (keep == Keep::kNodes || keep == Keep::kChildren);
            if (out)
                out->kind = Value::kArray;
            ++c_;
            Blank();
            if (c_ < end_ && *c_ == ']')
                return ++c_, true;
            for (size_t count = 0;; ++count) {
                if (count >= kMaxItems)
                    return false;
                // Trees have fewer children in all than nodes: more cannot be trees.
                if (kept && keep == Keep::kChildren && ++children_ > kMaxItems)
                    return false;
                Value* item = nullptr;
                if (kept) {
                    out->items.emplace_back();
                    item = &out->items.back();
                }
                if (!ParseValue(item, keep == Keep::kNodes ? Keep::kNode : Keep::kNothing))
                    return false;
                Blank();
                if (c_ < end_ && *c_ == ',') {
                    ++c_;
                    continue;
                }
                return c_ < end_ && *c_ == ']' && (++c_, true);
            }
        }
        if (*c_ == '"')
            return String(nullptr);
        if (*c_ == '-' || (*c_ >= '0' && *c_ <= '9')) {
            char* stop = nullptr;
            const std::string number(c_, size_t(std::min<ptrdiff_t>(end_ - c_, 64)));
            const double value = std::strtod(number.c_str(), &stop);
            if (stop == number.c_str())
                return false;
            if (out) {
                out->number = value;
                out->kind = Value::kNumber;
            }
            c_ += stop - number.c_str();
            return true;
        }
        for (const char* word : {"true", "false", "null"}) {
            const size_t n = std::strlen(word);
            if (size_t(end_ - c_) >= n && std::memcmp(c_, word, n) == 0)
                return c_ += n, true;
        }
        return false;
    }

    const char* c_;
    const char* end_;
    size_t children_ = 0; // kept so far, in all the nodes
};

// The deepest nesting of arrays and objects, strings skipped; stops counting past `most`.
int Depth(const char* c, size_t size, int most) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (const char* end = c + size; c < end; ++c) {
        if (inString) {
            if (*c == '\\') {
                if (end - c < 2)
                    break; // a backslash that ends the text: no character after it to skip
                ++c;
            } else if (*c == '"') {
                inString = false;
            }
        } else if (*c == '"') {
            inString = true;
        } else if (*c == '[' || *c == '{') {
            if (++depth > deepest && (deepest = depth) > most)
                return deepest;
        } else if (*c == ']' || *c == '}') {
            --depth;
        }
    }
    return deepest;
}

uint32_t Le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

bool EndsWithNoCase(const std::string& name, const char* end) {
    const size_t n = std::strlen(end);
    if (name.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = name[name.size() - n + i];
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (c != end[i])
            return false;
    }
    return true;
}

bool CheckNodes(const Value& root, std::string* why) {
    auto member = root.members.find("nodes");
    if (member == root.members.end() || member->second.kind != Value::kArray)
        return true;
    const std::vector<Value>& nodes = member->second.items;
    std::vector<long> parent(nodes.size(), -1);
    for (size_t i = 0; i < nodes.size(); ++i) {
        auto children = nodes[i].members.find("children");
        if (children == nodes[i].members.end())
            continue;
        if (children->second.kind != Value::kArray) {
            *why = "node " + std::to_string(i) + "'s children are not a list";
            return false;
        }
        for (const Value& child : children->second.items) {
            const double n = child.number;
            // Written so that a NaN (strtod reads "-nan") fails before it is converted.
            if (child.kind != Value::kNumber || !(n >= 0 && n < double(nodes.size())) ||
                n != double(long(n))) {
                *why = "node " + std::to_string(i) + " names a child that is not a node";
                return false;
            }
            const long c = long(n);
            if (parent[c] == long(i)) {
                *why = "node " + std::to_string(i) + " lists node " + std::to_string(c) +
                       " twice: the nodes must form trees";
                return false;
            }
            if (parent[c] != -1) {
                *why = "node " + std::to_string(c) + " has two parents (nodes " +
                       std::to_string(parent[c]) + " and " + std::to_string(i) +
                       "): the nodes must form trees";
                return false;
            }
            parent[c] = long(i);
        }
    }
    // With one parent each, a node that reaches itself going up is in a cycle; a long way up
    // is a tree too deep.
    for (size_t i = 0; i < nodes.size(); ++i) {
        int steps = 0;
        for (long at = parent[i]; at != -1; at = parent[at]) {
            if (at == long(i)) {
                *why = "node " + std::to_string(i) +
                       " is its own ancestor: the nodes must form "
                       "trees";
                return false;
            }
            if (++steps > kMaxNodeDepth) {
                *why = "the node tree is deeper than " + std::to_string(kMaxNodeDepth) +
                       " levels (node " + std::to_string(i) + ")";
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool CheckGltfStructure(const std::string& fileName, const std::string& bytes, std::string* error) {
    const bool text = EndsWithNoCase(fileName, ".gltf");
    const bool binary = !text && EndsWithNoCase(fileName, ".glb") && bytes.size() >= 20 &&
                        bytes.compare(0, 4, "glTF") == 0 && Le32(bytes, 4) == 2;
    if (!text && !binary)
        return true; // glTF 1.0 binaries and other formats go to the library as they are
    // The JSON is read in place, not copied.
    const char* json = bytes.data();
    size_t jsonSize = bytes.size();
    if (binary) {
        const uint32_t length = Le32(bytes, 12);
        if (bytes.compare(16, 4, "JSON") != 0 || length > bytes.size() - 20) {
            *error = "cannot read " + fileName + ": its JSON chunk is damaged";
            return false;
        }
        json += 20;
        jsonSize = length;
    }
    const int depth = Depth(json, jsonSize, kMaxJsonDepth);
    if (depth > kMaxJsonDepth) {
        *error = "cannot read " + fileName + ": its JSON is nested deeper than " +
                 std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    Value root;
    if (!Parser(json, jsonSize).Parse(&root) || root.kind != Value::kObject) {
        *error = "cannot read " + fileName + ": its JSON does not parse, or holds more than " +
                 std::to_string(kMaxItems) + " items in one list or children in all";
        return false;
    }
    std::string why;
    if (!CheckNodes(root, &why)) {
        *error = "cannot read " + fileName + ": " + why;
        return false;
    }
    return true;
}

} // namespace modelconvert
