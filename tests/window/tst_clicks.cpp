// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// A click as the X server delivers it: a press, then a release, with the event loop
// running in between. The check of the box being left runs at the release, before
// the click acts, so the outcome is the same for a quick click and a held one:
//   - a refusal answers the click, for an option as for an arrow: nothing is chosen
//     or computed, and the focus is back in the refused box;
//   - an accepted entry lets the click act, even when its recalculation has shown a
//     notice first.
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "model/calc_state.h"
#include "tests/window/user_input.h"
#include "tests/window/window_test_support.h"
#include "window/app_info.h"
#include "window/frm_tools_dist.h"

namespace {

using hpd::test::Bits;
using hpd::test::kRefusal;
using hpd::test::SameState;

const QString kNoDistance = QStringLiteral("在搜索范围内未找到卫生防护距离!");

// What the user has done before the click.
enum class Before {
    // "abc" typed into the area box, which still has the focus.
    AreaRefused,
    // 10000 kg/h computed by "→", then 0.01 typed into the emission box and 0.001 into
    // the limit box, which still has the focus. The limit is accepted, and its
    // recalculation from the stored 10000 kg/h has Qc / Cm = 1e7, whose distance lies
    // beyond the search's reach: a notice.
    LimitAcceptedWithNotice,
};

// How long the button stays down, the event loop running all the while.
enum class Press { Quick, Held };

} // namespace

Q_DECLARE_METATYPE(Before)
Q_DECLARE_METATYPE(Press)

class ClicksTest : public QObject {
    Q_OBJECT

private:
    template <typename T>
    T* Control(const QString& name) const
    {
        return ui_.Control<T>(name);
    }
    QLineEdit* Box(const QString& name) const { return ui_.Box(name); }

    bool Click(const QWidget* target, Press press)
    {
        return press == Press::Quick ? hpd::test::QuickClick(target)
                                     : hpd::test::HeldClick(target, 300);
    }

    // Brings the window to the state the row starts from; false if it did not get there.
    bool Prepare(Before before)
    {
        switch (before) {
        case Before::AreaRefused:
            return hpd::test::TypeInto(Box(QStringLiteral("Text1_0")), QStringLiteral("abc"));
        case Before::LimitAcceptedWithNotice: {
            if (!hpd::test::TypeInto(Box(QStringLiteral("Text4")), QStringLiteral("10000"))
                || !hpd::test::QuickClick(Control<QPushButton>(QStringLiteral("Command1_0"))))
                return false;
            // 10000 kg/h over 0.15 mg/m3 lies near 87003.8 m.
            if (!QTest::qWaitFor(
                    [this] { return Box(QStringLiteral("Text5"))->text() == "87004"; }))
                return false;
            return hpd::test::TypeInto(Box(QStringLiteral("Text4")), QStringLiteral("0.01"))
                && hpd::test::TypeInto(Box(QStringLiteral("Text1_2")), QStringLiteral("0.001"));
        }
        }
        return false;
    }

    hpd::test::WindowUnderTest ui_;

private Q_SLOTS:
    void initTestCase() { hpd::SetUpApplication(); }

    void init()
    {
        if (!hpd::test::CanSendServerInput())
            QSKIP(hpd::test::kNoServerInput);
        QVERIFY(ui_.Open());
    }

    void cleanup() { QVERIFY2(ui_.Close(), "a message box opened that the test did not expect"); }

