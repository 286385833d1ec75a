// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace hpd {

// Where the root search gets its uniform numbers from. Numbers are made a block at a
// time and handed out without a virtual call, since the search draws one for every
// residual it evaluates; tests substitute scripted sources.
class UniformSource {
public:
    static constexpr std::size_t kBlock = 64;

    virtual ~UniformSource() = default;

    // The next number of the sequence: a uniformly distributed single in [0, 1).
    float NextUniform()
    {
        if (next_ == filled_) {
            filled_ = Refill(std::span<float, kBlock>(block_));
            next_ = 0;
        }
        ++draws_;
        return block_[next_++];
    }

    // How many numbers have been drawn so far.
    [[nodiscard]] std::uint64_t Draws() const noexcept { return draws_; }

protected:
    UniformSource() = default;
    UniformSource(const UniformSource&) = default;
    UniformSource& operator=(const UniformSource&) = default;

    // Writes the next numbers of the sequence to the front of block, in order, and
    // returns how many (at least one).
    virtual std::size_t Refill(std::span<float, kBlock> block) = 0;

private:
    std::array<float, kBlock> block_{};
    std::size_t next_ = 0;
    std::size_t filled_ = 0;
    std::uint64_t draws_ = 0;
};

// PCG32 (the XSH RR output of a 64-bit linear congruential state), a uniform random
// bit generator in the standard's sense. The search draws one number for each residual
// it evaluates and may cost at most a quarter more than those evaluations alone, so a
// number must cost a few instructions, not the tens that std::mt19937 needs; this one
// also keeps only eight bytes of state.
class Pcg32 {
public:
    using result_type = std::uint32_t;
    static constexpr result_type min() noexcept { return 0; }
    static constexpr result_type max() noexcept { return 0xffffffffu; }

    constexpr result_type operator()() noexcept
    {
        const std::uint64_t old = state_;
        state_ = old * kMultiplier + kIncrement;
        const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rotation = static_cast<unsigned>(old >> 59u);
        return (xorshifted >> rotation) | (xorshifted << ((32u - rotation) & 31u));
    }

private:
    static constexpr std::uint64_t kMultiplier = 6364136223846793005u;
    static constexpr std::uint64_t kIncrement = 1442695040888963407u;
    std::uint64_t state_ = 0x853c49e6748fea9bu; // the same fixed state at every start
};

// The program's generator. It starts from the same fixed state every time, so the
// same actions draw the same numbers and show the same results; it is never reseeded.
class RandomSource final : public UniformSource {
protected:
    std::size_t Refill(std::span<float, kBlock> block) override;

private:
    Pcg32 engine_;
};

} // namespace hpd
