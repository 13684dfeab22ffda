// The reference count of the platform's COM-style objects: AddRef and Release for any interface
// deriving from IUnknown. An object starts with one reference, its creator's, and is deleted
// when the last one goes; the count may be touched from any thread.
//
//   class Texture final : public RefCounted<IDirect3DTexture8> { ... private: ~Texture(); };
//
// Such an object is made with new and never destroyed any other way.
#pragma once

#include <windows.h>

#include <atomic>

namespace platform {

template <typename Interface> class RefCounted : public Interface {
  public:
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

  protected:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted() = default;

  private:
    std::atomic<ULONG> references_{1};
};

} // namespace platform
