// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Starts the built program itself, waits for its window to appear on the X server
// and closes it through the window manager, as a user's click on the close button
// would.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// The X id of a top-level window of process pid, from the window manager's list.
QString WindowOf(qint64 pid)
{
    QProcess list;
    list.start(QStringLiteral("wmctrl"), {QStringLiteral("-l"), QStringLiteral("-p")});
    if (!list.waitForFinished(5000))
        return {};
    const QStringList lines =
        QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() >= 3 && fields[2] == QString::number(pid))
            return fields[0];
    }
    return {};
}

// The titles of the top-level windows of process pid, by their X ids.
QMap<QString, QString> TitlesOf(qint64 pid)
{
    QMap<QString, QString> titles;
    QProcess list;
    list.start(QStringLiteral("wmctrl"), {QStringLiteral("-l"), QStringLiteral("-p")});
    if (!list.waitForFinished(5000))
        return titles;
    const QStringList lines =
        QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() >= 5 && fields[2] == QString::number(pid))
            titles.insert(fields[0], fields.mid(4).join(QLatin1Char(' ')));
    }
    return titles;
}

bool CloseWindow(const QString& id)
{
    return QProcess::execute(QStringLiteral("wmctrl"),
                             {QStringLiteral("-i"), QStringLiteral("-c"), id})
        == 0;
}

} // namespace

class AppSmokeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void program_opens_its_window_and_ends_when_it_is_closed()
    {
        if (QSysInfo::kernelType() == QLatin1String("winnt")) {
            ClosedLikeAWindowsWindow();
            return;
        }
        if (QStandardPaths::findExecutable(QStringLiteral("wmctrl")).isEmpty())
            QFAIL("wmctrl is missing: scripts/deps test installs it");

        QProcess app;
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(QStringLiteral(HPDCALC_EXECUTABLE), QStringList{});
        QVERIFY(app.waitForStarted(5000));

        QString window;
        QTRY_VERIFY_WITH_TIMEOUT(!(window = WindowOf(app.processId())).isEmpty(), 15000);
        QCOMPARE(app.state(), QProcess::Running);

        QCOMPARE(QProcess::execute(QStringLiteral("wmctrl"),
                                   {QStringLiteral("-i"), QStringLiteral("-c"), window}),
                 0);
        QVERIFY(app.waitForFinished(15000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }

    // A project file on the command line opens the table beside the calculator; one
    // that cannot be read gives a message, and the calculator starts all the same.
    void a_project_file_on_the_command_line_opens_the_table_data()
    {
        if (QSysInfo::kernelType() == QLatin1String("winnt"))
            QSKIP("the windows of a Windows program are not on an X server's list");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("a project") << QByteArray(
            R"({"format": "hpdcalc-project", "version": 1, "raiseRule": true,
                "info": {"name": "命令行项目", "client": "", "assessor": "", "calculated": "",
                         "checked": "", "approved": "", "date": ""},
                "rows": [{"source": "车间", "gas": "氨", "area": "1000", "wind": "3",
                          "limit": "0.2", "stack": "有", "share": "大于", "index": "",
                          "emission": "1.5"}]})");
        QFile example(QStringLiteral(HPDCALC_EXAMPLE_PROJECT));
        QVERIFY(example.open(QIODevice::ReadOnly));
        QTest::newRow("the example") << example.readAll();
        QTest::newRow("a broken file") << QByteArray(R"({"format": "hpdcalc-project", "rows": [)");
    }

    void a_project_file_on_the_command_line_opens_the_table()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("项目.hpdproj"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // A project's table is titled with its name; a file that is none gives the
        // table's message alone.
        const QJsonDocument json = QJsonDocument::fromJson(content);
        const bool good = json.isObject();

        QProcess app;
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(QStringLiteral(HPDCALC_EXECUTABLE), {path});
        QVERIFY(app.waitForStarted(5000));
        const QString second = good
            ? json[QStringLiteral("info")][QStringLiteral("name")].toString()
                + QStringLiteral(" - 项目汇总表")
            : QStringLiteral("项目汇总表");
        QMap<QString, QString> titles;
        QTRY_VERIFY_WITH_TIMEOUT((titles = TitlesOf(app.processId())).size() == 2, 15000);
        const QString calculator = titles.key(QStringLiteral("卫生防护距离"));
        QVERIFY2(!calculator.isEmpty(),
                 qPrintable(QStringList(titles.values()).join(QLatin1Char(','))));
        QVERIFY2(!titles.key(second).isEmpty(),
                 qPrintable(QStringList(titles.values()).join(QLatin1Char(','))));
        if (!good) {
            // The message closed, the calculator stays alone.
            QVERIFY(CloseWindow(titles.key(second)));
            QTRY_COMPARE_WITH_TIMEOUT(TitlesOf(app.processId()).size(), 1, 15000);
            QTest::qWait(500);
            QCOMPARE(TitlesOf(app.processId()).size(), 1);
        }
        // Nothing edited: closing the calculator ends the program without a question.
        QVERIFY(CloseWindow(calculator));
        QVERIFY(app.waitForFinished(15000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }

    // The calculator starts without the table and the libraries only the table and its
    // writers use; a project file given opens the table, which brings them. (Qt
    // PrintSupport for the table's print, libxlsxwriter with its minizip and libcrypto
    // for the workbook, libcsv for the import.)
    void the_tables_libraries_come_only_with_the_table_data()
    {
        QTest::addColumn<bool>("withProject");
        QTest::newRow("the calculator alone") << false;
        QTest::newRow("a project file given") << true;
    }

    void the_tables_libraries_come_only_with_the_table()
    {
        QFETCH(bool, withProject);
        if (QSysInfo::kernelType() == QLatin1String("winnt"))
            QSKIP("the windows of a Windows program are not on an X server's list");
        if (!QFile::exists(QStringLiteral("/proc/self/maps")))
            QSKIP("no /proc here to read what a process has mapped");
        QProcess app;
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(QStringLiteral(HPDCALC_EXECUTABLE),
                  withProject ? QStringList{QStringLiteral(HPDCALC_EXAMPLE_PROJECT)}
                              : QStringList{});
        QVERIFY(app.waitForStarted(5000));
        const qsizetype windows = withProject ? 2 : 1;
        QTRY_VERIFY_WITH_TIMEOUT(TitlesOf(app.processId()).size() == windows, 15000);

        QFile maps(QStringLiteral("/proc/%1/maps").arg(app.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QString mapped = QString::fromUtf8(maps.readAll());
        for (const char* library :
             {"/hpdcalc-table.so", "/libQt6PrintSupport.so", "/libxlsxwriter.so", "/libminizip.so",
              "/libcrypto.so", "/libcsv.so"})
            QVERIFY2(mapped.contains(QLatin1String(library)) == withProject, library);

        for (const QString& window : TitlesOf(app.processId()).keys())
            QVERIFY(CloseWindow(window));
        QVERIFY(app.waitForFinished(15000));
        QCOMPARE(app.exitCode(), 0);
    }

private:
    // A Windows program has no X window manager to ask for the program's window. There
    // QProcess::terminate() posts WM_CLOSE to the program's top-level windows, the
    // message the close button sends, and only an open window ends the program on it:
    // the normal exit shows that the window was there and closed as a user closes it.
    static void ClosedLikeAWindowsWindow()
    {
        QProcess app;
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(QStringLiteral(HPDCALC_EXECUTABLE), QStringList{});
        QVERIFY(app.waitForStarted(5000));
        QVERIFY2(WaitUntilIdle(app.processId()), "the program never waited for input");
        app.terminate();
        QVERIFY(app.waitForFinished(15000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }

    // A WM_CLOSE that comes before the window exists is lost, so wait until the program
    // has shown its window and waits for input; Windows alone can tell.
    static bool WaitUntilIdle([[maybe_unused]] qint64 pid)
    {
#ifdef Q_OS_WIN
        const HANDLE process =
            OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, static_cast<DWORD>(pid));
        const bool idle = process != nullptr && WaitForInputIdle(process, 15000) == 0;
        if (process != nullptr)
            CloseHandle(process);
        return idle;
#else
        return false;
#endif
    }
};

QTEST_GUILESS_MAIN(AppSmokeTest)
#include "tst_app_smoke.moc"
