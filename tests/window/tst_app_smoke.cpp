// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Starts the built program itself, waits for its window to appear on the X server
// and closes it through the window manager, as a user's click on the close button
// would.
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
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
    const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() >= 3 && fields[2] == QString::number(pid))
            return fields[0];
    }
    return {};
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
        const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE,
                                           static_cast<DWORD>(pid));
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
