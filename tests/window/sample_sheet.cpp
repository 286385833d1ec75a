// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Opens the window, waits for its first result and writes the calculation sheet of
// that start-up case: the PDF to the file named on the command line, the plain text
// to standard output.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

#include "window/app_info.h"
#include "report/calc_sheet.h"
#include "window/frm_tools_dist.h"
#include "window/sheet_actions.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    hpd::SetUpApplication();
    if (argc != 2) {
        std::fputs("usage: hpdcalc_sample_sheet FILE.pdf\n", stderr);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);

    frmToolsDist window;
    window.show();

    int status = 1;
    int polls = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        const auto& record = window.sheet().Latest();
        if (!record) {
            if (++polls > 100) {
                std::fputs("hpdcalc_sample_sheet: the window made no calculation\n", stderr);
                QApplication::exit(1);
            }
            return;
        }
        const auto text = [&](const char* name) {
            return window.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
        };
        const hpd::CalcSheet sheet(*record, {text("Text1_0"), text("Text1_1"), text("Text1_2"),
                                             text("Text4"), text("Text5")});
        QString error;
        status = hpd::WriteSheetPdf(sheet, file, &error) ? 0 : 1;
        if (status != 0)
            std::fprintf(stderr, "hpdcalc_sample_sheet: %s\n", qPrintable(error));
        std::fputs(sheet.PlainText().toUtf8().constData(), stdout);
        QApplication::exit(status);
    });
    poll.start(100);
    QApplication::exec();
    return status;
}
