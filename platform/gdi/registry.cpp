// The live GDI handles. Handles are record addresses, so a stale or foreign handle (a stock
// object, say) is recognised by its absence here rather than by reading through it.
#include "gdi/gdi_internal.h"

#include <mutex>
#include <unordered_map>

namespace platform {
namespace gdi {
namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<const void*, std::shared_ptr<Object>> objects;
    std::unordered_map<const void*, std::unique_ptr<Context>> contexts;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Stand-ins for the objects a new context starts with; never registered.
char defaultBitmap;
char defaultFont;

} // namespace

HGDIOBJ Register(std::shared_ptr<Object> object) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    HGDIOBJ handle = object.get();
    registry.objects.emplace(handle, std::move(object));
    return handle;
}

std::shared_ptr<Object> Lookup(HGDIOBJ handle) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    auto found = registry.objects.find(handle);
    return found == registry.objects.end() ? nullptr : found->second;
}

bool Unregister(HGDIOBJ handle) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    return registry.objects.erase(handle) != 0;
}

HDC RegisterContext(std::unique_ptr<Context> context) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    HDC handle = reinterpret_cast<HDC>(context.get());
    registry.contexts.emplace(handle, std::move(context));
    return handle;
}

Context* LookupContext(HDC dc) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    auto found = registry.contexts.find(dc);
    return found == registry.contexts.end() ? nullptr : found->second.get();
}

bool UnregisterContext(HDC dc) {
    std::unique_ptr<Context> doomed;
    Registry& registry = TheRegistry();
    {
        std::lock_guard<std::mutex> guard(registry.mutex);
        auto found = registry.contexts.find(dc);
        if (found == registry.contexts.end())
            return false;
        doomed = std::move(found->second);
        registry.contexts.erase(found);
    }
    // The context's bitmap and font may be the last references: free them outside the lock.
    doomed.reset();
    return true;
}

HGDIOBJ DefaultBitmapHandle() {
    return &defaultBitmap;
}
HGDIOBJ DefaultFontHandle() {
    return &defaultFont;
}

} // namespace gdi
} // namespace platform
