// The platform's one reference count: every COM-style object of the stand-ins counts with it.
#include "common/ref_counted.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct ISample : IUnknown {
    virtual int Value() = 0;
};

// Counts its destructions in an int owned by the test, which can still be read once the object is
// gone.
class Sample final : public platform::RefCounted<ISample> {
  public:
    explicit Sample(int* destroyed) : destroyed_(destroyed) {}
    HRESULT QueryInterface(REFIID, void** object) override {
        if (object)
            *object = nullptr;
        return E_NOINTERFACE;
    }
    int Value() override { return 7; }

  private:
    // Private, so a Sample cannot live on the stack or be deleted directly; it ends through
    // Release.
    ~Sample() override { ++*destroyed_; }
    int* destroyed_;
};

TEST(RefCounted, StartsWithTheCreatorsReferenceAndCountsEachCall) {
    int destroyed = 0;
    // A new object already holds one reference, which is why the first AddRef returns 2.
    ISample* sample = new Sample(&destroyed);
    EXPECT_EQ(sample->AddRef(), 2u);
    EXPECT_EQ(sample->AddRef(), 3u);
    EXPECT_EQ(sample->Release(), 2u);
    EXPECT_EQ(sample->Release(), 1u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(sample->Value(), 7);
    EXPECT_EQ(sample->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCounted, ReleasedThroughIUnknownTheDerivedDestructorRunsOnce) {
    int destroyed = 0;
    IUnknown* unknown = new Sample(&destroyed);
    EXPECT_EQ(unknown->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCounted, ReferencesTakenAndDroppedOnManyThreadsBalance) {
    int destroyed = 0;
    ISample* sample = new Sample(&destroyed);
    std::vector<std::thread> threads;
    // The creator's reference is held throughout, so the count cannot reach 0 inside the loops. A
    // lost update would leave the final Release at something other than 0 or destroy the object
    // early.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([sample] {
            for (int i = 0; i < 10000; ++i) {
                sample->AddRef();
                sample->Release();
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(sample->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

} // namespace
