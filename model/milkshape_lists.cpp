// The vertex, normal and face lists of a model read in parallel parts. A list of 16,384
// lines or more is cut at line starts into one part per thread; each part is read by a scanner
// of its own with the same steps as the calls one by one, and the parts are kept only when each
// ends exactly where the next one's first item begins, so that the list reads as it would have
// in one run. A list written otherwise (an item over two lines, blank lines, a short text) or an
// item that fails makes them disagree, and the caller reads the list again one item at a time,
// with its own failures and log lines. The first items are read one at a time, and where the
// parts did not beat that pace (two cores, a loaded machine) the next lists go without them.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <new>
#include <vector>

#include "model/milkshape_text.h"
#include "model/parallel_parts.h"

namespace {

// Lists shorter than this are read one item at a time: a thread costs more than they take.
constexpr int kMinParallelItems = 16384;
// Items of a list read one at a time first, to measure the pace the parts must beat.
constexpr long kPaceItems = 2048;
// Where the parts read a list at less than this many times that pace (the cores were taken by
// other work, or fewer than the standard library counts), the next lists are read one item at a
// time but for a retry of the parts: after kRetry lists, then twice as many after each retry
// that did not pay either, up to kLongestWait (a retry on a loaded machine waits for its
// slowest part, and costs more than the list one item at a time).
constexpr double kPartsGain = 1.25;
constexpr int kRetry = 8;
constexpr int kLongestWait = 256;
std::atomic<int> listsWithoutParts{0}; // before the next retry
std::atomic<int> lastWait{0};          // the wait before the retry that came last, 0 after a gain

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::max(1e-9, std::chrono::duration<double>(d).count());
}

// True, and one fewer to come, while lists are to be read one item at a time.
bool PartsSkipped() {
    int left = listsWithoutParts.load();
    while (left > 0 && !listsWithoutParts.compare_exchange_weak(left, left - 1)) {
    }
    return left > 0;
}

void NotePartsPace(double serial, double parallel) {
    if (parallel >= kPartsGain * serial) {
        lastWait = 0;
        listsWithoutParts = 0;
        return;
    }
    const int wait = std::min(kLongestWait, std::max(kRetry, 2 * lastWait.load()));
    lastWait = wait;
    listsWithoutParts = wait;
}

inline bool IsSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

const char* SpaceSkipped(const char* s, const char* end) {
    while (s < end && IsSpace(static_cast<unsigned char>(*s)))
        ++s;
    return s;
}

struct Part {
    const char* start = nullptr; // the first character of its first line
    long firstItem = 0;          // its first item's index in the list
    long items = 0;
    // Read back: where it ended, where its last item began, and whether every item was read.
    const char* stop = nullptr;
    const char* lastItem = nullptr;
    bool read = false;
};

// Newlines in [from, to) and the first of them (or `to`).
void CountLines(const char* from, const char* to, long* lines, const char** first) {
    long n = 0;
    const char* found = to;
    for (const char* s = from; s < to;) {
        const void* at = std::memchr(s, '\n', static_cast<size_t>(to - s));
        if (!at)
            break;
        const char* line = static_cast<const char*>(at);
        if (found == to)
            found = line;
        ++n;
        s = line + 1;
    }
    *lines = n;
    *first = found;
}

} // namespace

template <class Read> bool MilkShapeText::ReadList(int count, long* lastItem, Read read) {
    if (count < kMinParallelItems || ModelParts() < 2 || cursor >= end || PartsSkipped())
        return false;
    const char* const start = cursor;
    // The first items one at a time: this machine's pace for them now, which the parts must beat.
    const auto begun = Clock::now();
    for (long item = 0; item < kPaceItems; ++item) {
        SkipSpace();
        if (!read(*this, item)) {
            cursor = start;
            return false;
        }
    }
    const char* const rest = cursor;
    const auto paced = Clock::now();
    const auto shifted = [&read](MilkShapeText& scanner, long index) {
        return read(scanner, index + kPaceItems);
    };
    bool inParts = false;
    // Short of memory for the parts' few records, the list is read one item at a time.
    try {
        inParts = ReadListInParts(count - kPaceItems, lastItem, shifted);
    } catch (const std::bad_alloc&) {
    }
    if (!inParts) {
        cursor = start;
        return false;
    }
    const double serial = double(rest - start) / Seconds(paced - begun);
    const double parallel = double(cursor - rest) / Seconds(Clock::now() - paced);
    NotePartsPace(serial, parallel);
    return true;
}

