// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The window driven as a user drives it: clicks, typing and Tab on a real X server.
// Every test starts from a freshly created window, so the random source starts from
// the same place and the start-up figures hold.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <cmath>
#include <memory>

#include "tests/window/window_test_support.h"
#include "model/calc_state.h"
#include "window/app_info.h"
#include "window/frm_tools_dist.h"

namespace {

using hpd::test::kNoticeTitle;
using hpd::test::kRefusal;
using hpd::test::ReportFor;
using hpd::test::SameState;

} // namespace

// Drives a real window through mouse clicks and key presses and checks what then shows in its
// boxes, report, frames and stored CalcState. Qt Test calls the private slots: init() opens a
// window through ui_, a test acts on it through Box(), Control(), TypeInto() and ClickOption(),
// and cleanup() closes it. Because the window reacts through the event loop, results are mostly
// awaited with the QTRY macros, while short fixed waits come before checks that nothing happened.
// Message boxes land in ui_.watcher(), and a test that expects one has to take it out before it
// ends.
class FrmToolsDistTest : public QObject {
    Q_OBJECT

private:
    template <typename T>
    T* Control(const QString& name) const
    {
        // No "template" keyword is needed before Control<T>, because the type of ui_ does not
        // depend on T.
        return ui_.Control<T>(name);
    }
    QLineEdit* Box(const QString& name) const { return Control<QLineEdit>(name); }
    QStringList ReportLines() const { return ui_.ReportLines(); }

    // Gives the box the focus with a click, as a user would, and types text over
    // the selection that the focus brings.
    bool TypeInto(QLineEdit* box, const QString& text)
    {
        // In a box that already has the focus a click would just place the cursor and drop the
        // selection, so Ctrl+A selects the old text instead. Either way the typed characters
        // replace what was there.
        if (box->hasFocus()) {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        } else {
            QTest::mouseClick(box, Qt::LeftButton);
            // Typing before the selection has arrived would insert into the old text, for example
            // 4 into 3, instead of replacing it. An empty box passes as soon as it has the focus,
            // since both strings are empty.
            if (!QTest::qWaitFor(
                    [&] { return box->hasFocus() && box->selectedText() == box->text(); }))
                return false;
        }
        QTest::keyClicks(box, text);
        // An empty text types nothing and leaves the old entry standing, so the result is false
        // unless the box was empty already. To clear a box, type a character and delete it, as
        // entries_are_checked_when_their_box_is_left() does.
        return box->text() == text;
    }

    // Clicks the round indicator, which is inside every option's click area.
    static void ClickOption(QRadioButton* option)
    {
        // Without a position QTest clicks the centre of the widget, which can miss the click area
        // when the option is wider than its indicator and text.
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    }

    // Shared by the tests as a member, but the window in it lasts for a single test or data row:
    // init() opens it and cleanup() closes it.
    hpd::test::WindowUnderTest ui_;

private Q_SLOTS:
    void initTestCase() { hpd::SetUpApplication(); }

    // Qt Test runs this before each test function and again before each data row. A failure here
    // keeps the test body from running on a window that did not open.
    void init() { QVERIFY(ui_.Open()); }

    // Also runs when the test body has failed. A message box still held by the watcher makes this
    // fail, so an expected box must be removed with Take() first.
    void cleanup() { QVERIFY2(ui_.Close(), "a message box opened that the test did not expect"); }

