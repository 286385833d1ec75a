// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The site floor: the geometry of the site plan (project/site.h) against the adopted
// distances (project/project.h), above the project floor and below the report's. It gives
// every source's zone, the envelope of the zones, each receptor's distances, bearing and
// whether it lies inside a zone, and the facts the conclusion is written from. The words
// for them are the report floor's (report/terms.h); this floor produces none.
//
// The zones and the envelope are drawn with Boost.Geometry's buffer and union; the
// header shows only plain values, so that the floors above need no geometry library.
//
// Whether a receptor is inside is decided by the exact distance from it to a footprint
// against that source's adopted distance, never by the polygon that approximates the
// zone: a receptor exactly at the adopted distance is inside.

#include <cstddef>
#include <optional>
#include <vector>

#include "project/project.h"
#include "project/site.h"

namespace hpd {

// A zone's round corners: points per full circle. A corner whose outline turns by an
// angle a is divided into ceil(kPointsPerCircle * a / 2π) equal steps, the points on the
// circle of the adopted distance (so a right angle into 23 steps of 90°/23); the polygon
// lies inside the true zone, short of it by at most d (1 - cos(π / kPointsPerCircle)),
// 0.06 % of d.
inline constexpr std::size_t kPointsPerCircle = 90;

// A polygon with holes, and a set of them (a zone, the envelope).
struct SiteRegion {
    SitePolygon outer;
    std::vector<SitePolygon> holes;
};
using SiteShape = std::vector<SiteRegion>;

// Why a polygon of the site is not one the geometry takes.
enum class ShapeFault {
    None,
    Empty,            // no vertex (a 厂界 not given is not a fault: see SitePlan)
    TooFewVertices,   // a polygon needs three, a receptor one or three
    NotFinite,        // a coordinate is no finite number (vertex set)
    NoArea,           // its vertices lie on a line, or it encloses nothing
    SelfIntersection, // two of its edges cross or touch
    Spike,            // it folds back on itself along an edge
    Invalid,          // any other fault of its outline
};

struct ShapeCheck {
    ShapeFault fault = ShapeFault::None;
    std::optional<std::size_t> vertex; // 0-based, when one vertex is to blame
    [[nodiscard]] bool Ok() const noexcept { return fault == ShapeFault::None; }
};

// Why a source of the table has no zone.
enum class ZoneGap {
    NoFootprint,  // no footprint is tied to its name
    BadFootprint, // its footprint is no polygon the geometry takes
    NoDistance,   // it has no adopted distance (SourceResult::block says why)
};

struct MissingZone {
    std::size_t source = 0; // index into ProjectResult::sources
    ZoneGap gap = ZoneGap::NoFootprint;
};

struct SourceZone {
    std::size_t footprint = 0; // index into Site::footprints
    std::size_t source = 0;    // index into ProjectResult::sources
    double distance = 0.0;     // the adopted distance [m]
    SiteShape zone;            // the footprint buffered by it
};

enum class Inside {
    Yes,     // within some source's adopted distance of its footprint (是)
    No,      // outside every zone, and every source has one (否)
    Unknown, // outside every zone there is, but a source has none (未能判定)
};

// One row of the receptor table (环境敏感目标).
struct ReceptorRow {
    std::size_t receptor = 0; // index into Site::receptors
    ShapeCheck shape;         // a receptor whose shape is bad has no figures: Unknown
    SitePoint position;       // the point, or the polygon's centroid (东 x, 北 y)
    // The bearing from the plant's centre, 0 = 北 and on clockwise in 16 points of 22.5°
    // (1 = 北东北, 4 = 东, ...), each point covering ±11.25° about its direction, a
    // direction exactly between two taking the later; none without a centre or at it.
    std::optional<int> bearing;
    // Per footprint of the site, the distance from the receptor (its nearest point) to it,
    // 0 inside it; none for a footprint whose shape is bad.
    std::vector<std::optional<double>> footprintDistances;
    // The nearest good footprint, its distance and its source's adopted distance.
    std::optional<std::size_t> nearestFootprint;
    double nearestDistance = 0.0;
    std::optional<std::size_t> nearestSource; // index into ProjectResult::sources
    std::optional<double> nearestAdopted;
    // The footprints whose zone holds the receptor, in footprint order.
    std::vector<std::size_t> insideOf;
    std::optional<double> boundaryDistance; // to the 厂界, 0 within it; none without one
    Inside inside = Inside::Unknown;
};

// The whole site computed.
struct SitePlan {
    ShapeCheck boundary; // fault None with no 厂界 given: see hasBoundary
    bool hasBoundary = false;
    std::vector<ShapeCheck> footprints; // per Site::footprints
    // Per footprint, the source of the table it is tied to; none for a footprint whose
    // name no row holds (it then has no zone, and is listed in strayFootprints).
    std::vector<std::optional<std::size_t>> sourceOfFootprint;
    std::vector<std::size_t> strayFootprints;

    std::vector<SourceZone> zones;    // in footprint order
    std::vector<MissingZone> missing; // the sources without a zone, in source order
    SiteShape envelope;               // the union of the zones
    double envelopeArea = 0.0;        // [m²]
    // The envelope's area outside the 厂界 [m²], when there is a good one.
    std::optional<double> envelopeOutsideBoundary;

    // The plant's centre, for the bearings: the 厂界's centroid, or with no good 厂界 the
    // footprints' (their centroids weighted by their areas); none without either.
    std::optional<SitePoint> centre;
    bool centreFromBoundary = false;

    std::vector<ReceptorRow> receptors; // per Site::receptors

    // The conclusion's facts.
    [[nodiscard]] std::vector<std::size_t> InsideReceptors() const;  // Yes, by receptor
    [[nodiscard]] std::vector<std::size_t> UnknownReceptors() const; // Unknown, by receptor
};

// Computes the site plan of site against the sources of result (their names and adopted
// distances; result.sources is all this reads).
[[nodiscard]] SitePlan ComputeSitePlan(const Site& site, const ProjectResult& result);

// The area a shape encloses [m²]: its outer rings' less its holes'.
[[nodiscard]] double ShapeArea(const SiteShape& shape);

} // namespace hpd
