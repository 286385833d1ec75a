// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "site/geometry.h"

#include <utility>

namespace hpd::site_geometry {

namespace {

SitePolygon FromRing(const Polygon::ring_type& ring)
{
    SitePolygon out;
    // A closed ring repeats its first point last; the plain polygon does not.
    const std::size_t count = ring.size() > 1 ? ring.size() - 1 : ring.size();
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(FromPoint(ring[i]));
    return out;
}

} // namespace

Polygon ToPolygon(const SitePolygon& outline)
{
    Polygon polygon;
    polygon.outer().reserve(outline.size() + 1);
    for (const SitePoint& p : outline)
        polygon.outer().emplace_back(p.x, p.y);
    bg::correct(polygon);
    return polygon;
}

SitePoint FromPoint(const Point& p)
{
    return {p.x(), p.y()};
}

SiteShape ToShape(const MultiPolygon& shape)
{
    SiteShape out;
    out.reserve(shape.size());
    for (const Polygon& polygon : shape) {
        SiteRegion region;
        region.outer = FromRing(polygon.outer());
        for (const auto& hole : polygon.inners())
            region.holes.push_back(FromRing(hole));
        out.push_back(std::move(region));
    }
    return out;
}

MultiPolygon Buffer(const Polygon& polygon, double distance, std::size_t pointsPerCircle)
{
    MultiPolygon out;
    bg::buffer(polygon, out, bg::strategy::buffer::distance_symmetric<double>(distance),
               bg::strategy::buffer::side_straight(),
               bg::strategy::buffer::join_round(pointsPerCircle),
               bg::strategy::buffer::end_round(pointsPerCircle),
               bg::strategy::buffer::point_circle(pointsPerCircle));
    return out;
}

MultiPolygon UnionOf(std::vector<MultiPolygon> shapes)
{
    if (shapes.empty())
        return {};
    while (shapes.size() > 1) {
        std::vector<MultiPolygon> joined;
        joined.reserve((shapes.size() + 1) / 2);
        for (std::size_t i = 0; i + 1 < shapes.size(); i += 2) {
            MultiPolygon both;
            bg::union_(shapes[i], shapes[i + 1], both);
            joined.push_back(std::move(both));
        }
        if (shapes.size() % 2 == 1)
            joined.push_back(std::move(shapes.back()));
        shapes = std::move(joined);
    }
    MultiPolygon all = std::move(shapes.front());
    return all;
}

} // namespace hpd::site_geometry
