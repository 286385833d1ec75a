// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Opens the window, waits for its first result and writes the calculation sheet of
// that start-up case: the PDF to the file named on the command line, the plain text
// to standard output. With --project PROJECT it writes instead the PDF that the project
// table exports for that project file, as its 导出 PDF offers first: the summary and
// the rows, without each row's sheet.
#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTimer>

#include <cstdio>

#include "project/project.h"
#include "project/project_file.h"
#include "report/calc_sheet.h"
#include "report/project_pdf.h"
#include "report/project_report.h"
#include "window/app_info.h"
#include "window/frm_tools_dist.h"
#include "window/sheet_actions.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    hpd::SetUpApplication();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--project")) {
        hpd::ProjectReading reading = hpd::ReadProjectFile(arguments.at(2));
        if (!reading.document) {
            std::fprintf(stderr, "hpdcalc_sample_sheet: %s\n", qPrintable(reading.error));
            return 1;
        }
        const hpd::Project project(std::move(*reading.document));
        const auto error = hpd::WriteProjectPdf(
            hpd::ProjectReport(project.Document(), project.Result()), false, arguments.at(3));
        if (error)
            std::fprintf(stderr, "hpdcalc_sample_sheet: %s\n", qPrintable(*error));
        return error ? 1 : 0;
    }
    if (arguments.size() != 2) {
        std::fputs("usage: hpdcalc_sample_sheet FILE.pdf\n"
                   "       hpdcalc_sample_sheet --project PROJECT.hpdproj FILE.pdf\n",
                   stderr);
        return 2;
    }
    const QString file = arguments.at(1);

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
        const hpd::CalcSheet sheet(
            *record,
            {text("Text1_0"), text("Text1_1"), text("Text1_2"), text("Text4"), text("Text5")});
        const hpd::WriteError error = hpd::WriteSheetPdf(sheet, file);
        status = error ? 1 : 0;
        if (error)
            std::fprintf(stderr, "hpdcalc_sample_sheet: %s\n", qPrintable(*error));
        std::fputs(sheet.PlainText().toUtf8().constData(), stdout);
        QApplication::exit(status);
    });
    poll.start(100);
    QApplication::exec();
    return status;
}
