// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The bell watch where there is no Xlib to hear the server with (the Windows build):
// it never listens, and the tests that need it skip themselves there.
#include "tests/window/x_bell.h"

namespace hpd::test {

struct XBellWatch::Connection {};

XBellWatch::XBellWatch() = default;
XBellWatch::~XBellWatch() = default;

bool XBellWatch::Listening() const
{
    return false;
}

int XBellWatch::Rings()
{
    return rings_;
}

} // namespace hpd::test
