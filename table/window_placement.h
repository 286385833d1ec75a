// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// Where a second window opens beside a first one, as plain geometry over rectangles in
// the screen's device-independent pixels: the table beside the calculator, never over
// it where the screen has room, and never past the screen's available area.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace hpd {

// The gap left between the two windows' frames.
inline constexpr int kPlacementGap = 8;

struct Placement {
    // The frame of the window placed (title bar and borders included).
    QRect frame;
    // Where the window may grow to later (its columns widening) without covering the
    // first window: the side of the screen it was put on, or the whole available area
    // when neither side had room.
    QRect room;
    // Where the first window moves to make room, when neither of its sides had any but the
    // screen holds both side by side: its frame's new top left, against the left edge.
    std::optional<QPoint> besideMovedTo;
};

// The frame of a window that wants a frame of wanted size, beside the frame beside:
// on its right where that side of room has the width, else on its left; else on the
// wider side, narrowed to it while that leaves at least narrowest; else, where the room
// holds beside and the narrowest window side by side, beside moves to the room's left
// edge and the window goes on its right; else against the wider side's screen edge, as
// narrow as narrowest, covering as little as it must. Its top is
// beside's, moved down or up to keep the whole frame, and so its title bar, inside
// room; it is never higher or wider than room.
[[nodiscard]] Placement PlaceBeside(const QRect& room, const QRect& beside, QSize wanted,
                                    int narrowest);

} // namespace hpd
