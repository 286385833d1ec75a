// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// Input as a user gives it. xdotool sends pointer and key events through the X
// server's XTEST extension, so they reach the window the way a user's do: one at a
// time, a press and its release as separate events, with the event loop running
// between them and the server's own pointer grab in force.

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include "tests/window/window_test_support.h"

namespace hpd::test {

// xdotool is a Linux program that talks to the X server. The Windows build of the tests
// runs under Wine, which cannot start it, and its windows take their input from Wine's
// own driver; so there the tests that need real server input are skipped.
inline bool CanSendServerInput()
{
    return !OnWindowsPlatform();
}
inline constexpr char kNoServerInput[] =
    "xdotool, a Linux program, cannot be started from the Windows build under Wine";

// Runs xdotool with the event loop going, so that the window takes each event as the
// server delivers it.
inline bool Xdotool(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForStarted(5000))
        return false;
    if (!QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 10000))
        return false;
    if (xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0) {
        qWarning("xdotool %s: %s", qPrintable(arguments.join(QLatin1Char(' '))),
                 xdotool.readAllStandardError().constData());
        return false;
    }
    return true;
}

// Where a press on the widget lands: the centre, or for an option its round indicator,
// which lies inside its click area whatever the label's width.
inline QPoint PressPoint(const QWidget* widget)
{
    if (qobject_cast<const QRadioButton*>(widget))
        return {6, widget->height() / 2};
    return widget->rect().center();
}

// Moves the pointer there and waits until it is. xdotool's wait never ends when the
// pointer is already in place, so it first steps a pixel aside.
inline QStringList MoveTo(const QWidget* widget)
{
    const QPoint at = widget->mapToGlobal(PressPoint(widget));
    return {QStringLiteral("mousemove"), QString::number(at.x() + 1), QString::number(at.y()),
            QStringLiteral("mousemove"), QStringLiteral("--sync"),    QString::number(at.x()),
            QString::number(at.y())};
}

// Presses the left button on the widget and leaves it down.
inline bool PressOn(const QWidget* widget)
{
    return Xdotool(MoveTo(widget) << QStringLiteral("mousedown") << QStringLiteral("1"));
}

inline bool ReleaseButton()
{
    return Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

// A press and its release sent back to back, as fast as the server takes them.
inline bool QuickClick(const QWidget* widget)
{
    return Xdotool(MoveTo(widget) << QStringLiteral("mousedown") << QStringLiteral("1")
                                  << QStringLiteral("mouseup") << QStringLiteral("1"));
}

// A press held while the event loop runs for holdMs, then its release.
inline bool HeldClick(const QWidget* widget, int holdMs)
{
    if (!PressOn(widget))
        return false;
    QTest::qWait(holdMs);
    return ReleaseButton();
}

// Keys by their X names ("Return", "KP_Enter", "shift+Tab"), to the focused window.
inline bool Keys(const QStringList& keys)
{
    return Xdotool(QStringList{QStringLiteral("key")} + keys);
}

// Focuses the box by a click, as a user would, and types the text over the whole text
// that the focus selects.
inline bool TypeInto(QLineEdit* box, const QString& text)
{
    if (box->hasFocus()) {
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    } else {
        QTest::mouseClick(box, Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return box->hasFocus() && box->selectedText() == box->text(); }))
            return false;
    }
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    return box->text() == text;
}

} // namespace hpd::test
