// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "table/window_placement.h"

#include <algorithm>

namespace hpd {

Placement PlaceBeside(const QRect& room, const QRect& beside, QSize wanted, int narrowest)
{
    // Edges as one past the last pixel, which QRect::right() is not.
    const int roomEnd = room.x() + room.width();
    const int rightStart = std::max(room.x(), beside.x() + beside.width() + kPlacementGap);
    const int leftEnd = std::min(roomEnd, beside.x() - kPlacementGap);
    const int rightWidth = std::max(0, roomEnd - rightStart);
    const int leftWidth = std::max(0, leftEnd - room.x());
    narrowest = std::min(narrowest, room.width());
    const int height = std::min(wanted.height(), room.height());
    const int top =
        std::clamp(beside.y(), room.y(), std::max(room.y(), room.y() + room.height() - height));

    Placement placed;
    if (rightWidth >= wanted.width() || (rightWidth >= leftWidth && rightWidth >= narrowest)) {
        const int width = std::min(wanted.width(), rightWidth);
        placed.frame = QRect(rightStart, top, width, height);
        placed.room = QRect(rightStart, room.y(), rightWidth, room.height());
    } else if (leftWidth >= wanted.width() || leftWidth >= narrowest) {
        const int width = std::min(wanted.width(), leftWidth);
        placed.frame = QRect(leftEnd - width, top, width, height);
        placed.room = QRect(room.x(), room.y(), leftWidth, room.height());
    } else if (beside.width() + kPlacementGap + narrowest <= room.width()) {
        // Neither side has room, but the screen has (a large scale on a small screen, the
        // first window in its middle): the first window goes to the left edge, and this
        // one beside it, so that neither covers the other.
        const QPoint moved(
            room.x(),
            std::clamp(beside.y(), room.y(),
                       std::max(room.y(), room.y() + room.height() - beside.height())));
        const int start = room.x() + beside.width() + kPlacementGap;
        const int width = std::min(wanted.width(), roomEnd - start);
        placed.frame = QRect(start, top, width, height);
        placed.room = QRect(start, room.y(), roomEnd - start, room.height());
        placed.besideMovedTo = moved;
    } else {
        // Neither side has room for the narrowest window: against the edge of the wider
        // side, the narrowest it can be, so that it covers as little as it must.
        const int width = std::min(wanted.width(), narrowest);
        const int x = rightWidth >= leftWidth ? roomEnd - width : room.x();
        placed.frame = QRect(x, top, width, height);
        placed.room = room;
    }
    return placed;
}

} // namespace hpd