    void window_opens_with_the_first_result_and_the_area_text_selected()
    {
        QCOMPARE(Box(QStringLiteral("Text1_0"))->text(), QStringLiteral("1000"));
        QCOMPARE(Box(QStringLiteral("Text1_1"))->text(), QStringLiteral("3"));
        QCOMPARE(Box(QStringLiteral("Text1_2"))->text(), QStringLiteral("0.15"));
        QCOMPARE(Box(QStringLiteral("Text4"))->text(), QStringLiteral("10"));
        QCOMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1331"));
        QCOMPARE(ReportLines(), ReportFor("700", "0.036", "1.77", "0.84"));

        QVERIFY(Control<QRadioButton>(QStringLiteral("Option1_0"))->isChecked());
        QVERIFY(Control<QRadioButton>(QStringLiteral("Option2_0"))->isChecked());
        QVERIFY(Control<QRadioButton>(QStringLiteral("Option3_0"))->isChecked());
        // isHidden() reports whether the frame itself was hidden, whereas isVisible() would also
        // depend on its parents being shown.
        QVERIFY(!Control<QGroupBox>(QStringLiteral("Frame3_0"))->isHidden());
        QVERIFY(Control<QGroupBox>(QStringLiteral("Frame3_1"))->isHidden());

        auto* area = Box(QStringLiteral("Text1_0"));
        // Focus arrives with the activation of the window, which the X server reports some time
        // after the window is shown, so it has to be awaited.
        QTRY_COMPARE(QApplication::focusWidget(), area);
        QCOMPARE(area->selectedText(), QStringLiteral("1000"));

        QVERIFY(Control<QLabel>(QStringLiteral("About"))
                    ->text()
                    .endsWith(QStringLiteral("  Ver 1.0.2")));

        // Area 1000 gives the radius 17.841242; u 3, Cm 0.15 and Qc 10 come from the
        // boxes, and the distance is the rounded 1331.42.
        const hpd::CalcState& s = ui_.window()->state();
        QCOMPARE(s.Radius, 17.841242f);
        QCOMPARE(s.WindSpeed, 3.0f);
        QCOMPARE(s.StdLimit, 0.15f);
        QCOMPARE(s.Emission, 10.0f);
        // The box shows a whole number, so the fraction can be checked in the state alone. The
        // explicit tolerance fits an expected value that is given to two decimals.
        QVERIFY(std::abs(s.Distance - 1331.42f) < 0.01f);
    }

    void state_is_all_zero_until_the_first_activation()
    {
        // Load has filled the boxes, yet nothing is read from them before the window
        // first becomes active; every field is +0, bit for bit.
        frmToolsDist fresh;
        // Comparing bits rather than floats matters here: -0 equals +0 as a float but has its sign
        // bit set.
        for (const float value : hpd::test::Fields(fresh.state()))
            QCOMPARE(hpd::test::Bits(value), 0u);
        QCOMPARE(fresh.findChild<QLineEdit*>(QStringLiteral("Text1_0"))->text(),
                 QStringLiteral("1000"));
        // Showing the window lets it become active, and that first activation reads the boxes.
        // Radius going from 0 to 17.841242 is the sign that it has happened; StdLimit can be
        // checked right after it.
        fresh.show();
        QTRY_COMPARE(hpd::test::Bits(fresh.state().Radius), hpd::test::Bits(17.841242f));
        QCOMPARE(hpd::test::Bits(fresh.state().StdLimit), hpd::test::Bits(0.15f));
    }

