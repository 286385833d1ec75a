// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include <QApplication>

#include "window/app_info.h"
#include "window/frm_tools_dist.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    hpd::SetUpApplication();

    frmToolsDist window;
    window.show();
    // Closing the one window ends the program; nothing is saved.
    return QApplication::exec();
}
