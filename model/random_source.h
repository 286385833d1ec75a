// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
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

// The program's generator. It starts from the same fixed state every time, so the
// same actions draw the same numbers and show the same results; it is never reseeded.
class RandomSource final : public UniformSource {
protected:
    std::size_t Refill(std::span<float, kBlock> block) override;

private:
    std::mt19937 engine_; // default-constructed: the standard's fixed seed
};

} // namespace hpd
