// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The plan's lists, which the report's words read, in a file of their own: apart from the
// geometry, so that a program that only words a plan links none of Boost's code.
#include "site/site_plan.h"

namespace hpd {

std::vector<std::size_t> SitePlan::InsideReceptors() const
{
    std::vector<std::size_t> out;
    for (const ReceptorRow& row : receptors) {
        if (row.inside == Inside::Yes)
            out.push_back(row.receptor);
    }
    return out;
}

std::vector<std::size_t> SitePlan::UnknownReceptors() const
{
    std::vector<std::size_t> out;
    for (const ReceptorRow& row : receptors) {
        if (row.inside == Inside::Unknown)
            out.push_back(row.receptor);
    }
    return out;
}

} // namespace hpd
