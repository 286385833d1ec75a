// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Saves a picture of the running window, with its first result and the window
// manager's frame, to the PNG file named on the command line.
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include <cstdio>

#include "window/app_info.h"
#include "window/frm_tools_dist.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    hpd::SetUpApplication();
    if (argc != 2) {
        std::fputs("usage: hpdcalc_screenshot FILE.png\n", stderr);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);

    frmToolsDist window;
    window.show();

    int status = 1;
    int polls = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        const auto* distance = window.findChild<QLineEdit*>(QStringLiteral("Text5"));
        // Give the window manager time to draw its frame once the result is there.
        if (++polls < 10 || !window.isActiveWindow() || distance->text().isEmpty()) {
            if (polls > 100) {
                std::fputs("hpdcalc_screenshot: the window showed no result\n", stderr);
                QApplication::exit(1);
            }
            return;
        }
        const QRect frame = window.frameGeometry();
        const QPixmap shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(),
                                                         frame.height());
        status = shot.save(file, "PNG") ? 0 : 1;
        QApplication::exit(status);
    });
    poll.start(100);
    QApplication::exec();
    return status;
}
