// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "tests/window/x_bell.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace hpd::test {

struct XBellWatch::Connection {
    Display* display = nullptr;
    int xkbEventBase = 0;
};

XBellWatch::XBellWatch() : connection_(std::make_unique<Connection>())
{
    int opcode = 0;
    int error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    connection_->display =
        XkbOpenDisplay(nullptr, &connection_->xkbEventBase, &error, &major, &minor, &opcode);
    if (!connection_->display)
        return;
    XkbSelectEvents(connection_->display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    // The selection is in force once the server has answered.
    XSync(connection_->display, False);
}

XBellWatch::~XBellWatch()
{
    if (connection_->display)
        XCloseDisplay(connection_->display);
}

bool XBellWatch::Listening() const
{
    return connection_->display != nullptr;
}

int XBellWatch::Rings()
{
    Display* display = connection_->display;
    if (!display)
        return 0;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == connection_->xkbEventBase
            && reinterpret_cast<XkbEvent*>(&event)->any.xkb_type == XkbBellNotify)
            ++rings_;
    }
    return rings_;
}

} // namespace hpd::test
