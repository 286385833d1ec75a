// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The site floor's own use of Boost.Geometry: its types, the conversions from and to the
// plain polygons of project/site.h, and the two operations the zones are made of. Only
// the site floor's sources and its benchmark include this.

// Once Boost.Geometry's buffer and rescaling code is inlined (Release), GCC's flow analysis
// reports values there as maybe used uninitialized that every path sets.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/geometry.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <cstddef>
#include <vector>

#include "project/site.h"
#include "site/site_plan.h"

namespace hpd::site_geometry {

namespace bg = boost::geometry;
using Point = bg::model::d2::point_xy<double>;
using Polygon = bg::model::polygon<Point>; // clockwise, closed
using MultiPolygon = bg::model::multi_polygon<Polygon>;

// A polygon of the site as Boost's, oriented and closed (bg::correct).
[[nodiscard]] Polygon ToPolygon(const SitePolygon& outline);
[[nodiscard]] SitePoint FromPoint(const Point& p);
// A shape to draw: each ring without its closing repeat.
[[nodiscard]] SiteShape ToShape(const MultiPolygon& shape);

// The polygon buffered by distance with round joins of pointsPerCircle points.
[[nodiscard]] MultiPolygon Buffer(const Polygon& polygon, double distance,
                                  std::size_t pointsPerCircle);
// The union of the shapes, joined pairwise in a balanced tree (each join of two shapes of
// about equal size, rather than one growing shape with each in turn).
[[nodiscard]] MultiPolygon UnionOf(std::vector<MultiPolygon> shapes);

} // namespace hpd::site_geometry