    void window_is_a_fixed_dialog_laid_out_in_twips()
    {
        QCOMPARE(ui_.window()->windowTitle(), QStringLiteral("卫生防护距离"));
        // The expected pixels come from the window's own Twips(), so this checks the layout
        // figures and not the conversion: a change in Twips() would move both sides alike.
        QCOMPARE(ui_.window()->size(), QSize(ui_.window()->Twips(7470), ui_.window()->Twips(6030)));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(ui_.window()->minimumSize(), ui_.window()->maximumSize());
        QVERIFY(!(ui_.window()->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(ui_.window()->windowFlags() & Qt::WindowMaximizeButtonHint));
        // The icon follows the first frame.
        QTRY_VERIFY(!ui_.window()->windowIcon().isNull());

        // Converts left, top, width and height one by one, so each is rounded on its own. QWidget
        // gives a geometry relative to the parent widget, and so are the figures passed in.
        const auto twips = [this](int l, int t, int w, int h) {
            return QRect(ui_.window()->Twips(l), ui_.window()->Twips(t), ui_.window()->Twips(w),
                         ui_.window()->Twips(h));
        };
        QCOMPARE(Control<QGroupBox>(QStringLiteral("Frame4"))->geometry(),
                 twips(1440, 3180, 4485, 2295));
        QCOMPARE(Box(QStringLiteral("Text5"))->geometry(), twips(2580, 840, 1575, 270));
        QCOMPARE(Control<QPushButton>(QStringLiteral("Command1_1"))->geometry(),
                 twips(1740, 1020, 795, 195));
        // The two class frames lie on top of each other.
        QCOMPARE(Control<QGroupBox>(QStringLiteral("Frame3_0"))->pos(),
                 Control<QGroupBox>(QStringLiteral("Frame3_1"))->pos());

        auto* about = Control<QLabel>(QStringLiteral("About"));
        // Halving two integer widths can lose half a pixel on each side, so a centred label may be
        // off by one.
        QVERIFY(std::abs(about->x() + about->width() / 2 - ui_.window()->width() / 2) <= 1);
        QCOMPARE(about->palette().color(QPalette::WindowText),
                 ui_.window()->palette().color(QPalette::Highlight));
    }

    void focus_moves_in_the_order_of_the_tab_indexes()
    {
        // The focus chain is a ring through the widgets of the window, including some that Tab
        // skips. The walk starts at the area box, keeps widgets that accept Tab and ends when it
        // is back at the start. Visibility is not looked at, so a hidden control keeps its place
        // in the list.
        QStringList order;
        QWidget* w = Box(QStringLiteral("Text1_0"));
        // The test has to come after the body, since the walk starts on the very widget that ends
        // it.
        do {
            if ((w->focusPolicy() & Qt::TabFocus) && ui_.window()->isAncestorOf(w))
                order << w->objectName();
            w = w->nextInFocusChain();
        } while (w != Box(QStringLiteral("Text1_0")));
        QCOMPARE(order,
                 (QStringList{"Text1_0", "Text1_1", "Text1_2", "Option1_0", "Option1_1",
                              "Option3_0", "Option3_1", "Option2_0", "Option2_1", "Text4", "Text5",
                              "Command1_0", "Command1_1", "Text2"}));
    }

    void controls_carry_their_texts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("stack frame") << "Frame3_0"
                                     << "排气筒的污染物排放量";
        QTest::newRow("concentration frame") << "Frame3_1"
                                             << "无组织排放的有害物容许浓度";
        QTest::newRow("wind label") << "Label1_1"
                                    << "近五年平均风速   [  m/s ]:";
        QTest::newRow("distance label") << "Label1_4"
                                        << "卫生防护距离[ m ]";
        QTest::newRow("no stack option") << "Option1_1"
                                         << "无";
        QTest::newRow("chronic option") << "Option3_1"
                                        << "按慢性反应指标确定";
        QTest::newRow("arrow to distance tooltip") << "Command1_0"
                                                   << "由排放量计算距离";
        QTest::newRow("arrow to emission tooltip") << "Command1_1"
                                                   << "由距离计算排放量";
        QTest::newRow("area box accessible name") << "Text1_0"
                                                  << "无组织排放源面积，平方米";
        QTest::newRow("emission box accessible name") << "Text4"
                                                      << "无组织排放量，千克每小时";
    }
    void controls_carry_their_texts()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QWidget* control = Control<QWidget>(name);
        QString shown;
        // The kind of control decides where its text is found: a frame has a title, a label and an
        // option have a text, and an arrow button is known by its tooltip. What remains are the
        // edit boxes, whose text is the user's entry, so their accessible name is compared.
        if (auto* frame = qobject_cast<QGroupBox*>(control))
            shown = frame->title();
        else if (auto* label = qobject_cast<QLabel*>(control))
            shown = label->text();
        else if (qobject_cast<QRadioButton*>(control))
            shown = static_cast<QAbstractButton*>(control)->text();
        else if (qobject_cast<QPushButton*>(control))
            shown = control->toolTip();
        else
            shown = control->accessibleName();
        QCOMPARE(shown, text);
        // The font chain ends in a font that is installed, and no text of the window
        // falls back to boxes for want of a CJK font.
        const QString family = QFontInfo(control->font()).family();
        QVERIFY2(control->font().families().contains(family), qPrintable(family));
        // The loop takes one UTF-16 unit at a time. That is enough for these texts, whose
        // characters each fit in one unit; a character outside the basic plane would need
        // inFontUcs4().
        const QFontMetrics metrics(control->font());
        for (const QChar ch : text)
            QVERIFY2(metrics.inFont(ch), qPrintable(QStringLiteral("no glyph for ") + ch));
    }

    // Leaving a parameter box with a valid value, changed or not, recalculates from the
    // emission stored at the last "→", not from what the emission box shows now.
    void parameter_changes_recalculate_from_the_stored_emission_data()
    {
        // An empty value means that the emission box is left alone.
        QTest::addColumn<QString>("typedEmission");
        QTest::addColumn<QString>("wind");
        QTest::addColumn<QString>("distance");
        QTest::addColumn<QStringList>("report");
        // Class I, area 1000, limit 0.15, emission 10: about 1132.41 at wind 4 and
        // 1532.71 at wind 1, both from the middle range.
        QTest::newRow("high wind") << QString() << "4"
                                   << "1132" << ReportFor("530", "0.036", "1.77", "0.84");
        // This row shows that the recalculation cuts off rather than rounds: 1532.71 appears as
        // 1532, where rounding would give 1533. The high wind row cannot tell the two apart, since
        // 1132.41 gives 1132 either way.
        QTest::newRow("low wind") << QString() << "1"
                                  << "1532" << ReportFor("400", "0.015", "1.79", "0.78");
        // The 20 passes the check when its box is left but is not stored, so the distance matches
        // that of the first row, computed with 10.
        QTest::newRow("emission typed but not computed")
            << "20"
            << "4"
            << "1132" << ReportFor("530", "0.036", "1.77", "0.84");
        QTest::newRow("wind left unchanged") << QString() << "3"
                                             << "1331" << ReportFor("700", "0.036", "1.77", "0.84");
    }
    void parameter_changes_recalculate_from_the_stored_emission()
    {
        QFETCH(QString, typedEmission);
        QFETCH(QString, wind);
        QFETCH(QString, distance);
        QFETCH(QStringList, report);
        if (!typedEmission.isEmpty()) {
            QVERIFY(TypeInto(Box(QStringLiteral("Text4")), typedEmission));
            // Tab makes the emission box run its check before the wind box is touched, so the
            // typed value is a finished entry and not one still being edited.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Spoil the report so that only a new calculation can bring it back.
        Control<QTextEdit>(QStringLiteral("Text2"))->setPlainText(QStringLiteral("stale"));
        QVERIFY(TypeInto(Box(QStringLiteral("Text1_1")), wind));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The spoilt report makes this a reliable signal, also in the row where the wind stays at
        // 3 and neither the distance nor the state would show that a calculation took place.
        QTRY_COMPARE(ReportLines(), report);
        QCOMPARE(Box(QStringLiteral("Text5"))->text(), distance);
        QCOMPARE(ui_.window()->state().Emission, 10.0f);
        QCOMPARE(ui_.window()->state().WindSpeed, wind.toFloat());
        QVERIFY(ui_.watcher().Idle());
    }

    void class_changes_recalculate_by_the_whole_part_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("distance");
        QTest::addColumn<QStringList>("report");
        QTest::addColumn<bool>("stackFrameShown");
        // This row and the next reach class II by different options, one with a stack and one
        // without, and must end in the same figures. Only the frame shown differs.
        QTest::newRow("class II: stack below a third")
            << QStringList{"Option2_1"} << "1055" << ReportFor("470", "0.036", "1.77", "0.84")
            << true;
        QTest::newRow("class II: no stack, acute index")
            << QStringList{"Option1_1"} << "1055" << ReportFor("470", "0.036", "1.77", "0.84")
            << false;
        QTest::newRow("class III: no stack, chronic index")
            << QStringList{"Option1_1", "Option3_1"} << "888"
            << ReportFor("350", "0.021", "1.85", "0.84") << false;
        QTest::newRow("class I again: the stack frame kept its choice")
            << QStringList{"Option1_1", "Option3_1", "Option1_0"} << "1331"
            << ReportFor("700", "0.036", "1.77", "0.84") << true;
    }
    void class_changes_recalculate_by_the_whole_part()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, distance);
        QFETCH(QStringList, report);
        QFETCH(bool, stackFrameShown);
        // Each click must have taken effect before the next one: the option for the chronic index
        // can be clicked only after the option for no stack has brought up its frame.
        for (const QString& name : clicks) {
            auto* option = Control<QRadioButton>(name);
            ClickOption(option);
            QTRY_VERIFY(option->isChecked());
            QCOMPARE(QApplication::focusWidget(), option);
        }
        QTRY_COMPARE(Box(QStringLiteral("Text5"))->text(), distance);
        QCOMPARE(ReportLines(), report);
        QCOMPARE(!Control<QGroupBox>(QStringLiteral("Frame3_0"))->isHidden(), stackFrameShown);
        // Together with the check before it, this demands that exactly one of the two overlapping
        // frames is shown.
        QCOMPARE(!Control<QGroupBox>(QStringLiteral("Frame3_1"))->isHidden(), !stackFrameShown);
    }

    void arrow_to_distance_rounds_where_the_recalculation_cut_off()
    {
        // Class II lands at about 1055.87: 1055 by its whole part, 1056 rounded.
        ClickOption(Control<QRadioButton>(QStringLiteral("Option2_1")));
        // Waiting for the cut-off value first makes sure that the 1056 below comes from the arrow
        // and not from the change of class.
        QTRY_COMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1055"));
        QTest::mouseClick(Control<QPushButton>(QStringLiteral("Command1_0")), Qt::LeftButton);
        QTRY_COMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1056"));
        QVERIFY(std::abs(ui_.window()->state().Distance - 1055.87f) < 0.01f);
    }

    void arrow_to_emission_reads_the_distance_box()
    {
        // The typed 1331 lies slightly below the stored 1331.42, which is why the emission comes
        // back as 9.99457, shown as 9.99, and not as the original 10.
        QVERIFY(TypeInto(Box(QStringLiteral("Text5")), QStringLiteral("1331")));
        QTest::mouseClick(Control<QPushButton>(QStringLiteral("Command1_1")), Qt::LeftButton);
        QTRY_COMPARE(Box(QStringLiteral("Text4"))->text(), QStringLiteral("9.99"));
        QCOMPARE(ui_.window()->state().Distance, 1331.0f);
        QVERIFY(std::abs(ui_.window()->state().Emission - 9.99457f) < 0.0001f);
        QCOMPARE(ReportLines(), ReportFor("700", "0.036", "1.77", "0.84"));
    }

    void arrow_to_distance_reads_the_emission_box_unless_it_was_refused_data()
    {
        QTest::addColumn<QString>("emission");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("slowly");
        QTest::newRow("accepted emission is computed") << "20" << false << false;
        QTest::newRow("refused emission is not computed") << "-3" << true << false;
        // A hand takes a while between pressing and releasing, long enough for the
        // check of the box being left to run before the release.
        QTest::newRow("accepted emission, slow press") << "20" << false << true;
        QTest::newRow("refused emission, slow press") << "-3" << true << true;
    }
    void arrow_to_distance_reads_the_emission_box_unless_it_was_refused()
    {
        QFETCH(QString, emission);
        QFETCH(bool, refused);
        QFETCH(bool, slowly);
        auto* box = Box(QStringLiteral("Text4"));
        QVERIFY(TypeInto(box, emission));
        // Lets pending events run, after which Take() empties the watcher. The count of boxes
        // further down then covers the click on the arrow alone.
        QTest::qWait(20);
        ui_.watcher().Take();
        // A copy, not a reference: the state of the window may change during the click and has to
        // be compared with what it was.
        const hpd::CalcState before = ui_.window()->state();
        auto* arrow = Control<QPushButton>(QStringLiteral("Command1_0"));
        // mouseClick() sends press and release without a pause, so a check that was queued when
        // the focus left the box may run after the release. The wait in between lets it run while
        // the button is still down.
        if (slowly) {
            QTest::mousePress(arrow, Qt::LeftButton);
            QTest::qWait(100);
            QTest::mouseRelease(arrow, Qt::LeftButton);
        } else {
            QTest::mouseClick(arrow, Qt::LeftButton);
        }
        // The button must come up again even when the refusal takes the focus away in the middle
        // of the press.
        QTRY_VERIFY(!arrow->isDown());
        if (refused) {
            QTRY_VERIFY(!ui_.watcher().Idle());
            // Exactly one box: the refused entry is reported once, and the arrow does not add a
            // message of its own.
            QCOMPARE(ui_.watcher().Take().size(), 1);
            QTRY_COMPARE(QApplication::focusWidget(), box);
            QCOMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1331"));
            QVERIFY(SameState(ui_.window()->state(), before));
        } else {
            // Pressing the arrow is what stores the emission, so the change from 10 to 20 shows
            // that the calculation read the box.
            QTRY_COMPARE(ui_.window()->state().Emission, 20.0f);
            // Twice the emission needs a longer distance.
            QVERIFY(Box(QStringLiteral("Text5"))->text().toInt() > 1331);
        }
    }

    void wind_speed_abc_is_refused_with_beep_message_and_focus_back()
    {
        auto* wind = Box(QStringLiteral("Text1_1"));
        QVERIFY(TypeInto(wind, QStringLiteral("abc")));
        // Typing alone must not raise a message; the check belongs to leaving the box. The pause
        // gives a wrongly early one time to show up.
        QTest::qWait(20);
        QVERIFY(ui_.watcher().Idle());
        const hpd::CalcState before = ui_.window()->state();
        // The spy has to exist before Tab is pressed, as it records only signals emitted after its
        // creation.
        QSignalSpy beeps(ui_.window(), &frmToolsDist::beeped);

        QTest::keyClick(wind, Qt::Key_Tab);
        QTRY_COMPARE(beeps.size(), 1);
        QTRY_COMPARE(QApplication::focusWidget(), wind);
        QTRY_COMPARE(wind->selectedText(), QStringLiteral("abc"));
        const auto boxes = ui_.watcher().Take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, kRefusal);
        QCOMPARE(boxes[0].title, kNoticeTitle);
        QCOMPARE(boxes[0].icon, QMessageBox::NoIcon);
        QCOMPARE(boxes[0].buttonCount, 1);
        QCOMPARE(boxes[0].standardButtons, QMessageBox::StandardButtons(QMessageBox::Ok));

        // The refused text stays in the box, selected, so that the user can correct it or type
        // over it, while the state keeps the last valid wind speed.
        QCOMPARE(wind->text(), QStringLiteral("abc"));
        QCOMPARE(ui_.window()->state().WindSpeed, 3.0f);
        QVERIFY(SameState(ui_.window()->state(), before));
        QCOMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1331"));
    }

    void entries_are_checked_when_their_box_is_left_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // The emission range is open below and closed above: 10000 is accepted and 10000.5
        // refused, while 0.00001 itself is refused and 0.000011 accepted.
        QTest::newRow("emission at the upper bound") << "Text4"
                                                     << "10000" << true;
        QTest::newRow("emission just above the lower bound") << "Text4"
                                                             << "0.000011" << true;
        QTest::newRow("emission above the upper bound") << "Text4"
                                                        << "10000.5" << false;
        QTest::newRow("emission at the lower bound") << "Text4"
                                                     << "0.00001" << false;
        QTest::newRow("emission zero") << "Text4"
                                       << "0" << false;
        QTest::newRow("emission negative") << "Text4"
                                           << "-3" << false;
        QTest::newRow("distance positive") << "Text5"
                                           << "500" << true;
        QTest::newRow("distance zero") << "Text5"
                                       << "0" << false;
        // A float ends near 3.4e38, so 1e39 cannot be stored, although it is an ordinary double.
        // The wind speed row below tests the same limit.
        QTest::newRow("distance beyond a float") << "Text5"
                                                 << "1e39" << false;
        QTest::newRow("area negative") << "Text1_0"
                                       << "-5" << false;
        // A double ends near 1.8e308. The entry therefore counts as 0 and is refused as an area
        // that is not positive.
        QTest::newRow("area beyond a double reads as 0") << "Text1_0"
                                                         << "1e400" << false;
        QTest::newRow("wind speed beyond a float") << "Text1_1"
                                                   << "1e39" << false;
        // The entry is positive as a double, but the smallest positive float is about 1.4e-45, so
        // it would be stored as 0. The check thus has to look at the value after the conversion to
        // float.
        QTest::newRow("limit that a float stores as 0") << "Text1_2"
                                                        << "1e-50" << false;
        QTest::newRow("limit empty") << "Text1_2"
                                     << "" << false;
    }
    void entries_are_checked_when_their_box_is_left()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        auto* entry = Box(box);
        // TypeInto() cannot enter an empty text, so a character replaces the old entry and is then
        // deleted.
        if (text.isEmpty()) {
            QVERIFY(TypeInto(entry, QStringLiteral("x")));
            QTest::keyClick(entry, Qt::Key_Backspace);
        } else {
            QVERIFY(TypeInto(entry, text));
        }
        QTest::qWait(20);
        ui_.watcher().Take();
        const hpd::CalcState before = ui_.window()->state();
        QSignalSpy beeps(ui_.window(), &frmToolsDist::beeped);

        QTest::keyClick(entry, Qt::Key_Tab);
        if (accepted) {
            QTRY_VERIFY(QApplication::focusWidget() != entry);
            // The absence of a message cannot be awaited, so the test allows some time for a late
            // beep or box before it checks that there was none.
            QTest::qWait(50);
            QCOMPARE(beeps.size(), 0);
            QVERIFY(ui_.watcher().Idle());
        } else {
            QTRY_COMPARE(beeps.size(), 1);
            QTRY_COMPARE(QApplication::focusWidget(), entry);
            const auto boxes = ui_.watcher().Take();
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].text, kRefusal);
            QCOMPARE(entry->text(), text);
            QVERIFY(SameState(ui_.window()->state(), before));
        }
    }

    void area_box_reads_leniently_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("area");
        // Reading stops at the first character that cannot belong to the number, so "12 kg" gives
        // 12. Blanks between digits are skipped, so "1 000" gives 1000 and not 1.
        QTest::newRow("unit after the number") << "12 kg" << 12.0;
        QTest::newRow("blank between the digits") << "1 000" << 1000.0;
        QTest::newRow("exponent") << "2.5e3" << 2500.0;
    }
    void area_box_reads_leniently()
    {
        QFETCH(QString, text);
        QFETCH(double, area);
        auto* box = Box(QStringLiteral("Text1_0"));
        QVERIFY(TypeInto(box, text));
        QTest::keyClick(box, Qt::Key_Tab);
        // The area is not stored itself, so it is checked through the radius of a circle of that
        // area. For 12 this is the root of 12 / 3.1415927, about 1.9544, worked out in double and
        // narrowed to float at the end.
        const auto radius = static_cast<float>(std::sqrt(area / 3.1415927));
        QTRY_COMPARE(ui_.window()->state().Radius, radius);
        // The entry is not tidied up: "12 kg" stays as typed although 12 was used.
        QCOMPARE(box->text(), text);
        QVERIFY(ui_.watcher().Idle());
    }

    void focus_by_click_or_tab_selects_the_whole_text()
    {
        auto* limit = Box(QStringLiteral("Text1_2"));
        QTest::mouseClick(limit, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), limit);
        QTRY_COMPARE(limit->selectedText(), QStringLiteral("0.15"));
        // The click's own cursor placement must not undo the selection afterwards.
        QTest::qWait(50);
        QCOMPARE(limit->selectedText(), QStringLiteral("0.15"));

        // Goes backwards from the limit to the wind box, so that selection on focus is also tested
        // for a box reached by keyboard.
        QTest::keyClick(limit, Qt::Key_Backtab);
        auto* wind = Box(QStringLiteral("Text1_1"));
        QTRY_COMPARE(QApplication::focusWidget(), wind);
        QCOMPARE(wind->selectedText(), QStringLiteral("3"));
    }

    void leaving_the_window_runs_no_check_and_coming_back_no_activation()
    {
        auto* wind = Box(QStringLiteral("Text1_1"));
        QVERIFY(TypeInto(wind, QStringLiteral("abc")));
        QTest::qWait(20);
        ui_.watcher().Take();
        const hpd::CalcState before = ui_.window()->state();

        // A second top-level window takes the activation away. The wind box loses the focus by
        // this, but the user has not moved on to another control, so the invalid "abc" must not be
        // refused yet.
        QWidget other;
        other.setWindowTitle(QStringLiteral("other"));
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTest::qWait(50);
        QVERIFY(ui_.watcher().Idle());

        ui_.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ui_.window()));
        // Qt gives the focus back to the widget that had it when the window becomes active again,
        // so the user can go on with the unfinished entry.
        QTRY_COMPARE(QApplication::focusWidget(), wind);
        QTest::qWait(50);
        QVERIFY(ui_.watcher().Idle());
        // A second activation would have read "abc" into the wind speed.
        QVERIFY(SameState(ui_.window()->state(), before));
        QCOMPARE(wind->text(), QStringLiteral("abc"));
        QCOMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1331"));
    }

    void floating_point_fault_is_a_message_and_the_window_goes_on()
    {
        // Qc grows about as L^1.645 in the far range: at L = 1e30 it lies far
        // beyond a float's 3.4e38.
        auto* distance = Box(QStringLiteral("Text5"));
        // 1e30 fits in a float and passes the check of the box, so the failure arises in the
        // formula: 1e30 to the power 1.645 is about 1e49.
        QVERIFY(TypeInto(distance, QStringLiteral("1e30")));
        const hpd::CalcState before = ui_.window()->state();
        const QStringList reportBefore = ReportLines();
        QTest::mouseClick(Control<QPushButton>(QStringLiteral("Command1_1")), Qt::LeftButton);
        QTRY_VERIFY(!ui_.watcher().Idle());
        const auto boxes = ui_.watcher().Take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, kNoticeTitle);
        QCOMPARE(boxes[0].text, QStringLiteral("计算结果超出数值范围!"));
        // Emission box and report keep their old contents, so a failed calculation leaves no
        // partial result on show.
        QCOMPARE(Box(QStringLiteral("Text4"))->text(), QStringLiteral("10"));
        QCOMPARE(ReportLines(), reportBefore);
        // "←" stored the distance it read before the formula failed; the emission
        // stays the one stored before.
        QCOMPARE(ui_.window()->state().Emission, before.Emission);
        QCOMPARE(ui_.window()->state().Distance, 1e30f);

        // The emission box still holds 10, so the opposite arrow finds the start-up distance again
        // and overwrites the 1e30.
        QTest::mouseClick(Control<QPushButton>(QStringLiteral("Command1_0")), Qt::LeftButton);
        QTRY_COMPARE(distance->text(), QStringLiteral("1331"));
    }

    void unreachable_distance_empties_the_distance_box()
    {
        // Qc / Cm = 1e7 puts the root near 1.8 million m, beyond the 1.2 million m or
        // so that 500 draws of at most 10000 m each reach from the start at 10000.
        QVERIFY(TypeInto(Box(QStringLiteral("Text1_2")), QStringLiteral("0.001")));
        // Clicking into the emission box leaves the limit box, which recalculates with the stored
        // emission of 10. Qc / Cm is then 10 / 0.001 = 1e4, a distance the search is expected to
        // find, hence no message up to here.
        QVERIFY(TypeInto(Box(QStringLiteral("Text4")), QStringLiteral("10000")));
        QTRY_VERIFY(!Box(QStringLiteral("Text5"))->text().isEmpty());
        QTest::qWait(20);
        QVERIFY(ui_.watcher().Idle());
        // Taken after that recalculation, so it is the distance for the limit 0.001 and not the
        // start-up one.
        const float distanceBefore = ui_.window()->state().Distance;

        QTest::mouseClick(Control<QPushButton>(QStringLiteral("Command1_0")), Qt::LeftButton);
        QTRY_VERIFY(!ui_.watcher().Idle());
        const auto boxes = ui_.watcher().Take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, kNoticeTitle);
        QCOMPARE(boxes[0].text, QStringLiteral("在搜索范围内未找到卫生防护距离!"));
        QCOMPARE(Box(QStringLiteral("Text5"))->text(), QString());
        // A failed search clears the box but leaves the last distance found in the state, so the
        // two differ until the next successful calculation.
        QCOMPARE(ui_.window()->state().Distance, distanceBefore);

        // Back to the start-up emission, the window computes as before.
        QVERIFY(TypeInto(Box(QStringLiteral("Text1_2")), QStringLiteral("0.15")));
        QVERIFY(TypeInto(Box(QStringLiteral("Text4")), QStringLiteral("10")));
        // The arrow is needed to make 10 the stored emission again; typing it into the box does
        // not do that. cleanup() also checks that no further message came up on the way back.
        QTest::mouseClick(Control<QPushButton>(QStringLiteral("Command1_0")), Qt::LeftButton);
        QTRY_COMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1331"));
    }

    void version_line_follows_the_application_version_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("ending");
        QTest::newRow("this release") << "1.0.2"
                                      << "  Ver 1.0.2";
        QTest::newRow("numbers are not padded") << "2.10.0"
                                                << "  Ver 2.10.0";
        QTest::newRow("missing parts are 0") << "3"
                                             << "  Ver 3.0.0";
    }
    void version_line_follows_the_application_version()
    {
        QFETCH(QString, version);
        QFETCH(QString, ending);
        // The version belongs to the whole application, so it is put back right after the window
        // is built. A failing check returns from the function at once, and the other tests would
        // otherwise run with the changed version.
        const QString saved = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(version);
        // The line is composed during construction, so the version has to be set before this and
        // may be restored before the text is read.
        frmToolsDist fresh;
        QCoreApplication::setApplicationVersion(saved);
        const QString line = fresh.findChild<QLabel*>(QStringLiteral("About"))->text();
        QVERIFY2(line.endsWith(ending), qPrintable(line));
        QVERIFY(line.startsWith(QStringLiteral("hpdcalc")));
        // With the ending removed, the rest must close with a comma, which separates the text
        // before it from the two blanks and "Ver".
        QVERIFY(line.chopped(ending.size()).endsWith(QLatin1Char(',')));
    }
};

// Creates the application object and runs the private slots. The .moc file is included after it
// because a class with Q_OBJECT defined in a .cpp file needs its generated code in the same
// translation unit.
QTEST_MAIN(FrmToolsDistTest)
#include "tst_frm_tools_dist.moc"
