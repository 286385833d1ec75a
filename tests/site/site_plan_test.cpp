// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The site's geometry against figures worked by hand: the zones' areas, the union's,
// the distances from receptors to footprints, the inside rule at its boundary, the
// bearings, and what a source without a zone does to the others' receptors.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "site/site_plan.h"
#include "tests/site/site_fixtures.h"

namespace hpd {
namespace {

using test::Point;
using test::Rectangle;
using test::Sources;

// The steps of a right-angled corner: ceil(90 / 4) = 23, the join's points on the circle.
constexpr double kCornerSteps = 23.0;

// A square of side s buffered by d: the square, four s × d strips and four corner fans.
// Each fan is 23 triangles of two sides d about an angle (π/2) / 23, so the four make
// 4 × 23 × d² sin(π/46) / 2 = 46 d² sin(π/46) in place of the circle's π d².
double BufferedSquareArea(double s, double d)
{
    return s * s + 4.0 * s * d
        + 2.0 * kCornerSteps * d * d * std::sin(std::numbers::pi / (2.0 * kCornerSteps));
}

TEST(SitePlan, a_square_zone_has_the_area_of_its_strips_and_corner_fans)
{
    const struct {
        double s, d;
    } cases[] = {{100, 50}, {100, 100}, {30, 300}, {1000, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "s " << c.s << ", d " << c.d);
        Site site;
        site.footprints = {{QStringLiteral("车间"), Rectangle(20, -10, c.s, c.s)}};
        const SitePlan plan = ComputeSitePlan(site, Sources({{"车间", c.d}}));
        ASSERT_EQ(plan.zones.size(), 1u);
        const double expected = BufferedSquareArea(c.s, c.d);
        EXPECT_NEAR(ShapeArea(plan.zones[0].zone), expected, expected * 1e-12);
        EXPECT_NEAR(plan.envelopeArea, expected, expected * 1e-12);
        // The shortfall against the true zone, s² + 4sd + πd², is the fans' alone.
        const double shortfall =
            c.s * c.s + 4 * c.s * c.d + std::numbers::pi * c.d * c.d - expected;
        EXPECT_GT(shortfall, 0.0);
        // π - 46 sin(π/46) is π³ / (6 × 46²) = 0.00244 to the first order.
        EXPECT_LT(shortfall, 0.0025 * c.d * c.d);
    }
}

TEST(SitePlan, two_overlapping_zones_join_to_the_area_inclusion_and_exclusion_give)
{
    // Two squares of side 100, the second 100 m east of the first, both buffered by 80.
    // Each zone K is 260 m tall, and every horizontal chord of it is at least 100 m long,
    // so K ∩ (K + 100 east) loses exactly a 100 m slab of each chord: |K ∩ K'| = |K| - 100 ×
    // 260, and |K ∪ K'| = 2|K| - |K ∩ K'| = |K| + 100 × 260.
    const double s = 100.0;
    const double d = 80.0;
    Site site;
    site.footprints = {{QStringLiteral("甲"), Rectangle(0, 0, s, s)},
                       {QStringLiteral("乙"), Rectangle(100, 0, s, s)}};
    const SitePlan plan = ComputeSitePlan(site, Sources({{"甲", d}, {"乙", d}}));
    ASSERT_EQ(plan.zones.size(), 2u);
    const double zone = BufferedSquareArea(s, d);
    const double expected = 2.0 * zone - (zone - 100.0 * (s + 2.0 * d));
    EXPECT_NEAR(plan.envelopeArea, expected, expected * 1e-12);
    EXPECT_NEAR(ShapeArea(plan.envelope), expected, expected * 1e-12);
    ASSERT_EQ(plan.envelope.size(), 1u) << "one joined zone";
    EXPECT_TRUE(plan.envelope[0].holes.empty());
}

// An L of 100 × 100 whose north-east 60 × 60 is cut away: its inner corner at (40, 40).
SitePolygon LShape()
{
    return {{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 100}, {0, 100}};
}

TEST(SitePlan, distances_to_an_L_shaped_footprint_as_worked_by_hand)
{
    const struct {
        const char* name;
        double x, y;
        double distance;
    } cases[] = {
        {"in the notch", 70, 70, 30},       // 30 to either inner edge; the corner is 42.4
        {"off the east arm", 130, 80, 50},  // to the vertex (100, 40): 30, 40, 50
        {"south of the base", 50, -25, 25}, // straight down to the edge y = 0
        {"inside", 20, 20, 0},
        {"on an outer edge", 100, 20, 0},
        {"on an inner edge", 40, 70, 0},
        {"at a vertex", 40, 40, 0},
    };
    Site site;
    site.footprints = {{QStringLiteral("车间"), LShape()}};
    for (const auto& c : cases)
        site.receptors.push_back(Point(c.name, c.x, c.y));
    const SitePlan plan = ComputeSitePlan(site, Sources({{"车间", 50}}));
    ASSERT_EQ(plan.receptors.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const ReceptorRow& row = plan.receptors[i];
        ASSERT_TRUE(row.footprintDistances[0]);
        EXPECT_EQ(*row.footprintDistances[0], cases[i].distance);
        EXPECT_EQ(row.nearestFootprint, 0u);
        EXPECT_EQ(row.nearestDistance, cases[i].distance);
        EXPECT_EQ(row.nearestAdopted, 50.0);
        // Every one is within 50 m, the last at exactly 50 m.
        EXPECT_EQ(row.inside, Inside::Yes);
    }
}

TEST(SitePlan, a_receptor_at_exactly_the_adopted_distance_is_inside_by_the_exact_distance)
{
    // A square [0, 100]², adopted 100 m. (200, 50) is 100 m east of the edge; (160, 180) is
    // 100 m from the corner (100, 100) along a 3-4-5 line (60, 80), a direction at which the
    // zone's polygon, whose corner points lie every 90°/23 from east, cuts its chord inside
    // the circle: the polygon leaves the receptor out, the distance does not.
    Site site;
    site.footprints = {{QStringLiteral("车间"), Rectangle(0, 0, 100, 100)}};
    site.receptors = {Point("东", 200, 50), Point("东北", 160, 180),
                      Point("东，稍远", std::nextafter(200.0, 300.0), 50)};
    const SitePlan plan = ComputeSitePlan(site, Sources({{"车间", 100}}));
    EXPECT_EQ(plan.receptors[0].nearestDistance, 100.0);
    EXPECT_EQ(plan.receptors[0].inside, Inside::Yes);
    EXPECT_EQ(plan.receptors[1].nearestDistance, 100.0);
    EXPECT_EQ(plan.receptors[1].inside, Inside::Yes);
    EXPECT_GT(plan.receptors[2].nearestDistance, 100.0);
    EXPECT_EQ(plan.receptors[2].inside, Inside::No);
}

TEST(SitePlan, a_source_without_a_zone_leaves_the_others_outside_receptors_unjudged)
{
    // 甲 at [0, 100]² with 100 m; the second source lacks a zone, for one reason a case.
    // A receptor 50 m east of 甲 is inside whatever the other; one 500 m off is outside
    // 甲's zone, and only the other's zone could say whether it is outside everything.
    const SitePolygon bowtie{{1000, 0}, {1100, 100}, {1100, 0}, {1000, 100}};
    const struct {
        const char* name;
        bool footprint;
        SitePolygon outline;
        std::optional<double> adopted;
        ZoneGap gap;
    } cases[] = {
        {"no footprint", false, {}, 100.0, ZoneGap::NoFootprint},
        {"no adopted distance", true, Rectangle(1000, 0, 100, 100), std::nullopt,
         ZoneGap::NoDistance},
        {"a footprint whose edges cross", true, bowtie, 100.0, ZoneGap::BadFootprint},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Site site;
        site.footprints = {{QStringLiteral("甲"), Rectangle(0, 0, 100, 100)}};
        if (c.footprint)
            site.footprints.push_back({QStringLiteral("乙"), c.outline});
        site.receptors = {Point("近", 150, 50), Point("远", 50, 600)};
        const SitePlan plan = ComputeSitePlan(site, Sources({{"甲", 100.0}, {"乙", c.adopted}}));
        ASSERT_EQ(plan.missing.size(), 1u);
        EXPECT_EQ(plan.missing[0].source, 1u);
        EXPECT_EQ(plan.missing[0].gap, c.gap);
        EXPECT_EQ(plan.zones.size(), 1u);
        EXPECT_EQ(plan.receptors[0].inside, Inside::Yes);
        EXPECT_EQ(plan.receptors[1].inside, Inside::Unknown);
        EXPECT_EQ(plan.InsideReceptors(), std::vector<std::size_t>{0});
        EXPECT_EQ(plan.UnknownReceptors(), std::vector<std::size_t>{1});
    }
    // With the second zone in place, the far receptor is outside: 否.
    Site site;
    site.footprints = {{QStringLiteral("甲"), Rectangle(0, 0, 100, 100)},
                       {QStringLiteral("乙"), Rectangle(1000, 0, 100, 100)}};
    site.receptors = {Point("远", 50, 600)};
    const SitePlan plan = ComputeSitePlan(site, Sources({{"甲", 100.0}, {"乙", 100.0}}));
    EXPECT_TRUE(plan.missing.empty());
    EXPECT_EQ(plan.receptors[0].inside, Inside::No);
}

TEST(SitePlan, a_village_polygon_is_measured_from_its_nearest_point)
{
    // A village [300, 400] × [0, 100] is 200 m from the square [0, 100]²; its centroid
    // (350, 50) is what the table shows. One reaching into the zone is inside; one
    // overlapping the footprint is at 0.
    Site site;
    site.footprints = {{QStringLiteral("车间"), Rectangle(0, 0, 100, 100)}};
    site.receptors = {
        {QStringLiteral("张庄"), QStringLiteral("居民区"), Rectangle(300, 0, 100, 100)},
        {QStringLiteral("李庄"), QStringLiteral("居民区"), Rectangle(150, -300, 400, 320)},
        {QStringLiteral("王庄"), QStringLiteral("居民区"), Rectangle(90, 90, 50, 50)}};
    const SitePlan plan = ComputeSitePlan(site, Sources({{"车间", 100.0}}));
    EXPECT_EQ(plan.receptors[0].nearestDistance, 200.0);
    EXPECT_EQ(plan.receptors[0].position, (SitePoint{350, 50}));
    EXPECT_EQ(plan.receptors[0].inside, Inside::No);
    EXPECT_EQ(plan.receptors[1].nearestDistance, 50.0);
    EXPECT_EQ(plan.receptors[1].inside, Inside::Yes);
    EXPECT_EQ(plan.receptors[2].nearestDistance, 0.0);
}

TEST(SitePlan, bearings_in_sixteen_points_from_the_plants_centre)
{
    // The 厂界 [0, 200]² centres the plant at (100, 100).
    const struct {
        double x, y;
        std::optional<int> point;
    } cases[] = {
        {100, 500, 0},   // 北
        {500, 500, 2},   // 东北, at 45°
        {500, 100, 4},   // 东
        {100, -300, 8},  // 南
        {-300, 100, 12}, // 西
        {-300, 500, 14}, // 西北, at 315°
        // tan 20° = 0.364 (北东北, 11.25° to 33.75°); tan 10° = 0.176 (北, within 11.25°).
        {100 + 364, 1100, 1},
        {100 + 176, 1100, 0},
        {100 - 176, 1100, 0},     // 350°: 北 still
        {100, 100, std::nullopt}, // at the centre: no bearing
    };
    Site site;
    site.boundary = Rectangle(0, 0, 200, 200);
    site.footprints = {{QStringLiteral("车间"), Rectangle(10, 10, 20, 20)}};
    for (const auto& c : cases)
        site.receptors.push_back(Point("点", c.x, c.y));
    const SitePlan plan = ComputeSitePlan(site, Sources({{"车间", 50.0}}));
    ASSERT_TRUE(plan.centre);
    EXPECT_EQ(*plan.centre, (SitePoint{100, 100}));
    EXPECT_TRUE(plan.centreFromBoundary);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plan.receptors[i].bearing, cases[i].point);
    }

