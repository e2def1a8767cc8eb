/*
 * Checks the allocation helper, which returns null on failure, and the guard that makes a set
 * number of coming allocations fail. The guard counts down across types and loses its effect when
 * it is destroyed.
 */
#include "framework/allocation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Live is shared by the tests in this program, so the exact counts hold because each object is
// freed by its owner before the next test.
struct Tracked {
    explicit Tracked(int value) : Value(value) { ++Live; }
    ~Tracked() { --Live; }
    int Value;
    static inline int Live = 0;
};

TEST(Allocation, MakesObjectsAndArrays) {
    const std::unique_ptr<Tracked> object = fw::TryMake<Tracked>(7);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->Value, 7);
    EXPECT_EQ(Tracked::Live, 1);

    const std::unique_ptr<char[]> buffer = fw::TryMake<char[]>(32000);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[31999], '\0') << "arrays come value-initialised";
}

TEST(Allocation, InjectedFailuresHitTheNextCallsOnly) {
    {
        fw::FailNextAllocations failures(2);
        EXPECT_FALSE(fw::TryMake<Tracked>(1));
        EXPECT_EQ(failures.Remaining(), 1);
        EXPECT_FALSE(fw::TryMake<char[]>(16));
        EXPECT_EQ(failures.Remaining(), 0);
        EXPECT_EQ(Tracked::Live, 0) << "a failed make constructs nothing";
        EXPECT_TRUE(fw::TryMake<Tracked>(3));
    }
    {
        // One of the five failures is used up here; the other four must vanish with the guard.
        fw::FailNextAllocations failures(5);
        EXPECT_FALSE(fw::TryMake<std::string>("x"));
    }
    EXPECT_TRUE(fw::TryMake<std::string>("x")) << "failures left over end with the guard";
}

}  // namespace
