// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include <atomic>
#include <cstdlib>
#include <new>
#include <string_view>

#include <gtest/gtest.h>

#include "model/calculation.h"
#include "model/random_source.h"
#include "model/root_search.h"
#include "tests/model/fake_window.h"

namespace {
std::atomic<long> allocations{0};
} // namespace

// Every operator new of this program ends up here (the array and nothrow forms call
// through to it), so the counter sees each heap allocation.
void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
// GCC cannot see that the replaced operator new above takes its memory from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace hpd {
namespace {

// A window that takes the report without storing it, which would allocate.
class DiscardingWindow final : public CalcPort {
public:
    [[nodiscard]] Selections CurrentSelections() const override { return {true, false, true}; }
    void ReplaceReport(std::string_view text) override { length = text.size(); }
    std::size_t length = 0;
};

TEST(Calculation, allocates_nothing_on_the_heap)
{
    CalcState state = test::StartUpState();
    DiscardingWindow window;
    RandomSource random;

    const long before = allocations.load();
    float X = 10000;
    const float root = GetRoot(X, 66666.664f, state.Radius, 380, 0.036f, 1.77f, 0.76f, random);
    const CalcResult distance = DistanceFromEmission(state, window, random, 30.5f);
    const CalcResult emission = EmissionFromDistance(state, window, 1331);
    const long during = allocations.load() - before;

    EXPECT_EQ(during, 0);
    EXPECT_NEAR(root, 87003.79, 0.01);
    EXPECT_TRUE(distance.ok());
    EXPECT_TRUE(emission.ok());
    EXPECT_GT(window.length, 0u);
}

} // namespace
} // namespace hpd
