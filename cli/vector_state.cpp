// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "cli/vector_state.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace hpd::cli {

namespace {

// Only this function may use AVX, and only once the processor is known to have it.
__attribute__((target("avx"))) void ZeroUpper() noexcept
{
    _mm256_zeroupper();
}

bool HasAvx() noexcept
{
    static const bool avx = [] {
        __builtin_cpu_init();
        return static_cast<bool>(__builtin_cpu_supports("avx")); // int in GCC, bool in clang
    }();
    return avx;
}

} // namespace

void ClearUpperVectorState() noexcept
{
    if (HasAvx())
        ZeroUpper();
}

} // namespace hpd::cli

#else

namespace hpd::cli {

// Other processors have no such state to clear.
void ClearUpperVectorState() noexcept
{}

} // namespace hpd::cli

#endif
