// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

#include "model/random_source.h"

namespace hpd::test {

// Plays back the given numbers one at a time, and fails the test if asked for more.
class ScriptedSource final : public UniformSource {
public:
    ScriptedSource(std::initializer_list<float> values) : values_(values) {}
    explicit ScriptedSource(std::vector<float> values) : values_(std::move(values)) {}

protected:
    std::size_t Refill(std::span<float, kBlock> block) override;

private:
    std::vector<float> values_;
    std::size_t next_ = 0;
};

} // namespace hpd::test
