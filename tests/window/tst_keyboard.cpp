// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The window worked from the keyboard alone, with keys that xdotool sends through the
// X server: Enter and Return, Escape, Tab and Shift+Tab, Space and the arrow keys.
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <optional>

#include "model/calc_state.h"
#include "tests/window/user_input.h"
#include "tests/window/window_test_support.h"
#include "window/app_info.h"
#include "window/frm_tools_dist.h"

namespace {

using hpd::test::Bits;
using hpd::test::Keys;
using hpd::test::kRefusal;
using hpd::test::ReportFor;
using hpd::test::SameState;
using hpd::test::TypeInto;

// Counts the key repeats the X server sends while a key is held.
class RepeatCounter final : public QObject {
public:
    RepeatCounter() { QApplication::instance()->installEventFilter(this); }
    ~RepeatCounter() override { QApplication::instance()->removeEventFilter(this); }
    RepeatCounter(const RepeatCounter&) = delete;
    RepeatCounter& operator=(const RepeatCounter&) = delete;
    int repeats = 0;
    // Presses of Return that Qt delivered as new ones, counted where they arrive first,
    // at the focused widget. A held key is one press, but on a loaded machine Qt can see
    // a repeat's release before the press that follows it and take the two for a new
    // press, which then rightly computes again.
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat())
            ++repeats;
        else if (key->key() == Qt::Key_Return && watched == QApplication::focusWidget())
            ++presses;
        return false;
    }
};