    // Without a 厂界, the footprints' centroids weighted by their areas: 100² at x 50 and
    // 200² at x 300 give (50 × 1 + 300 × 4) / 5 = 250, and y (50 × 1 + 90 × 4) / 5 = 82.
    site.boundary.clear();
    site.footprints = {{QStringLiteral("甲"), Rectangle(0, 0, 100, 100)},
                       {QStringLiteral("乙"), Rectangle(200, -10, 200, 200)}};
    site.receptors = {Point("北", 250, 1000)};
    const SitePlan fromFootprints = ComputeSitePlan(site, Sources({{"甲", 50.0}, {"乙", 50.0}}));
    ASSERT_TRUE(fromFootprints.centre);
    EXPECT_NEAR(fromFootprints.centre->x, 250.0, 1e-9);
    EXPECT_NEAR(fromFootprints.centre->y, 82.0, 1e-9);
    EXPECT_FALSE(fromFootprints.centreFromBoundary);
    EXPECT_EQ(fromFootprints.receptors[0].bearing, 0);
    EXPECT_FALSE(fromFootprints.receptors[0].boundaryDistance);
}

TEST(SitePlan, the_envelope_outside_the_plant_boundary_and_the_distance_to_it)
{
    // The footprint is the whole 厂界 [0, 100]², buffered by 50: all of the zone but the
    // square lies outside, 4 × 100 × 50 + 46 × 50² sin(π/46).
    Site site;
    site.boundary = Rectangle(0, 0, 100, 100);
    site.footprints = {{QStringLiteral("车间"), Rectangle(0, 0, 100, 100)}};
    site.receptors = {Point("外", 100, 130), Point("界上", 0, 50), Point("界内", 50, 50)};
    const SitePlan plan = ComputeSitePlan(site, Sources({{"车间", 50.0}}));
    ASSERT_TRUE(plan.envelopeOutsideBoundary);
    const double outside = BufferedSquareArea(100, 50) - 100.0 * 100.0;
    EXPECT_NEAR(*plan.envelopeOutsideBoundary, outside, outside * 1e-12);
    EXPECT_EQ(plan.receptors[0].boundaryDistance, 30.0);
    EXPECT_EQ(plan.receptors[1].boundaryDistance, 0.0);
    EXPECT_EQ(plan.receptors[2].boundaryDistance, 0.0);

    // A footprint well inside leaves nothing outside: [25, 75]² by 25 fits [0, 100]².
    site.footprints[0].outline = Rectangle(25, 25, 50, 50);
    const SitePlan inner = ComputeSitePlan(site, Sources({{"车间", 25.0}}));
    ASSERT_TRUE(inner.envelopeOutsideBoundary);
    EXPECT_NEAR(*inner.envelopeOutsideBoundary, 0.0, 1e-9);
}

