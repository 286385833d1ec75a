// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

#include "project/project.h"
#include "project/site.h"

namespace hpd::test {

// A rectangle from (x0, y0) of w by h, anticlockwise.
inline SitePolygon Rectangle(double x0, double y0, double w, double h)
{
    return {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
}

// The sources of a table as the site reads them: names and adopted distances (none: the
// source is blocked by a bad row), with no rows behind them.
inline ProjectResult Sources(std::vector<std::pair<const char*, std::optional<double>>> sources)
{
    ProjectResult result;
    for (const auto& [name, adopted] : sources) {
        SourceResult s;
        s.name = QString::fromUtf8(name);
        s.adopted = adopted;
        s.block = adopted ? SourceBlock::None : SourceBlock::BadRow;
        result.sources.push_back(std::move(s));
    }
    return result;
}

inline Receptor Point(const char* name, double x, double y, const char* kind = "居民区")
{
    return {QString::fromUtf8(name), QString::fromUtf8(kind), {{x, y}}};
}

} // namespace hpd::test
