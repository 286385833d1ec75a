// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

namespace hpd::test {

// Counts the bells the X server rings, through the XKEYBOARD extension's bell
// notifications on a connection of its own: what a user hears, not what the program
// says it did. Kept apart from Qt's headers, which Xlib's macros would break.
class XBellWatch {
public:
    XBellWatch();
    ~XBellWatch();
    XBellWatch(const XBellWatch&) = delete;
    XBellWatch& operator=(const XBellWatch&) = delete;

    // Whether the server has the extension and the watch is listening.
    [[nodiscard]] bool Listening() const;
    // The bells rung since the watch began, counting those that have arrived so far.
    int Rings();

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
    int rings_ = 0;
};

} // namespace hpd::test
