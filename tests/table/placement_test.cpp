// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Where the table opens beside the calculator, as geometry alone: screens of 1920 × 1080
// at 1× and at 2× (960 × 540 device-independent pixels), a second screen to the right
// of the first, and calculators in the middle, at either edge and low on the screen.
// Each expected frame is worked out in its case's comment.
#include <optional>

#include <gtest/gtest.h>

#include <QRect>
#include <QSize>

#include <ostream>

#include "table/window_placement.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect& r, std::ostream* out)
{
    *out << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}
QT_END_NAMESPACE

namespace hpd {
namespace {

struct PlacementCase {
    const char* name;
    QRect room;     // the screen's available geometry
    QRect beside;   // the calculator's frame
    QSize wanted;   // the table's frame as it would like to be
    QRect expected; // the table's frame
    // Where the calculator moves to make room, if it must.
    std::optional<QPoint> moved = std::nullopt;
};

constexpr int kNarrowest = 400;

// A 1920 × 1080 screen less a 40-pixel task bar; the calculator's frame 500 × 430.
const QRect kFullHd(0, 0, 1920, 1040);
const QSize kTable(960, 540);

const PlacementCase kCases[] = {
    // Right of the calculator at 100: 100 + 500 + 8 = 608, and 1920 - 608 = 1312 wide.
    {"room on the right", kFullHd, {100, 100, 500, 430}, kTable, {608, 100, 960, 540}},
    // Centred at 710: both sides 1920 - (1210 + 8) = 710 - 8 = 702, narrower than 960;
    // the right one is taken, narrowed to 702.
    {"centred, narrowed on the right",
     kFullHd,
     {710, 305, 500, 430},
     kTable,
     {1218, 305, 702, 540}},
    // At 1300 the right side has 1920 - 1808 = 112; the left 1292 holds 960, ending at
    // 1292: 1292 - 960 = 332.
    {"against the right edge, on the left",
     kFullHd,
     {1300, 200, 500, 430},
     kTable,
     {332, 200, 960, 540}},
    // Wanting 1400, the left side's 1292 is the wider one: narrowed to it, from 0.
    {"wider than either side, the wider",
     kFullHd,
     {1300, 200, 500, 430},
     {1400, 540},
     {0, 200, 1292, 540}},
    // Low on the screen: the top comes up to 1040 - 540 = 500, the bottom on the task bar's
    // edge.
    {"low on the screen", kFullHd, {100, 800, 500, 240}, kTable, {608, 500, 960, 540}},
    // Title bar above the screen's top: brought down to 0.
    {"above the screen", kFullHd, {100, -50, 500, 430}, kTable, {608, 0, 960, 540}},
    // Taller than the room: the room's height, from its top.
    {"taller than the screen", kFullHd, {100, 100, 500, 430}, {960, 2000}, {608, 0, 960, 1040}},
    // A second screen right of the first, its task bar on top: the room starts at 1920, 30.
    // 2000 + 500 + 8 = 2508, and 3200 - 2508 = 692 wide.
    {"a second screen", {1920, 30, 1280, 994}, {2000, 50, 500, 430}, kTable, {2508, 50, 692, 540}},
    // At 2×: 960 × 520 left by the task bar. The calculator's 500 × 430 centred at 230
    // leaves 960 - 738 = 222 and 222, both narrower than 400, but 500 + 8 + 400 fits in
    // 960: the calculator moves to the left edge (0, 45), and the table takes the
    // 960 - 508 = 452 on its right; its height the room's 520.
    {"1920 x 1080 at 2x, no room beside",
     {0, 0, 960, 520},
     {230, 45, 500, 430},
     kTable,
     {508, 0, 452, 520},
     QPoint(0, 45)},
    // At 2× on 1280 × 1024 (640 × 492 left): 500 + 8 + 400 does not fit, so the table
    // goes against the wider side's edge at its narrowest, covering what it must.
    {"1280 x 1024 at 2x, no room at all",
     {0, 0, 640, 492},
     {70, 30, 500, 430},
     kTable,
     {240, 0, 400, 492}},
    // At 2× with the calculator at the left edge: 960 - 508 = 452 on its right.
    {"1920 x 1080 at 2x, calculator at the left",
     {0, 0, 960, 520},
     {0, 0, 500, 430},
     kTable,
     {508, 0, 452, 520}},
};

TEST(Placement, BesideTheCalculatorInsideTheScreen)
{
    for (const PlacementCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const Placement placed = PlaceBeside(c.room, c.beside, c.wanted, kNarrowest);
        EXPECT_EQ(placed.frame, c.expected);
        EXPECT_EQ(placed.besideMovedTo, c.moved);
        if (placed.besideMovedTo) {
            const QRect moved(*placed.besideMovedTo, c.beside.size());
            EXPECT_TRUE(c.room.contains(moved));
            EXPECT_FALSE(placed.frame.intersects(moved));
            EXPECT_FALSE(placed.room.intersects(moved));
        }
        EXPECT_TRUE(c.room.contains(placed.frame));
        EXPECT_TRUE(placed.room.contains(placed.frame));
        EXPECT_TRUE(c.room.contains(placed.room));
        // Wherever a side had the narrowest table's width, neither the table nor the
        // room it may widen into covers the calculator.
        const bool sideHadRoom = c.beside.x() - kPlacementGap - c.room.x() >= kNarrowest
            || c.room.x() + c.room.width() - (c.beside.x() + c.beside.width() + kPlacementGap)
                >= kNarrowest;
        if (sideHadRoom) {
            EXPECT_FALSE(placed.frame.intersects(c.beside));
            EXPECT_FALSE(placed.room.intersects(c.beside));
        }
    }
}

} // namespace
} // namespace hpd
