// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// On Windows the window is drawn in the style of the Windows it was laid out on: Qt's
// windowsvista style (its plugin ships with the program), in which a frame's title sits
// on the frame's top line, breaking it. Linux desktops bring styles of their own, which
// put the title above the frame; nothing is checked there.
#include <QApplication>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QSysInfo>
#include <QTest>

#include "window/app_info.h"
#include "window/frm_tools_dist.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

class WindowsLookTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        if (QSysInfo::kernelType() != QLatin1String("winnt"))
            QSKIP("the Windows style is checked on Windows only");
    }

    void the_style_is_windows_vista()
    {
        QCOMPARE(QApplication::style()->name(), QStringLiteral("windowsvista"));
    }

    // A fixed-size dialog's title bar: a caption with the system menu and the close
    // button, no minimize or maximize button, and a thin border that cannot be dragged.
    void title_bar_is_a_fixed_dialogs()
    {
#ifdef Q_OS_WIN
        frmToolsDist window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto style = static_cast<DWORD>(
            GetWindowLongPtrW(reinterpret_cast<HWND>(window.winId()), GWL_STYLE));
        QVERIFY((style & WS_CAPTION) == WS_CAPTION);
        QVERIFY(style & WS_SYSMENU);
        QVERIFY(!(style & WS_MAXIMIZEBOX));
        QVERIFY(!(style & WS_MINIMIZEBOX));
        QVERIFY(!(style & WS_THICKFRAME));
#else
        QSKIP("a Windows window's style");
#endif
    }

    void every_frame_title_sits_on_the_frame_line()
    {
        frmToolsDist window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QList<QGroupBox*> frames = window.findChildren<QGroupBox*>();
        QVERIFY(!frames.isEmpty());
        for (const QGroupBox* frame : frames) {
            if (frame->title().isEmpty())
                continue;
            QStyleOptionGroupBox option;
            option.initFrom(frame);
            option.text = frame->title();
            option.textAlignment = frame->alignment();
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            option.lineWidth = 1;
            const QStyle* style = frame->style();
            const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option,
                                                      QStyle::SC_GroupBoxLabel, frame);
            const QRect line = style->subControlRect(QStyle::CC_GroupBox, &option,
                                                     QStyle::SC_GroupBoxFrame, frame);
            QVERIFY2(label.top() < line.top() && line.top() < label.bottom(),
                     qPrintable(frame->objectName()));
        }
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    hpd::SetUpApplication();
    WindowsLookTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windows_look.moc"
