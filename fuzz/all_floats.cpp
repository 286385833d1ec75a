// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Runs fuzz_number_text's checks on every single-precision bit pattern in
// [FIRST, LAST) instead of on fuzzer-chosen ones; the whole range, 0 to 0x100000000,
// takes about three hours on one core, so split it, e.g. into 64 slices:
//   clang++ -std=c++20 -O2 -ffp-contract=off -I. fuzz/all_floats.cpp \
//     fuzz/fuzz_number_text.cpp model/number_text.cpp -o build/all_floats
//   python3 -c 'for i in range(64): print(hex(i << 26), hex((i + 1) << 26))' \
//     | xargs -P "$(nproc)" -L 1 build/all_floats
// A failing value aborts its slice with the message of the failed check.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: all_floats FIRST LAST\n");
        return 2;
    }
    const std::uint64_t first = std::strtoull(argv[1], nullptr, 0);
    const std::uint64_t last = std::strtoull(argv[2], nullptr, 0);
    for (std::uint64_t b = first; b < last && b <= UINT32_MAX; ++b) {
        const auto bits = static_cast<std::uint32_t>(b);
        std::uint8_t data[sizeof bits];
        std::memcpy(data, &bits, sizeof bits);
        LLVMFuzzerTestOneInput(data, sizeof data);
    }
    std::printf("all_floats: %#llx to %#llx checked\n", static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(last));
    return 0;
}
