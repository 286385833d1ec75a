// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <ostream>

#include "model/calculation.h"
#include "project/row.h"
#include "tests/model/fake_window.h"

QT_BEGIN_NAMESPACE
// Lets a failed comparison show the text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace hpd::test {

inline std::uint32_t Bits(float x)
{
    return std::bit_cast<std::uint32_t>(x);
}

// A row from its nine texts in the table's order.
inline Row MakeRow(const char* source, const char* gas, const char* area, const char* wind,
                   const char* limit, const char* stack, const char* share, const char* index,
                   const char* emission)
{
    Row row;
    const std::array<const char*, kColumnCount> texts{source, gas,   area,  wind,    limit,
                                                      stack,  share, index, emission};
    for (std::size_t i = 0; i < kColumnCount; ++i)
        row.cells[i] = QString::fromUtf8(texts[i]);
    return row;
}

// The start-up case: 10 kg/h, class I, 1000 m², 3 m/s, 0.15 mg/m³.
inline Row StartUpRow(const char* source = "车间", const char* gas = "氨")
{
    return MakeRow(source, gas, "1000", "3", "0.15", "有", "大于", "", "10");
}

// The shortest text of a single, as the exports write it.
inline QString ShortestText(float value)
{
    std::array<char, 32> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return QString::fromLatin1(buffer.data(), end - buffer.data());
}

// The emission rate whose protection distance is L, by the closed formula with the
// coefficients selected for L: a row with it computes a distance within the search's
// tolerance (1 m or 0.1 %) of L, so choosing L well inside a level fixes the row's level.
inline QString EmissionFor(float L, Selections selections, double area = 1000.0, float wind = 3.0f,
                           float limit = 0.15f)
{
    CalcState state;
    state.Radius = RadiusFromArea(area);
    state.WindSpeed = wind;
    state.StdLimit = limit;
    FakeWindow window(selections);
    const CalcResult result = EmissionFromDistance(state, window, L);
    return ShortestText(result.value);
}

} // namespace hpd::test

namespace hpd {

// Lets a failed comparison show a row's texts.
inline void PrintTo(const Row& row, std::ostream* out)
{
    *out << '{';
    for (const QString& cell : row.cells)
        *out << '"' << cell.toStdString() << "\" ";
    *out << '}';
}

} // namespace hpd
