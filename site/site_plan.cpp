// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "site/site_plan.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "site/geometry.h"

namespace hpd {

namespace {

using namespace site_geometry;

// A polygon's check, and the Boost polygon when it passes.
ShapeCheck CheckPolygon(const SitePolygon& outline, Polygon& polygon)
{
    if (outline.empty())
        return {ShapeFault::Empty, std::nullopt};
    for (std::size_t i = 0; i < outline.size(); ++i) {
        if (!std::isfinite(outline[i].x) || !std::isfinite(outline[i].y))
            return {ShapeFault::NotFinite, i};
    }
    if (outline.size() < 3)
        return {ShapeFault::TooFewVertices, std::nullopt};
    if (!(ShoelaceArea(outline) > 0.0))
        return {ShapeFault::NoArea, std::nullopt};
    polygon = ToPolygon(outline);
    bg::validity_failure_type failure = bg::no_failure;
    if (bg::is_valid(polygon, failure))
        return {};
    switch (failure) {
    case bg::failure_few_points: return {ShapeFault::TooFewVertices, std::nullopt};
    case bg::failure_wrong_topological_dimension: return {ShapeFault::NoArea, std::nullopt};
    case bg::failure_spikes: return {ShapeFault::Spike, std::nullopt};
    case bg::failure_self_intersections: return {ShapeFault::SelfIntersection, std::nullopt};
    case bg::failure_invalid_coordinate: return {ShapeFault::NotFinite, std::nullopt};
    default: return {ShapeFault::Invalid, std::nullopt};
    }
}

// A receptor: one point, or a polygon of three vertices or more.
ShapeCheck CheckReceptor(const SitePolygon& shape, Polygon& polygon)
{
    if (shape.size() == 1) {
        if (!std::isfinite(shape[0].x) || !std::isfinite(shape[0].y))
            return {ShapeFault::NotFinite, 0};
        return {};
    }
    return CheckPolygon(shape, polygon);
}

SitePoint CentroidOf(const Polygon& polygon)
{
    Point c(0.0, 0.0);
    bg::centroid(polygon, c);
    return FromPoint(c);
}

std::optional<int> BearingOf(const std::optional<SitePoint>& centre, SitePoint to)
{
    if (!centre)
        return std::nullopt;
    const double dx = to.x - centre->x;
    const double dy = to.y - centre->y;
    if (dx == 0.0 && dy == 0.0)
        return std::nullopt;
    // Clockwise from north, in degrees in [0, 360).
    double degrees = std::atan2(dx, dy) * 180.0 / std::numbers::pi;
    if (degrees < 0.0)
        degrees += 360.0;
    return static_cast<int>(std::floor((degrees + 11.25) / 22.5)) % 16;
}

// The plant's centre: the 厂界's centroid, or the footprints' weighted by their areas.
std::optional<SitePoint> CentreOf(const SitePlan& plan, const Polygon& boundary,
                                  const std::vector<Polygon>& footprints)
{
    if (plan.hasBoundary && plan.boundary.Ok())
        return CentroidOf(boundary);
    double weight = 0.0;
    double x = 0.0;
    double y = 0.0;
    for (std::size_t f = 0; f < footprints.size(); ++f) {
        if (!plan.footprints[f].Ok())
            continue;
        const double area = bg::area(footprints[f]);
        const SitePoint c = CentroidOf(footprints[f]);
        weight += area;
        x += area * c.x;
        y += area * c.y;
    }
    if (!(weight > 0.0))
        return std::nullopt;
    return SitePoint{x / weight, y / weight};
}

template <typename Geometry>
ReceptorRow MeasureReceptor(const Geometry& receptor, const SitePlan& plan,
                            const std::vector<Polygon>& footprints,
                            const std::vector<std::optional<double>>& adoptedOfFootprint,
                            const Polygon& boundary)
{
    ReceptorRow row;
    row.footprintDistances.resize(footprints.size());
    for (std::size_t f = 0; f < footprints.size(); ++f) {
        if (!plan.footprints[f].Ok())
            continue;
        const double d = bg::distance(receptor, footprints[f]);
        row.footprintDistances[f] = d;
        if (!row.nearestFootprint || d < row.nearestDistance) {
            row.nearestFootprint = f;
            row.nearestDistance = d;
        }
        if (adoptedOfFootprint[f] && d <= *adoptedOfFootprint[f])
            row.insideOf.push_back(f);
    }
    if (row.nearestFootprint) {
        row.nearestSource = plan.sourceOfFootprint[*row.nearestFootprint];
        row.nearestAdopted = adoptedOfFootprint[*row.nearestFootprint];
    }
    if (plan.hasBoundary && plan.boundary.Ok())
        row.boundaryDistance = bg::distance(receptor, boundary);
    if (!row.insideOf.empty())
        row.inside = Inside::Yes;
    else
        row.inside = plan.missing.empty() ? Inside::No : Inside::Unknown;
    return row;
}

} // namespace

double ShapeArea(const SiteShape& shape)
{
    double area = 0.0;
    for (const SiteRegion& region : shape) {
        area += ShoelaceArea(region.outer);
        for (const SitePolygon& hole : region.holes)
            area -= ShoelaceArea(hole);
    }
    return area;
}

namespace {

// What the steps of the computation share besides the plan.
struct Work {
    Polygon boundary;
    std::vector<Polygon> footprints;
    std::vector<std::optional<double>> adoptedOfFootprint;
};

// Each footprint checked and tied to its source; the sources without a zone.
void TieFootprints(const Site& site, const ProjectResult& result, SitePlan& plan, Work& work)
{
    QHash<QString, std::size_t> sourceIndex;
    sourceIndex.reserve(static_cast<qsizetype>(result.sources.size()));
    for (std::size_t s = 0; s < result.sources.size(); ++s)
        sourceIndex.insert(result.sources[s].name, s);
    const std::size_t n = site.footprints.size();
    work.footprints.resize(n);
    work.adoptedOfFootprint.resize(n);
    plan.footprints.resize(n);
    plan.sourceOfFootprint.resize(n);
    std::vector<std::optional<std::size_t>> footprintOfSource(result.sources.size());
    for (std::size_t f = 0; f < n; ++f) {
        plan.footprints[f] = CheckPolygon(site.footprints[f].outline, work.footprints[f]);
        const auto it = sourceIndex.constFind(site.footprints[f].source.trimmed());
        if (it == sourceIndex.constEnd() || footprintOfSource[*it]) {
            plan.strayFootprints.push_back(f);
            continue;
        }
        plan.sourceOfFootprint[f] = *it;
        footprintOfSource[*it] = f;
        if (plan.footprints[f].Ok())
            work.adoptedOfFootprint[f] = result.sources[*it].adopted;
    }
    for (std::size_t s = 0; s < result.sources.size(); ++s) {
        const std::optional<std::size_t> f = footprintOfSource[s];
        if (!f)
            plan.missing.push_back({s, ZoneGap::NoFootprint});
        else if (!plan.footprints[*f].Ok())
            plan.missing.push_back({s, ZoneGap::BadFootprint});
        else if (!result.sources[s].adopted)
            plan.missing.push_back({s, ZoneGap::NoDistance});
    }
}

// The zones, their union and what of it lies outside the 厂界.
void BuildZones(SitePlan& plan, const Work& work)
{
    std::vector<MultiPolygon> zones;
    for (std::size_t f = 0; f < work.footprints.size(); ++f) {
        const std::optional<double> distance = work.adoptedOfFootprint[f];
        if (!distance)
            continue;
        MultiPolygon zone = Buffer(work.footprints[f], *distance, kPointsPerCircle);
        plan.zones.push_back({f, *plan.sourceOfFootprint[f], *distance, ToShape(zone)});
        zones.push_back(std::move(zone));
    }
    const MultiPolygon envelope = UnionOf(std::move(zones));
    plan.envelope = ToShape(envelope);
    plan.envelopeArea = bg::area(envelope);
    if (plan.hasBoundary && plan.boundary.Ok()) {
        MultiPolygon outside;
        bg::difference(envelope, work.boundary, outside);
        plan.envelopeOutsideBoundary = bg::area(outside);
    }
}

ReceptorRow ReceptorOf(const Receptor& receptor, const SitePlan& plan, const Work& work)
{
    const SitePolygon& shape = receptor.shape;
    Polygon polygon;
    const ShapeCheck check = CheckReceptor(shape, polygon);
    ReceptorRow row;
    if (check.Ok() && shape.size() == 1) {
        const Point point(shape[0].x, shape[0].y);
        row = MeasureReceptor(point, plan, work.footprints, work.adoptedOfFootprint, work.boundary);
        row.position = shape[0];
    } else if (check.Ok()) {
        row =
            MeasureReceptor(polygon, plan, work.footprints, work.adoptedOfFootprint, work.boundary);
        row.position = CentroidOf(polygon);
    } else {
        row.footprintDistances.resize(work.footprints.size());
    }
    row.shape = check;
    if (check.Ok())
        row.bearing = BearingOf(plan.centre, row.position);
    return row;
}

} // namespace

SitePlan ComputeSitePlan(const Site& site, const ProjectResult& result)
{
    SitePlan plan;
    Work work;
    plan.hasBoundary = !site.boundary.empty();
    if (plan.hasBoundary)
        plan.boundary = CheckPolygon(site.boundary, work.boundary);
    TieFootprints(site, result, plan, work);
    BuildZones(plan, work);
    plan.centre = CentreOf(plan, work.boundary, work.footprints);
    plan.centreFromBoundary = plan.centre && plan.hasBoundary && plan.boundary.Ok();
    plan.receptors.reserve(site.receptors.size());
    for (std::size_t r = 0; r < site.receptors.size(); ++r) {
        plan.receptors.push_back(ReceptorOf(site.receptors[r], plan, work));
        plan.receptors.back().receptor = r;
    }
    return plan;
}

} // namespace hpd
