// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Saves a picture of the running window, with its first result and the window
// manager's frame, to the PNG file named on the command line. With --table PROJECT it
// opens that project file in the table, as `hpdcalc PROJECT` does, and saves the
// table's window instead, which widens itself until the rows' columns show whole; with
// --site PROJECT, the table's window showing its site plan tab (总平面图).
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

#include "app/project_link.h"
#include "window/app_info.h"
#include "window/frm_tools_dist.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    hpd::SetUpApplication();
    const QStringList arguments = QCoreApplication::arguments();
    QString project;
    QString file;
    bool site = false;
    bool sized = false;
    if (arguments.size() == 2) {
        file = arguments.at(1);
    } else if (arguments.size() == 4
               && (arguments.at(1) == QLatin1String("--table")
                   || arguments.at(1) == QLatin1String("--site"))) {
        project = arguments.at(2);
        file = arguments.at(3);
        site = arguments.at(1) == QLatin1String("--site");
    } else {
        std::fputs("usage: hpdcalc_screenshot [--table|--site PROJECT.hpdproj] FILE.png\n", stderr);
        return 2;
    }

    frmToolsDist window;
    // The table from the build tree's module, as the program loads its own.
    auto* link = new hpd::ProjectLink(window, QStringLiteral(HPDCALC_TABLE_MODULE));
    window.show();

    int status = 1;
    int polls = 0;
    bool opened = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        const auto* distance = window.findChild<QLineEdit*>(QStringLiteral("Text5"));
        const auto fail = [](const char* why) {
            std::fprintf(stderr, "hpdcalc_screenshot: %s\n", why);
            QApplication::exit(1);
        };
        if (polls > 100)
            return fail("the window showed no result");
        // The table opens once the calculator is up, as at the program's start.
        if (!project.isEmpty() && !opened && !distance->text().isEmpty()) {
            opened = true;
            polls = 0;
            // The window widens itself to the project's columns, as the program's does.
            if (!link->OpenFile(project))
                return fail("the project file did not open");
            if (site) {
                if (auto* tabs =
                        link->OpenedTable()->findChild<QTabWidget*>(QStringLiteral("projectTabs")))
                    tabs->setCurrentIndex(1);
            }
        }
        QWidget* shown = project.isEmpty() ? static_cast<QWidget*>(&window) : link->OpenedTable();
        // Give the window manager time to draw its frame once the result is there.
        if (++polls < 10 || !shown || !shown->isActiveWindow() || distance->text().isEmpty())
            return;
        if (site && !sized) {
            // As an engineer works on the plan: the window made large, over the calculator,
            // once it has been placed beside it.
            sized = true;
            polls = 0;
            shown->setGeometry(40, 40, 1440, 900);
            return;
        }
        const QRect frame = shown->frameGeometry();
        const QPixmap shot =
            shown->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        status = shot.save(file, "PNG") ? 0 : 1;
        QApplication::exit(status);
    });
    poll.start(100);
    QApplication::exec();
    return status;
}