    void refusal_answers_the_click_however_long_it_is_held_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<Press>("press");
        QTest::newRow("option, quick") << "Option1_1" << Press::Quick;
        QTest::newRow("option, held") << "Option1_1" << Press::Held;
        QTest::newRow("option in the stack frame, held") << "Option2_1" << Press::Held;
        QTest::newRow("arrow to distance, quick") << "Command1_0" << Press::Quick;
        QTest::newRow("arrow to distance, held") << "Command1_0" << Press::Held;
        QTest::newRow("arrow to emission, held") << "Command1_1" << Press::Held;
    }
    void refusal_answers_the_click_however_long_it_is_held()
    {
        QFETCH(QString, target);
        QFETCH(Press, press);
        QVERIFY(Prepare(Before::AreaRefused));
        auto* area = Box(QStringLiteral("Text1_0"));
        const hpd::CalcState before = ui_.window()->state();
        const QStringList reportBefore = ui_.ReportLines();

        QVERIFY(Click(Control<QWidget>(target), press));
        QTRY_COMPARE(QApplication::focusWidget(), area);
        QTest::qWait(100);
        const auto boxes = ui_.watcher().Take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, kRefusal);
        // Nothing was chosen or computed: the class is still I, from the stack frame.
        QVERIFY(Control<QRadioButton>(QStringLiteral("Option1_0"))->isChecked());
        QVERIFY(Control<QRadioButton>(QStringLiteral("Option2_0"))->isChecked());
        QVERIFY(!Control<QGroupBox>(QStringLiteral("Frame3_0"))->isHidden());
        QVERIFY(!Control<QAbstractButton>(target)->isDown());
        QVERIFY(SameState(ui_.window()->state(), before));
        QCOMPARE(ui_.ReportLines(), reportBefore);
        QCOMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1331"));
        QCOMPARE(Box(QStringLiteral("Text4"))->text(), QStringLiteral("10"));
        QCOMPARE(area->text(), QStringLiteral("abc"));
        QCOMPARE(area->selectedText(), QStringLiteral("abc"));
    }

    void check_waits_for_the_release_and_a_press_dragged_off_clicks_nothing()
    {
        auto* emission = Box(QStringLiteral("Text4"));
        QVERIFY(hpd::test::TypeInto(emission, QStringLiteral("-3")));
        QTest::qWait(20);
        QVERIFY(ui_.watcher().Idle());
        const hpd::CalcState before = ui_.window()->state();
        auto* arrow = Control<QPushButton>(QStringLiteral("Command1_0"));

        QVERIFY(hpd::test::PressOn(arrow));
        QTRY_VERIFY(arrow->isDown());
        QTest::qWait(300);
        // No message box while the button is held: it would take the release away.
        QVERIFY(ui_.watcher().Idle());
        // Dragged off the arrow onto the report box, and released there.
        const auto* report = Control<QWidget>(QStringLiteral("Text2"));
        const QPoint off = report->mapToGlobal(report->rect().center());
        QVERIFY(hpd::test::Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                    QString::number(off.x()), QString::number(off.y())}));
        QTRY_VERIFY(!arrow->isDown());
        QVERIFY(hpd::test::ReleaseButton());

        QTRY_COMPARE(QApplication::focusWidget(), emission);
        QTest::qWait(100);
        const auto boxes = ui_.watcher().Take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, kRefusal);
        QVERIFY(SameState(ui_.window()->state(), before));
        QCOMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1331"));
    }

    void accepted_entry_lets_the_click_act_after_its_notice_data()
    {
        QTest::addColumn<Press>("press");
        QTest::addColumn<int>("readFor");
        QTest::newRow("quick") << Press::Quick << 0;
        QTest::newRow("held") << Press::Held << 0;
        // The notice stays open as long as a user takes to read it: the release has
        // long been delivered when it closes.
        QTest::newRow("quick, notice read for 300 ms") << Press::Quick << 300;
        QTest::newRow("held, notice read for 300 ms") << Press::Held << 300;
    }
    void accepted_entry_lets_the_click_act_after_its_notice()
    {
        QFETCH(Press, press);
        QFETCH(int, readFor);
        QVERIFY(Prepare(Before::LimitAcceptedWithNotice));
        QTest::qWait(20);
        QVERIFY(ui_.watcher().Idle());
        ui_.watcher().AnswerAfter(readFor);

        QVERIFY(Click(Control<QPushButton>(QStringLiteral("Command1_0")), press));
        // "→" then computes 0.01 kg/h over 0.001 mg/m3, Qc / Cm = 10 for class I at
        // wind 3 in the near range (A 700, B 0.021, C 1.85, D 0.84, r 17.841242):
        // f(444.5) = 9.992 < 10 < f(445.5) = 10.031, so the root (444.70) rounds to 445.
        QTRY_COMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("445"));
        QTest::qWait(100);
        const auto boxes = ui_.watcher().Take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, kNoDistance);
        QCOMPARE(Bits(ui_.window()->state().Emission), Bits(0.01f));
        QCOMPARE(Bits(ui_.window()->state().StdLimit), Bits(0.001f));
        QTRY_COMPARE(QApplication::focusWidget(), Control<QWidget>(QStringLiteral("Command1_0")));
    }

    // Dragged off before its release, a press clicks nothing, though the entry it left
    // is accepted: the check runs, and no calculation follows.
    void accepted_press_dragged_off_its_arrow_computes_nothing_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("arrow");
        QTest::newRow("emission 20, \u2192") << "Text4"
                                             << "20"
                                             << "Command1_0";
        QTest::newRow("distance 1200, \u2190") << "Text5"
                                               << "1200"
                                               << "Command1_1";
    }
    void accepted_press_dragged_off_its_arrow_computes_nothing()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, arrow);
        QVERIFY(hpd::test::TypeInto(Box(box), text));
        QTest::qWait(50);
        QVERIFY(ui_.watcher().Idle());
        // Activation, and the area box's recalculation when the click above left it.
        QVERIFY(SameState(ui_.window()->state(), hpd::test::StartUpAfter(2)));
        const QStringList reportBefore = ui_.ReportLines();
        auto* button = Control<QPushButton>(arrow);

        QVERIFY(hpd::test::PressOn(button));
        QTRY_VERIFY(button->isDown());
        const auto* report = Control<QWidget>(QStringLiteral("Text2"));
        const QPoint off = report->mapToGlobal(report->rect().center());
        QVERIFY(hpd::test::Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                    QString::number(off.x()), QString::number(off.y())}));
        QTRY_VERIFY(!button->isDown());
        QVERIFY(hpd::test::ReleaseButton());
        QTest::qWait(200);

        QVERIFY(ui_.watcher().Idle());
        QVERIFY(SameState(ui_.window()->state(), hpd::test::StartUpAfter(2)));
        QCOMPARE(ui_.ReportLines(), reportBefore);
        QCOMPARE(Box(QStringLiteral("Text4"))->text(),
                 box == "Text4" ? text : QStringLiteral("10"));
        QCOMPARE(Box(QStringLiteral("Text5"))->text(),
                 box == "Text5" ? text : QStringLiteral("1331"));
    }

    // Two boxes left before the event loop runs, the first refused: the second box's
    // check, queued behind it, is dropped, and typing on in the refused box does not
    // run it either. It would recalculate, accepted; the state shows any calculation.
    void refusal_drops_the_checks_queued_behind_it()
    {
        auto* wind = Box(QStringLiteral("Text1_1"));
        QVERIFY(hpd::test::TypeInto(wind, QStringLiteral("abc")));
        QTest::qWait(20);
        QVERIFY(ui_.watcher().Idle());
        const hpd::CalcState before = hpd::test::StartUpAfter(2);
        QVERIFY(SameState(ui_.window()->state(), before));
        // One calculation more would show.
        QVERIFY(!SameState(hpd::test::StartUpAfter(3), before));

        QTest::mouseClick(Box(QStringLiteral("Text1_2")), Qt::LeftButton);
        QTest::mouseClick(Box(QStringLiteral("Text4")), Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), wind);
        QTest::qWait(100);
        const auto boxes = ui_.watcher().Take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, kRefusal);

        QTest::keyClicks(wind, QStringLiteral("3"));
        QTest::qWait(100);
        QVERIFY(ui_.watcher().Idle());
        QVERIFY(SameState(ui_.window()->state(), before));
        QCOMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1331"));
        QCOMPARE(wind->text(), QStringLiteral("3"));
    }

    void accepted_entry_lets_an_option_click_act_after_its_notice_data()
    {
        QTest::addColumn<Press>("press");
        QTest::newRow("quick") << Press::Quick;
        QTest::newRow("held") << Press::Held;
    }
    void accepted_entry_lets_an_option_click_act_after_its_notice()
    {
        QFETCH(Press, press);
        QVERIFY(Prepare(Before::LimitAcceptedWithNotice));
        QTest::qWait(20);
        QVERIFY(ui_.watcher().Idle());

        auto* noStack = Control<QRadioButton>(QStringLiteral("Option1_1"));
        QVERIFY(Click(noStack, press));
        QTRY_VERIFY(noStack->isChecked());
        // The class change recalculates from the stored 10000 kg/h too, which class II
        // cannot reach either: a second notice.
        QList<MessageWatcher::Seen> boxes;
        QTRY_VERIFY((boxes += ui_.watcher().Take(), boxes.size() >= 2));
        QTest::qWait(100);
        boxes += ui_.watcher().Take();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0].text, kNoDistance);
        QCOMPARE(boxes[1].text, kNoDistance);
        QVERIFY(Control<QGroupBox>(QStringLiteral("Frame3_0"))->isHidden());
        QVERIFY(!Control<QGroupBox>(QStringLiteral("Frame3_1"))->isHidden());
        QCOMPARE(Bits(ui_.window()->state().StdLimit), Bits(0.001f));
        QCOMPARE(Box(QStringLiteral("Text5"))->text(), QString());
    }
};

QTEST_MAIN(ClicksTest)
#include "tst_clicks.moc"
