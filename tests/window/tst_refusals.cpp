// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// A refusal and what follows it: the bell the X server rings, no second check or
// calculation once the focus is back, later entries checked as ever; and the
// selection a box shows when the focus comes back to it.
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "model/calc_state.h"
#include "tests/window/user_input.h"
#include "tests/window/window_test_support.h"
#include "tests/window/x_bell.h"
#include "window/app_info.h"
#include "window/frm_tools_dist.h"

namespace {

using hpd::test::Bits;
using hpd::test::kRefusal;
using hpd::test::ReportFor;
using hpd::test::SameState;
using hpd::test::TypeInto;

} // namespace

class RefusalsTest : public QObject {
    Q_OBJECT

private:
    template <typename T>
    T* Control(const QString& name) const
    {
        return ui_.Control<T>(name);
    }
    QLineEdit* Box(const QString& name) const { return ui_.Box(name); }

    hpd::test::WindowUnderTest ui_;

private Q_SLOTS:
    void initTestCase() { hpd::SetUpApplication(); }

    void init() { QVERIFY(ui_.Open()); }

    void cleanup() { QVERIFY2(ui_.Close(), "a message box opened that the test did not expect"); }

    void refusal_rings_the_bell_once_and_nothing_follows_it_data()
    {
        QTest::addColumn<QString>("leaveTo");
        QTest::newRow("left by Tab") << QString();
        QTest::newRow("left by a click into another box") << "Text4";
        QTest::newRow("left by a click on an option") << "Option1_1";
        QTest::newRow("left by a click on an arrow") << "Command1_0";
    }
    void refusal_rings_the_bell_once_and_nothing_follows_it()
    {
        if (!hpd::test::CanSendServerInput())
            QSKIP(hpd::test::kNoServerInput);
        QFETCH(QString, leaveTo);
        auto* wind = Box(QStringLiteral("Text1_1"));
        QVERIFY(TypeInto(wind, QStringLiteral("abc")));
        QTest::qWait(20);
        QVERIFY(ui_.watcher().Idle());
        const hpd::CalcState before = ui_.window()->state();
        const QStringList reportBefore = ui_.ReportLines();
        QSignalSpy beeps(ui_.window(), &frmToolsDist::beeped);
        hpd::test::XBellWatch bell;
        QVERIFY(bell.Listening());

        if (leaveTo.isEmpty())
            QVERIFY(hpd::test::Keys({"Tab"}));
        else
            QVERIFY(hpd::test::QuickClick(Control<QWidget>(leaveTo)));
        QTRY_COMPARE(bell.Rings(), 1);
        QTRY_COMPARE(QApplication::focusWidget(), wind);
        // Give any stray check, recalculation or second refusal its chance to run.
        QTest::qWait(300);
        QCOMPARE(bell.Rings(), 1);
        QCOMPARE(beeps.size(), 1);
        const auto boxes = ui_.watcher().Take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, kRefusal);
        // A recalculation would have drawn new numbers and moved the distance's last
        // bits; the state is compared field by field, exactly.
        QVERIFY(SameState(ui_.window()->state(), before));
        QCOMPARE(ui_.ReportLines(), reportBefore);
        QCOMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1331"));
        QCOMPARE(QApplication::focusWidget(), wind);
        QCOMPARE(wind->selectedText(), QStringLiteral("abc"));
    }

    // The title bar of the refusal's box holds its title beside the window manager's
    // icon and buttons, each about as wide as the bar is tall: the box is wide enough
    // for the title and four of them.
    void notice_is_wide_enough_for_its_title()
    {
        ui_.watcher().AnswerAfter(300);
        QVERIFY(TypeInto(Box(QStringLiteral("Text1_1")), QStringLiteral("abc")));
        QTest::keyClick(Box(QStringLiteral("Text1_1")), Qt::Key_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(!ui_.watcher().Idle(), 3000);
        const auto boxes = ui_.watcher().Take();
        QCOMPARE(boxes.size(), 1);
        const auto& notice = boxes[0];
        QCOMPARE(notice.title, hpd::test::kNoticeTitle);
        const int bar = notice.geometry.top() - notice.frame.top();
        const int title = QFontMetrics(QApplication::font()).horizontalAdvance(notice.title);
        qInfo("notice %d px wide, title %d px, title bar %d px", notice.geometry.width(), title,
              bar);
        if (bar <= 0)
            QSKIP("the window manager gave the box no title bar");
        QVERIFY2(notice.geometry.width() >= title + 4 * bar,
                 qPrintable(QStringLiteral("%1 px wide for a title of %2 px and a bar %3 px tall")
                                .arg(notice.geometry.width())
                                .arg(title)
                                .arg(bar)));
    }

    void accepted_entry_rings_no_bell()
    {
        if (!hpd::test::CanSendServerInput())
            QSKIP(hpd::test::kNoServerInput);
        hpd::test::XBellWatch bell;
        QVERIFY(bell.Listening());
        QVERIFY(TypeInto(Box(QStringLiteral("Text1_1")), QStringLiteral("4")));
        QVERIFY(hpd::test::Keys({"Tab"}));
        // Wind 4, class I: about 1132.41, shown by its whole part.
        QTRY_COMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1132"));
        QTest::qWait(100);
        QCOMPARE(bell.Rings(), 0);
    }

    void entries_after_a_refusal_with_a_second_check_queued_are_checked()
    {
        // Two Tabs before the event loop runs, as when the server delivers both in one
        // go: the wind box's check is still queued when the second one arrives.
        auto* wind = Box(QStringLiteral("Text1_1"));
        QVERIFY(TypeInto(wind, QStringLiteral("abc")));
        QTest::qWait(20);
        const auto tab = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); };
        tab();
        QCOMPARE(QApplication::focusWidget(), Box(QStringLiteral("Text1_2")));
        tab();
        QTRY_COMPARE(QApplication::focusWidget(), wind);
        QTest::qWait(100);
        const auto boxes = ui_.watcher().Take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, kRefusal);
        QCOMPARE(Bits(ui_.window()->state().WindSpeed), Bits(3.0f));

        // Corrected to 4 and left again, the box is checked and the distance
        // recalculated: about 1132.41 for class I at wind 4, by its whole part.
        QCOMPARE(wind->selectedText(), QStringLiteral("abc"));
        QTest::keyClicks(wind, QStringLiteral("4"));
        tab();
        QTRY_COMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1132"));
        QCOMPARE(Bits(ui_.window()->state().WindSpeed), Bits(4.0f));
        QCOMPARE(ui_.ReportLines(), ReportFor("530", "0.036", "1.77", "0.84"));
        QCOMPARE(QApplication::focusWidget(), Box(QStringLiteral("Text1_2")));

        // And so is the next box along.
        QTest::keyClicks(Box(QStringLiteral("Text1_2")), QStringLiteral("x"));
        tab();
        QTRY_VERIFY(!ui_.watcher().Idle());
        QCOMPARE(ui_.watcher().Take().size(), 1);
        QTRY_COMPARE(QApplication::focusWidget(), Box(QStringLiteral("Text1_2")));
    }

    void whole_text_is_selected_when_the_focus_returns_with_the_window()
    {
        auto* area = Box(QStringLiteral("Text1_0"));
        QTRY_COMPARE(QApplication::focusWidget(), area);
        QTest::keyClick(area, Qt::Key_End);
        QTest::keyClick(area, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(area->selectedText(), QStringLiteral("0"));

        QWidget other;
        other.setWindowTitle(QStringLiteral("other"));
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        ui_.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ui_.window()));
        QTRY_COMPARE(QApplication::focusWidget(), area);
        QTRY_COMPARE(area->selectedText(), QStringLiteral("1000"));
        QVERIFY(ui_.watcher().Idle());
    }

    void partial_selection_survives_the_context_menu()
    {
        if (!hpd::test::CanSendServerInput())
            QSKIP(hpd::test::kNoServerInput);
        auto* area = Box(QStringLiteral("Text1_0"));
        QTRY_COMPARE(QApplication::focusWidget(), area);
        QTest::keyClick(area, Qt::Key_End);
        QTest::keyClick(area, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(area, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(area->selectedText(), QStringLiteral("00"));

        const QPoint at = area->mapToGlobal(area->rect().center());
        QVERIFY(hpd::test::Xdotool(
            {"mousemove", QString::number(at.x() + 1), QString::number(at.y()), "mousemove",
             "--sync", QString::number(at.x()), QString::number(at.y()), "click", "3"}));
        QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        QVERIFY(hpd::test::Keys({"Escape"}));
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        QTRY_COMPARE(QApplication::focusWidget(), area);
        QTest::qWait(50);
        QCOMPARE(area->selectedText(), QStringLiteral("00"));
        QCOMPARE(area->text(), QStringLiteral("1000"));
        QVERIFY(ui_.watcher().Idle());
    }

    // A bad wind, then a right click into the next box to paste there: the press moves
    // the focus and queues the wind's check, and the context menu opens. A key in the
    // menu is the menu's own and runs no check, so no "无效!" opens over it; the first
    // key after the menu has closed runs the check and refuses the wind.
    void a_key_in_an_open_context_menu_runs_no_check()
    {
        if (!hpd::test::CanSendServerInput())
            QSKIP(hpd::test::kNoServerInput);
        auto* wind = Box(QStringLiteral("Text1_1"));
        auto* limit = Box(QStringLiteral("Text1_2"));
        QVERIFY(TypeInto(wind, QStringLiteral("abc")));
        QTest::qWait(20);
        QVERIFY(ui_.watcher().Idle());
        const hpd::CalcState before = ui_.window()->state();
        QSignalSpy beeps(ui_.window(), &frmToolsDist::beeped);

        const QPoint at = limit->mapToGlobal(limit->rect().center());
        QVERIFY(hpd::test::Xdotool(
            {"mousemove", QString::number(at.x() + 1), QString::number(at.y()), "mousemove",
             "--sync", QString::number(at.x()), QString::number(at.y()), "click", "3"}));
        QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        QWidget* menu = QApplication::activePopupWidget();
        QVERIFY(hpd::test::Keys({"Down"}));
        // Give a check that the key set off its chance to open its box.
        QTest::qWait(300);
        QVERIFY(ui_.watcher().Idle());
        QCOMPARE(beeps.size(), 0);
        QCOMPARE(QApplication::activePopupWidget(), menu);

        QVERIFY(hpd::test::Keys({"Escape"}));
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        QTest::qWait(100);
        QVERIFY(ui_.watcher().Idle());
        QCOMPARE(QApplication::focusWidget(), limit);

        QVERIFY(hpd::test::Keys({"Tab"}));
        QTRY_COMPARE(QApplication::focusWidget(), wind);
        QTRY_VERIFY(!ui_.watcher().Idle());
        const auto boxes = ui_.watcher().Take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, kRefusal);
        QCOMPARE(beeps.size(), 1);
        QCOMPARE(wind->selectedText(), QStringLiteral("abc"));
        QVERIFY(SameState(ui_.window()->state(), before));
    }
};

QTEST_MAIN(RefusalsTest)
#include "tst_refusals.moc"
