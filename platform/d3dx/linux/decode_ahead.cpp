#include "d3dx/decode_ahead.h"

#include "d3dx/image_ops.h"

#include <platform_file.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <dirent.h>
#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <strings.h>
#include <sys/stat.h>

namespace d3dx {
namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMaxFilesPerFolder = 64;
constexpr uint64_t kMaxWaitingBytes = 128ull << 20; // decoded texels not yet asked for
constexpr auto kKeep = std::chrono::seconds(5);     // how long they wait at most
constexpr size_t kMaxFileBytes = 32 << 20;          // larger files wait for their own request

bool NamesImage(const char* name) {
    const char* dot = std::strrchr(name, '.');
    if (!dot || dot == name)
        return false;
    for (const char* extension : {".png", ".jpg", ".jpeg", ".bmp", ".tga"})
        if (strcasecmp(dot, extension) == 0)
            return true;
    return false;
}

// The image files of a folder but one, by name, at most kMaxFilesPerFolder of them.
std::vector<std::string> ImagesIn(const std::string& folder, const std::string& except) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.empty() ? "." : folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (NamesImage(entry->d_name) && except != entry->d_name)
                names.emplace_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    if (names.size() > kMaxFilesPerFolder)
        names.resize(kMaxFilesPerFolder);
    return names;
}

// The cores this process may run on (a CPU set narrower than the machine counts), at least 1.
unsigned CoresToRunOn() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

struct Entry {
    enum class State { Queued, Decoding, Done } state = State::Queued;
    std::string folder;
    platform::FileBytes bytes; // what the worker decoded
    Image image;
    std::vector<Image> halves; // the image halved, again and again down to one texel
    ImageFormat format = ImageFormat::Unknown;
    bool decoded = false;
    Clock::time_point done;
};

uint64_t TexelBytes(const Entry& entry) {
    uint64_t texels = entry.image.texels.size();
    for (const Image& half : entry.halves)
        texels += half.texels.size();
    return texels * sizeof(uint32_t);
}

// What a texture's mip levels are made of, made here where it costs the loads nothing.
std::vector<Image> Halves(const Image& image) {
    std::vector<Image> halves;
    for (const Image* last = &image; last->width > 1 || last->height > 1; last = &halves.back()) {
        Image half;
        HalveBox(*last, half);
        halves.push_back(std::move(half));
    }
    return halves;
}

class Ahead {
  public:
    static Ahead& Instance() {
        static Ahead ahead;
        return ahead;
    }