QString FocusName()
{
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private:
    template <typename T>
    T* Control(const QString& name) const
    {
        return ui_.Control<T>(name);
    }
    QLineEdit* Box(const QString& name) const { return ui_.Box(name); }

    // Chooses an option by a click and waits for its recalculation.
    bool Choose(const QString& name)
    {
        auto* option = Control<QRadioButton>(name);
        QTest::mouseClick(option, Qt::LeftButton, {}, hpd::test::PressPoint(option));
        return QTest::qWaitFor([option] { return option->isChecked(); });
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

    void enter_on_a_focused_arrow_presses_it_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("Return") << "Return";
        QTest::newRow("Enter on the keypad") << "KP_Enter";
    }
    void enter_on_a_focused_arrow_presses_it()
    {
        QFETCH(QString, key);
        // Class II lands at about 1055.87: 1055 by the recalculation's whole part,
        // 1056 rounded by "→".
        QVERIFY(Choose(QStringLiteral("Option2_1")));
        QTRY_COMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1055"));
        // From the chosen option on to the emission box, the distance box and "→".
        QVERIFY(Keys({"Tab", "Tab", "Tab"}));
        QTRY_COMPARE(FocusName(), QStringLiteral("Command1_0"));
        QVERIFY(Keys({key}));
        QTRY_COMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1056"));

        // On to "←", which computes 9.99 kg/h for 1331 m with class I.
        QVERIFY(Choose(QStringLiteral("Option2_0")));
        QVERIFY(TypeInto(Box(QStringLiteral("Text5")), QStringLiteral("1331")));
        QVERIFY(Keys({"Tab", "Tab"}));
        QTRY_COMPARE(FocusName(), QStringLiteral("Command1_1"));
        QVERIFY(Keys({key}));
        QTRY_COMPARE(Box(QStringLiteral("Text4"))->text(), QStringLiteral("9.99"));
        QCOMPARE(FocusName(), QStringLiteral("Command1_1"));
        QVERIFY(ui_.watcher().Idle());
    }

    void enter_in_the_emission_or_distance_box_acts_as_its_arrow_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("shown");
        // Class II throughout: "→" shows about 1055.87 rounded.
        QTest::newRow("emission 10 by Return") << "Text4"
                                               << "10"
                                               << "Return"
                                               << "Text5"
                                               << "1056";
        QTest::newRow("emission 10 by Enter") << "Text4"
                                              << "10"
                                              << "KP_Enter"
                                              << "Text5"
                                              << "1056";
        // Class II at 1331 m: the same B, C and D as class I, A 470 for 700; Qc goes with
        // 1 / A, so 9.99457 * 700 / 470 = 14.8855 kg/h, shown 14.89.
        QTest::newRow("distance 1331 by Return") << "Text5"
                                                 << "1331"
                                                 << "Return"
                                                 << "Text4"
                                                 << "14.89";
    }
    void enter_in_the_emission_or_distance_box_acts_as_its_arrow()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, result);
        QFETCH(QString, shown);
        QVERIFY(Choose(QStringLiteral("Option2_1")));
        QTRY_COMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1055"));
        auto* entry = Box(box);
        QVERIFY(TypeInto(entry, text));
        QTest::qWait(20);
        QVERIFY(ui_.watcher().Idle());

        QVERIFY(Keys({key}));
        QTRY_COMPARE(Box(result)->text(), shown);
        QTest::qWait(50);
        QVERIFY(ui_.watcher().Idle());
        QCOMPARE(QApplication::focusWidget(), entry);
        QCOMPARE(entry->text(), text);
        // The arrow stored what it read.
        const hpd::CalcState& s = ui_.window()->state();
        QCOMPARE(Bits(box == "Text4" ? s.Emission : s.Distance), Bits(text.toFloat()));
    }

    // Enter acts as the click on the box's arrow, and that click leaves the box: what
    // leaving it would refuse is refused, and nothing is computed.
    void enter_in_the_emission_or_distance_box_refuses_as_leaving_it_does_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("emission abc, read as 0") << "Text4"
                                                 << "abc"
                                                 << "Return";
        QTest::newRow("emission 0.00001, not above the least") << "Text4"
                                                               << "0.00001"
                                                               << "KP_Enter";
        QTest::newRow("emission 10001, above the most") << "Text4"
                                                        << "10001"
                                                        << "Return";
        QTest::newRow("emission -3") << "Text4"
                                     << "-3"
                                     << "KP_Enter";
        QTest::newRow("distance 0") << "Text5"
                                    << "0"
                                    << "Return";
        QTest::newRow("distance -100") << "Text5"
                                       << "-100"
                                       << "KP_Enter";
    }
    void enter_in_the_emission_or_distance_box_refuses_as_leaving_it_does()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, key);
        auto* entry = Box(box);
        auto* other = Box(box == "Text4" ? QStringLiteral("Text5") : QStringLiteral("Text4"));
        QVERIFY(TypeInto(entry, text));
        QTest::qWait(20);
        QVERIFY(ui_.watcher().Idle());
        const hpd::CalcState before = ui_.window()->state();
        const QStringList reportBefore = ui_.ReportLines();
        const QString otherBefore = other->text();
        QSignalSpy beeps(ui_.window(), &frmToolsDist::beeped);

        QVERIFY(Keys({key}));
        QTRY_VERIFY(!ui_.watcher().Idle());
        QTest::qWait(100);
        const auto boxes = ui_.watcher().Take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, kRefusal);
        QCOMPARE(boxes[0].title, hpd::test::kNoticeTitle);
        QCOMPARE(beeps.size(), 1);
        QCOMPARE(QApplication::focusWidget(), entry);
        QCOMPARE(entry->text(), text);
        QCOMPARE(entry->selectedText(), text);
        QCOMPARE(other->text(), otherBefore);
        QCOMPARE(ui_.ReportLines(), reportBefore);
        QVERIFY(SameState(ui_.window()->state(), before));
    }

    // From the same start, Enter in the box and a click on its arrow draw the same
    // numbers and so end bit for bit alike: state, both boxes and the report.
    void enter_gives_exactly_what_a_click_on_its_arrow_gives_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("arrow");
        QTest::newRow("emission 20, \u2192") << "Text4"
                                             << "20"
                                             << "Command1_0";
        QTest::newRow("emission 0.5, \u2192") << "Text4"
                                              << "0.5"
                                              << "Command1_0";
        QTest::newRow("distance 1200, \u2190") << "Text5"
                                               << "1200"
                                               << "Command1_1";
    }
    void enter_gives_exactly_what_a_click_on_its_arrow_gives()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, arrow);
        const QString result = box == "Text4" ? QStringLiteral("Text5") : QStringLiteral("Text4");
        struct After {
            hpd::CalcState state;
            QString emission;
            QString distance;
            QStringList report;
        };
        const auto act = [&](bool byEnter) -> std::optional<After> {
            const QString shown = Box(result)->text();
            if (!TypeInto(Box(box), text))
                return std::nullopt;
            QTest::qWait(20);
            if (!(byEnter ? Keys({"Return"}) : hpd::test::QuickClick(Control<QWidget>(arrow))))
                return std::nullopt;
            if (!QTest::qWaitFor([&] { return Box(result)->text() != shown; }))
                return std::nullopt;
            QTest::qWait(50);
            return After{ui_.window()->state(), Box(QStringLiteral("Text4"))->text(),
                         Box(QStringLiteral("Text5"))->text(), ui_.ReportLines()};
        };
        const auto byEnter = act(true);
        QVERIFY(byEnter);
        QVERIFY(ui_.watcher().Idle());
        QVERIFY(ui_.Close());
        QVERIFY(ui_.Open());
        const auto byClick = act(false);
        QVERIFY(byClick);
        QVERIFY(SameState(byEnter->state, byClick->state));
        QCOMPARE(byEnter->emission, byClick->emission);
        QCOMPARE(byEnter->distance, byClick->distance);
        QCOMPARE(byEnter->report, byClick->report);
        QVERIFY(ui_.watcher().Idle());
    }

    // A held Return presses once: the key's repeats compute nothing more. The program's
    // generator makes every calculation's state known ahead, one more moving it.
    void held_return_computes_once_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("on the focused \u2192") << "Command1_0";
        QTest::newRow("in the emission box") << "Text4";
    }
    void held_return_computes_once()
    {
        QFETCH(QString, focus);
        // Leaving the area box recalculates: the second calculation after activation.
        Control<QWidget>(focus)->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(FocusName(), focus);
        QTest::qWait(50);
        QVERIFY(SameState(ui_.window()->state(), hpd::test::StartUpAfter(2)));
        QVERIFY(!SameState(hpd::test::StartUpAfter(3), hpd::test::StartUpAfter(4)));

        RepeatCounter counter;
        QVERIFY(hpd::test::Xdotool({QStringLiteral("keydown"), QStringLiteral("Return")}));
        QTest::qWait(1500);
        QVERIFY(hpd::test::Xdotool({QStringLiteral("keyup"), QStringLiteral("Return")}));
        QTest::qWait(100);
        if (counter.repeats == 0)
            QSKIP("the X server repeated no key");
        // Each press computes once and the repeats nothing: one press is the third
        // calculation.
        QVERIFY(counter.presses >= 1);
        QVERIFY(SameState(ui_.window()->state(), hpd::test::StartUpAfter(2 + counter.presses)));
        if (counter.presses == 1)
            QCOMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1331"));
        QVERIFY(ui_.watcher().Idle());
    }

    void enter_in_the_distance_box_computes_the_emission()
    {
        QVERIFY(TypeInto(Box(QStringLiteral("Text5")), QStringLiteral("1331")));
        QVERIFY(Keys({"Return"}));
        QTRY_COMPARE(Box(QStringLiteral("Text4"))->text(), QStringLiteral("9.99"));
        QCOMPARE(FocusName(), QStringLiteral("Text5"));
        QCOMPARE(Bits(ui_.window()->state().Distance), Bits(1331.0f));
        QCOMPARE(ui_.ReportLines(), ReportFor("700", "0.036", "1.77", "0.84"));
    }

    void enter_in_a_parameter_box_moves_on_and_checks_it_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("distance");
        // Wind 4 gives about 1132.41 for class I: 1132 by its whole part.
        QTest::newRow("wind 4 by Return") << "Text1_1"
                                          << "4"
                                          << "Return"
                                          << "Text1_2"
                                          << "1132";
        // The limit box leads to the chosen class option; unchanged, it still
        // recalculates, to 1331 again by the whole part of about 1331.42.
        QTest::newRow("limit unchanged by Enter") << "Text1_2"
                                                  << "0.15"
                                                  << "KP_Enter"
                                                  << "Option1_0"
                                                  << "1331";
    }
    void enter_in_a_parameter_box_moves_on_and_checks_it()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, next);
        QFETCH(QString, distance);
        QVERIFY(TypeInto(Box(box), text));
        Control<QTextEdit>(QStringLiteral("Text2"))->setPlainText(QStringLiteral("stale"));
        QVERIFY(Keys({key}));
        QTRY_COMPARE(FocusName(), next);
        QTRY_VERIFY(ui_.ReportLines() != QStringList{QStringLiteral("stale")});
        QCOMPARE(Box(QStringLiteral("Text5"))->text(), distance);
        QVERIFY(ui_.watcher().Idle());
    }

    void enter_in_a_parameter_box_refuses_as_tab_does()
    {
        auto* wind = Box(QStringLiteral("Text1_1"));
        QVERIFY(TypeInto(wind, QStringLiteral("abc")));
        const hpd::CalcState before = ui_.window()->state();
        QVERIFY(Keys({"Return"}));
        QTRY_VERIFY(!ui_.watcher().Idle());
        QTRY_COMPARE(QApplication::focusWidget(), wind);
        const auto boxes = ui_.watcher().Take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, kRefusal);
        QVERIFY(SameState(ui_.window()->state(), before));
    }

    void escape_leaves_the_window_open_and_unchanged_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("entry box") << "Text1_1";
        QTest::newRow("option") << "Option1_0";
        QTest::newRow("arrow") << "Command1_0";
        QTest::newRow("report box") << "Text2";
    }
    void escape_leaves_the_window_open_and_unchanged()
    {
        QFETCH(QString, focus);
        Control<QWidget>(focus)->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(FocusName(), focus);
        QTest::qWait(20);
        const hpd::CalcState before = ui_.window()->state();
        QVERIFY(Keys({"Escape", "Escape"}));
        QTest::qWait(100);
        QVERIFY(ui_.window()->isVisible());
        QVERIFY(ui_.window()->isActiveWindow());
        QCOMPARE(FocusName(), focus);
        QVERIFY(SameState(ui_.window()->state(), before));
        QVERIFY(ui_.watcher().Idle());
    }

    void tab_stops_once_per_option_group_on_its_chosen_option_data()
    {
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("stops");
        const QStringList classIForward{"Text1_1", "Text1_2", "Option1_0",  "Option2_0",
                                        "Text4",   "Text5",   "Command1_0", "Command1_1",
                                        "Text2",   "Text1_0"};
        QTest::newRow("class I, Tab") << QStringList{} << "Tab"
                                      << "Text1_0" << classIForward;
        QTest::newRow("class I, Shift+Tab")
            << QStringList{} << "shift+Tab"
            << "Text4" << QStringList{"Option2_0", "Option1_0", "Text1_2"};
        QTest::newRow("below a third, Shift+Tab")
            << QStringList{"Option2_1"} << "shift+Tab"
            << "Text4" << QStringList{"Option2_1", "Option1_0", "Text1_2"};
        QTest::newRow("no stack, chronic index, Tab")
            << QStringList{"Option1_1", "Option3_1"} << "Tab"
            << "Text1_2" << QStringList{"Option1_1", "Option3_1", "Text4"};
        QTest::newRow("no stack, acute index, Shift+Tab")
            << QStringList{"Option1_1"} << "shift+Tab"
            << "Text4" << QStringList{"Option3_0", "Option1_1", "Text1_2"};
    }
    void tab_stops_once_per_option_group_on_its_chosen_option()
    {
        QFETCH(QStringList, choices);
        QFETCH(QString, key);
        QFETCH(QString, from);
        QFETCH(QStringList, stops);
        for (const QString& name : choices)
            QVERIFY(Choose(name));
        Control<QWidget>(from)->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(FocusName(), from);
        QStringList visited;
        for (qsizetype i = 0; i < stops.size(); ++i) {
            const QString before = FocusName();
            QVERIFY(Keys({key}));
            QTRY_VERIFY(FocusName() != before);
            visited << FocusName();
        }
        QCOMPARE(visited, stops);
        QVERIFY(ui_.watcher().Idle());
    }

    void space_on_the_option_reached_by_shift_tab_keeps_the_class()
    {
        // "无" had the focus last, as the press of a click that a refusal dropped leaves
        // it, while "有" stayed chosen. Into the group and back from the stack frame the
        // focus lands on the chosen "有" all the same, and Space there changes nothing.
        Control<QWidget>(QStringLiteral("Option1_1"))->setFocus(Qt::MouseFocusReason);
        Box(QStringLiteral("Text1_2"))->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(FocusName(), QStringLiteral("Text1_2"));
        QVERIFY(Keys({"Tab"}));
        QTRY_COMPARE(FocusName(), QStringLiteral("Option1_0"));
        QVERIFY(Keys({"Tab"}));
        QTRY_COMPARE(FocusName(), QStringLiteral("Option2_0"));
        QVERIFY(Keys({"shift+Tab"}));
        QTRY_COMPARE(FocusName(), QStringLiteral("Option1_0"));
        QTest::qWait(20);
        const hpd::CalcState before = ui_.window()->state();
        QVERIFY(Keys({"space"}));
        QTest::qWait(100);
        QVERIFY(Control<QRadioButton>(QStringLiteral("Option1_0"))->isChecked());
        QVERIFY(!Control<QGroupBox>(QStringLiteral("Frame3_0"))->isHidden());
        QVERIFY(SameState(ui_.window()->state(), before));
        QCOMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1331"));
    }

    void arrow_keys_choose_within_the_group()
    {
        // The one stop of a group is where the arrow keys change its choice: "无" with
        // the acute index is class II, about 1055.87 by its whole part.
        Control<QWidget>(QStringLiteral("Option1_0"))->setFocus(Qt::TabFocusReason);
        QVERIFY(Keys({"Down"}));
        QTRY_VERIFY(Control<QRadioButton>(QStringLiteral("Option1_1"))->isChecked());
        QCOMPARE(FocusName(), QStringLiteral("Option1_1"));
        QTRY_COMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1055"));
        QVERIFY(!Control<QGroupBox>(QStringLiteral("Frame3_1"))->isHidden());
        QCOMPARE(ui_.ReportLines(), ReportFor("470", "0.036", "1.77", "0.84"));
    }
};

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