template <class Read> bool MilkShapeText::ReadListInParts(int count, long* lastItem, Read read) {
    const unsigned wanted = ModelParts();
    // The list's extent, from its first lines' length; past it the parts have no lines to cut.
    long sampleLines = 0;
    const char* sampleFirst = nullptr;
    const char* sampleEnd = cursor + std::min<long>(end - cursor, 4096);
    CountLines(cursor, sampleEnd, &sampleLines, &sampleFirst);
    if (sampleLines < 2)
        return false;
    const double lineBytes = double(sampleEnd - cursor) / double(sampleLines);
    const char* extent =
        cursor + static_cast<long>(std::min<double>(double(end - cursor), lineBytes * count));

    // Cut the extent into ranges; each part starts at the first line that starts in its range.
    const unsigned ranges = wanted;
    std::vector<long> lines(ranges);
    std::vector<const char*> firsts(ranges);
    const long span = static_cast<long>(extent - cursor);
    auto rangeStart = [&](unsigned i) { return cursor + span * long(i) / long(ranges); };
    if (!RunParts(ranges, [&](unsigned i) {
            CountLines(rangeStart(i), rangeStart(i + 1), &lines[i], &firsts[i]);
        }))
        return false;
    std::vector<Part> parts;
    parts.reserve(ranges);
    Part first;
    first.start = cursor;
    parts.push_back(first);
    long before = 0; // newlines before range i
    for (unsigned i = 0; i < ranges; ++i) {
        // The line after range i's first newline starts a part, if any item remains for it.
        if (i > 0 && lines[i] > 0) {
            const long index = before + 1;
            if (index < count && firsts[i] + 1 < extent) {
                Part part;
                part.start = firsts[i] + 1;
                part.firstItem = index;
                parts.push_back(part);
            }
        }
        before += lines[i];
    }
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i].items =
            (i + 1 < parts.size() ? parts[i + 1].firstItem : count) - parts[i].firstItem;
    if (parts.size() < 2)
        return false;

    if (!RunParts(static_cast<unsigned>(parts.size()), [&](unsigned i) {
            Part& part = parts[i];
            MilkShapeText scanner(begin, part.start, end);
            for (long item = 0; item < part.items; ++item) {
                scanner.SkipSpace(); // where the call for this item begins, as one by one
                part.lastItem = scanner.cursor;
                if (!read(scanner, part.firstItem + item))
                    return;
            }
            part.stop = scanner.cursor;
            part.read = true;
        }))
        return false;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i].read)
            return false;
        // One by one, the next item's call would begin where this part stopped.
        if (i + 1 < parts.size() && parts[i].stop != SpaceSkipped(parts[i + 1].start, end))
            return false;
    }
    cursor = parts.back().stop;
    *lastItem = static_cast<long>(parts.back().lastItem - begin);
    return true;
}

bool MilkShapeText::PartsPaidLately() {
    return listsWithoutParts.load() == 0;
}

void MilkShapeText::ForgetPartsPace() {
    listsWithoutParts = 0;
    lastWait = 0;
}

bool MilkShapeText::Vertices(int count, float* xyzuv, long* lastItem) {
    return ReadList(count, lastItem, [xyzuv](MilkShapeText& scanner, long index) {
        int flags = 0, bone = 0;
        return scanner.Vertex(&flags, xyzuv + 5 * index, &bone) == 7;
    });
}

bool MilkShapeText::Normals(int count, float* xyz, long* lastItem) {
    return ReadList(count, lastItem, [xyz](MilkShapeText& scanner, long index) {
        return scanner.Normal(xyz + 3 * index) == 3;
    });
}

bool MilkShapeText::Faces(int count, int vertices, int normals, int* indices, long* lastItem) {
    return ReadList(count, lastItem, [=](MilkShapeText& scanner, long index) {
        int values[8];
        if (scanner.Face(values) != 8)
            return false;
        int* face = indices + 6 * index;
        for (int k = 0; k < 3; ++k) {
            const int vertex = values[1 + k], normal = values[4 + k];
            if (vertex < 0 || vertex >= vertices || normal < 0 || normal >= normals)
                return false;
            face[k] = vertex;
            face[3 + k] = normal;
        }
        return true;
    });
}