    ~Ahead() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            alive_ = false;
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& worker : workers_)
            worker.join();
    }

    void Siblings(const std::string& path) {
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!folders_.insert(folder).second)
                return;
            // The loads have moved on: what another folder still has waiting is not asked for.
            folder_ = folder;
            for (auto it = entries_.begin(); it != entries_.end();)
                it = it->second.folder != folder && it->second.state != Entry::State::Decoding
                         ? Erase(it)
                         : std::next(it);
        }
        const std::vector<std::string> names = ImagesIn(folder, name);
        if (names.empty())
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& sibling : names) {
            const std::string key = folder.empty() ? sibling : folder + "/" + sibling;
            if (entries_.count(key))
                continue;
            entries_[key].folder = folder;
            queue_.push_back(key);
        }
        if (workers_.empty()) {
            const unsigned cores = CoresToRunOn();
            const unsigned count = std::min(4u, cores > 2 ? cores - 1 : 1u);
            try {
                for (unsigned i = 0; i < count; ++i) {
                    workers_.emplace_back([this] { Work(); });
                    ++working_; // until it waits for work
                }
            } catch (const std::exception&) {
                // No thread to be had: whatever stays queued is decoded by its caller.
            }
        }
        wake_.notify_all();
    }

    bool Take(const std::string& path, const uint8_t* bytes, size_t size, Image& image,
              std::vector<Image>& halves, ImageFormat& format, bool& decoded) {
        std::unique_lock<std::mutex> lock(mutex_);
        auto it = entries_.find(path);
        if (it == entries_.end())
            return false;
        if (it->second.state == Entry::State::Queued) {
            Erase(it); // the caller is quicker decoding it now than waiting for a worker
            return false;
        }
        finished_.wait(lock, [&] {
            it = entries_.find(path);
            return it == entries_.end() || it->second.state == Entry::State::Done;
        });
        if (it == entries_.end())
            return false;
        waitingBytes_ -= TexelBytes(it->second);
        untrimmed_ = true;
        Entry entry = std::move(it->second);
        entries_.erase(it);
        lock.unlock();
        if (entry.bytes.size() != size || std::memcmp(entry.bytes.data(), bytes, size) != 0)
            return false; // the file changed since the worker read it
        image = std::move(entry.image);
        halves = std::move(entry.halves);
        format = entry.format;
        decoded = entry.decoded;
        return true;
    }

    // After a caller is done with an image it took.
    void Settle() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!TrimDue())
            return;
        lock.unlock();
        malloc_trim(0);
    }

  private:
    Ahead() { pthread_atfork(BeforeFork, AfterFork, AfterFork); }

    // A process forked while a worker is inside the allocator may inherit the allocator's
    // locks held, and its child then hangs at its first allocation: the address sanitizer's
    // allocator (clang 14's) takes no locks across a fork, unlike the C library's. SDL forks to
    // show a message box, which may come up while the workers still start or decode. So a fork
    // waits until every worker waits for work, and none starts on more until it is done.
    static void BeforeFork() {
        if (!alive_)
            return;
        Ahead& ahead = Instance();
        std::unique_lock<std::mutex> lock(ahead.mutex_);
        ahead.finished_.wait(lock, [&] { return ahead.working_ == 0; });
        lock.release(); // held across the fork, in parent and child alike
    }
    static void AfterFork() {
        if (alive_)
            Instance().mutex_.unlock();
    }

    std::map<std::string, Entry>::iterator Erase(std::map<std::string, Entry>::iterator it) {
        if (it->second.state == Entry::State::Done) {
            waitingBytes_ -= TexelBytes(it->second);
            untrimmed_ = true;
        }
        return entries_.erase(it);
    }

    void DropStale(Clock::time_point now) {
        for (auto it = entries_.begin(); it != entries_.end();)
            it = it->second.state == Entry::State::Done && now - it->second.done > kKeep
                     ? Erase(it)
                     : std::next(it);
    }

    // Once nothing is decoded ahead any more, what the workers' decoding left free in their
    // own heaps goes back to the system, instead of staying resident until the next load.
    bool TrimDue() {
        if (!untrimmed_ || decoding_ != 0 || !queue_.empty() || !entries_.empty())
            return false;
        untrimmed_ = false;
        return true;
    }

    void Work() {
        pthread_setname_np(pthread_self(), "qv-decode"); // as profilers and top show it
        std::unique_lock<std::mutex> lock(mutex_);
        --working_;
        finished_.notify_all();
        for (;;) {
            wake_.wait_for(lock, kKeep, [&] {
                return stop_ || (!queue_.empty() && waitingBytes_ < kMaxWaitingBytes);
            });
            if (stop_)
                return;
            DropStale(Clock::now());
            if (TrimDue()) {
                ++working_;
                lock.unlock();
                malloc_trim(0);
                lock.lock();
                --working_;
                finished_.notify_all();
            }
            if (queue_.empty() || waitingBytes_ >= kMaxWaitingBytes)
                continue;

            const std::string key = std::move(queue_.front());
            queue_.pop_front();
            auto it = entries_.find(key);
            if (it == entries_.end() || it->second.state != Entry::State::Queued)
                continue;
            it->second.state = Entry::State::Decoding;
            ++decoding_;
            ++working_;
            lock.unlock();
            platform::FileBytes bytes;
            Image image;
            std::vector<Image> halves;
            ImageFormat format = ImageFormat::Unknown;
            bool read = false, decoded = false;
            try {
                read = platform::ReadWholeFile(key.c_str(), kMaxFileBytes, &bytes) ==
                       platform::FileStatus::kOk;
                const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
                decoded = read && DecodeImage(data, bytes.size(), image, &format);
                if (decoded)
                    halves = Halves(image);
            } catch (const std::exception&) {
                read = false; // out of memory: the caller decodes and sees for itself
            }
            lock.lock();
            --decoding_;
            --working_;
            it = entries_.find(key); // still there: nobody erases an entry being decoded
            if (!read || it->second.folder != folder_) {
                entries_.erase(it);
                untrimmed_ = true;
            } else {
                Entry& entry = it->second;
                entry.bytes = std::move(bytes);
                entry.image = std::move(image);
                entry.halves = std::move(halves);
                entry.format = format;
                entry.decoded = decoded;
                entry.state = Entry::State::Done;
                entry.done = Clock::now();
                waitingBytes_ += TexelBytes(entry);
            }
            finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;         // for the workers: work queued, or the end
    std::condition_variable finished_;     // for a caller or a fork waiting on the workers
    std::map<std::string, Entry> entries_; // by host path
    std::deque<std::string> queue_;
    std::set<std::string> folders_; // seen
    std::string folder_;            // the folder of the latest first request
    uint64_t waitingBytes_ = 0;
    size_t decoding_ = 0;    // workers decoding now
    size_t working_ = 0;     // workers outside the lock: starting, decoding or trimming
    bool untrimmed_ = false; // images decoded ahead were freed since the last trim
    std::vector<std::thread> workers_;
    bool stop_ = false;
    static inline bool alive_ = true; // false once destroyed, for a fork after the exit handlers
};

} // namespace

void DecodeSiblingsAhead(const std::string& path) {
    try {
        Ahead::Instance().Siblings(path);
    } catch (const std::exception&) {
        // Decoding ahead is only a head start: without it every caller decodes its own file.
    }
}

bool TakeDecodedAhead(const std::string& path, const uint8_t* bytes, size_t size, Image& image,
                      std::vector<Image>& halves, ImageFormat& format, bool& decoded) {
    try {
        return Ahead::Instance().Take(path, bytes, size, image, halves, format, decoded);
    } catch (const std::exception&) {
        return false;
    }
}

void DecodeAheadSettle() {
    Ahead::Instance().Settle();
}

} // namespace d3dx