TEST(SitePlan, bad_shapes_are_flagged_and_give_no_figures)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        SitePolygon outline;
        ShapeFault fault;
        std::optional<std::size_t> vertex;
    } cases[] = {
        {"two vertices", {{0, 0}, {10, 0}}, ShapeFault::TooFewVertices, std::nullopt},
        {"on a line", {{0, 0}, {10, 0}, {20, 0}}, ShapeFault::NoArea, std::nullopt},
        {"lobes that cancel",
         {{0, 0}, {10, 10}, {10, 0}, {0, 10}},
         ShapeFault::NoArea,
         std::nullopt},
        {"a vertex not finite", {{0, 0}, {10, 0}, {inf, 10}}, ShapeFault::NotFinite, 2},
        // y = x and y = 20 - 2x cross at x = 20/3; the shoelace sum is 100, not 0.
        {"edges crossing",
         {{0, 0}, {10, 10}, {10, 0}, {0, 20}},
         ShapeFault::SelfIntersection,
         std::nullopt},
        {"good", Rectangle(0, 0, 10, 10), ShapeFault::None, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Site site;
        site.footprints = {{QStringLiteral("车间"), c.outline}};
        site.receptors = {{QStringLiteral("村"), QStringLiteral("居民区"), c.outline}};
        const SitePlan plan = ComputeSitePlan(site, Sources({{"车间", 50.0}}));
        EXPECT_EQ(plan.footprints[0].fault, c.fault);
        EXPECT_EQ(plan.footprints[0].vertex, c.vertex);
        EXPECT_EQ(plan.receptors[0].shape.fault, c.fault);
        EXPECT_EQ(plan.zones.size(), c.fault == ShapeFault::None ? 1u : 0u);
        if (c.fault != ShapeFault::None) {
            EXPECT_EQ(plan.receptors[0].inside, Inside::Unknown);
            EXPECT_FALSE(plan.receptors[0].footprintDistances[0]);
        }
    }
    // A footprint whose name no row holds is stray: no zone, and it keeps nothing from
    // being judged.
    Site site;
    site.footprints = {{QStringLiteral("车间"), Rectangle(0, 0, 10, 10)},
                       {QStringLiteral("旧名"), Rectangle(50, 0, 10, 10)}};
    site.receptors = {Point("远", 1000, 1000)};
    const SitePlan plan = ComputeSitePlan(site, Sources({{"车间", 50.0}}));
    EXPECT_EQ(plan.strayFootprints, std::vector<std::size_t>{1});
    EXPECT_EQ(plan.zones.size(), 1u);
    EXPECT_EQ(plan.receptors[0].inside, Inside::No);
}

} // namespace
} // namespace hpd
