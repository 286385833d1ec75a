// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>

#include "app/project_link.h"
#include "window/app_info.h"
#include "window/frm_tools_dist.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    hpd::SetUpApplication();

    frmToolsDist window;
    // The way from the calculator to the project table, a child of the calculator.
    auto* link = new hpd::ProjectLink(window);
    window.show();
    // A project file given on the command line, as the file manager passes the one
    // double-clicked, opens in the table beside the calculator once the calculator is
    // up. A file that cannot be opened is said so, and the calculator goes on alone.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1) {
        const QString path = QFileInfo(arguments.at(1)).absoluteFilePath();
        QTimer::singleShot(0, link, [link, path] { link->OpenFile(path); });
    }
    // Closing the calculator ends the program, after the table has asked about its
    // unsaved changes; nothing else is kept.
    return QApplication::exec();
}
