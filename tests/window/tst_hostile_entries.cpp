// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Whatever reaches an entry box, typed, pasted or composed by an input method, the
// window either refuses it with its message or computes what the lenient reading
// makes of it; it never stores NaN or infinity, and it computes the start-up case
// correctly afterwards. Every row starts from a freshly created window.
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <array>
#include <cmath>
#include <memory>

#include "tests/window/window_test_support.h"
#include "model/calc_state.h"
#include "window/app_info.h"
#include "window/frm_tools_dist.h"

namespace {

using hpd::test::AllFinite;
using hpd::test::Fields;
using hpd::test::kNoticeTitle;
using hpd::test::kRefusal;
using hpd::test::ReportFor;
using hpd::test::SameState;

enum class Field { Area, Wind, Limit, Emission, Distance };

// How the text gets into the box. Key clicks carry Latin-1 only; text in other
// scripts comes by the clipboard or from an input method, as it does for a user.
enum class Entry { Typed, Pasted, Composed };

// How the box is left: by Tab, or by clicking an arrow, whose press takes the focus.
enum class Leave { Tab, ToDistance, ToEmission };

enum class Outcome {
    Refused,  // beep and "无效!", the focus back in the box, nothing changed
    Stored,   // a parameter taken into its field, the distance recalculated
    Passed,   // the check let it through; the box stores nothing
    Computed, // "←" read the distance and shows the emission in the emission box
    Fault,    // "←" ended in a floating-point fault, told by a message box
};

const QString kOverflow = QStringLiteral("计算结果超出数值范围!");

QString BoxName(Field field)
{
    switch (field) {
    case Field::Area: return QStringLiteral("Text1_0");
    case Field::Wind: return QStringLiteral("Text1_1");
    case Field::Limit: return QStringLiteral("Text1_2");
    case Field::Emission: return QStringLiteral("Text4");
    case Field::Distance: return QStringLiteral("Text5");
    }
    return {};
}

// What the user had in the box at start; the distance box gets a value that only
// "→" replaces by 1331, so that the final check sees "→" at work.
QString StartUpText(Field field)
{
    switch (field) {
    case Field::Area: return QStringLiteral("1000");
    case Field::Wind: return QStringLiteral("3");
    case Field::Limit: return QStringLiteral("0.15");
    case Field::Emission: return QStringLiteral("10");
    case Field::Distance: return QStringLiteral("1");
    }
    return {};
}

// One row: the box, how the text gets in and what it is, how the box is left, and
// what must follow. value is the stored field for Stored (for the area box its
// radius) and the stored distance for Computed and Fault; shown is the emission text
// for Computed and the message for Fault.
void AddRow(const char* name, Field box, Entry entry, const QString& text, Leave leave,
            Outcome outcome, float value = 0.0f, const QString& shown = {})
{
    QTest::newRow(name) << box << entry << text << leave << outcome << value << shown;
}

} // namespace

Q_DECLARE_METATYPE(Field)
Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(Leave)
Q_DECLARE_METATYPE(Outcome)

class HostileEntriesTest : public QObject {
    Q_OBJECT

private:
    template <typename T>
    T* Control(const QString& name) const
    {
        return ui_.Control<T>(name);
    }
    QLineEdit* Box(Field field) const { return Control<QLineEdit>(BoxName(field)); }
    QStringList ReportLines() const { return ui_.ReportLines(); }

    // Focuses the box as a user does, by a click (or Ctrl+A when it has the focus
    // already), and puts the text over the selected old one.
    bool Enter(QLineEdit* box, Entry entry, const QString& text)
    {
        if (box->hasFocus()) {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        } else {
            QTest::mouseClick(box, Qt::LeftButton);
            if (!QTest::qWaitFor(
                    [&] { return box->hasFocus() && box->selectedText() == box->text(); }))
                return false;
        }
        switch (entry) {
        case Entry::Typed:
            if (text.isEmpty())
                QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, text);
            break;
        case Entry::Pasted:
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            break;
        case Entry::Composed: {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(box, &commit);
            break;
        }
        }
        return true;
    }

    hpd::test::WindowUnderTest ui_;

private Q_SLOTS:
    void initTestCase() { hpd::SetUpApplication(); }

    void init() { QVERIFY(ui_.Open()); }

    void cleanup() { QVERIFY2(ui_.Close(), "a message box opened that the test did not expect"); }

    void entry_is_refused_or_computed_and_the_window_goes_on_data()
    {
        QTest::addColumn<Field>("box");
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Leave>("leave");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("shown");

        using enum Field;
        using enum Entry;
        using enum Leave;
        using enum Outcome;

        // Texts without a leading number read as 0, which no box takes.
        AddRow("area empty", Area, Typed, "", Tab, Refused);
        AddRow("wind only blanks", Wind, Typed, "   ", Tab, Refused);
        AddRow("wind only blanks and tabs, pasted", Wind, Pasted, " \t \t ", Tab, Refused);
        AddRow("limit lone minus", Limit, Typed, "-", Tab, Refused);
        AddRow("emission lone point", Emission, Typed, ".", Tab, Refused);
        AddRow("distance lone plus", Distance, Typed, "+", Tab, Refused);
        AddRow("wind nan", Wind, Typed, "nan", Tab, Refused);
        AddRow("emission inf", Emission, Typed, "inf", Tab, Refused);
        // "0x10" reads its leading 0.
        AddRow("area hex", Area, Typed, "0x10", Tab, Refused);
        AddRow("wind full-width digits, pasted", Wind, Pasted, "１２", Tab, Refused);
        AddRow("area full-width digits, composed", Area, Composed, "１０００", Tab, Refused);
        AddRow("limit Chinese text, composed", Limit, Composed, "零点一五", Tab, Refused);
        AddRow("emission Chinese text, pasted", Emission, Pasted, "十公斤每小时", Tab, Refused);

        // Beyond the range of a double, a number reads as 0; below its smallest
        // subnormal it is 0 as well.
        AddRow("area beyond a double", Area, Typed, "1e400", Tab, Refused);
        AddRow("wind beyond a double, negative", Wind, Typed, "-1e400", Tab, Refused);
        AddRow("distance below a double's smallest", Distance, Typed, "1e-400", Tab, Refused);
        // A double, but a float stores it as 0, which the next calculation would
        // divide by.
        AddRow("limit that a float stores as 0", Limit, Typed, "1e-50", Tab, Refused);
        AddRow("wind of 10000 nines, beyond a double", Wind, Pasted, QString(10000, u'9'), Tab,
               Refused);
        AddRow("wind of 10000 characters reading 2.5", Wind, Pasted,
               QStringLiteral("2.5") + QString(9997, u'0'), Tab, Stored, 2.5f);

        // The box keeps pasted tabs and line breaks as they are; the reading skips
        // tabs and line feeds but stops at a carriage return or a no-break space.
        // Area 1000: sqrt(1000 / 3.1415927) = 17.8412410, the float 17.841242; area 1:
        // sqrt(1 / 3.1415927) = 0.56418958, the float 0.56418955.
        AddRow("area pasted with tabs and line feeds", Area, Pasted, "1\t0\n00", Tab, Stored,
               17.841242f);
        AddRow("area pasted with a trailing CR LF", Area, Pasted, "1000\r\n", Tab, Stored,
               17.841242f);
        AddRow("wind pasted across a CR LF reads up to the CR", Wind, Pasted, "12\r\n34", Tab,
               Stored, 12.0f);
        AddRow("area pasted with a no-break thousands space reads up to it", Area, Pasted,
               "1\u00a0000", Tab, Stored, 0.56418955f);

        // The emission check: 0.00001 < v <= 10000.
        AddRow("emission at the upper bound", Emission, Typed, "10000", Tab, Passed);
        AddRow("emission just above the lower bound", Emission, Typed, "0.000011", Tab, Passed);
        AddRow("emission above the upper bound", Emission, Typed, "10000.5", Tab, Refused);
        AddRow("emission at the lower bound", Emission, Typed, "0.00001", Tab, Refused);

        // A refused box stops the arrow that was clicked.
        AddRow("emission inf, then →", Emission, Typed, "inf", ToDistance, Refused);
        AddRow("distance nan, then ←", Distance, Typed, "nan", ToEmission, Refused);
        // L = 1331 gives Qc = 9.99457, shown as 9.99.
        AddRow("distance with its unit, then ←", Distance, Pasted, "1331 m", ToEmission, Computed,
               1331.0f, "9.99");
        // L = 1e30 is range 3 with u = 3, class I: A 380, B 0.036, C 1.77, D 0.76, and
        // Qc = L^0.76 * sqrt(0.036 * L^1.77 + r^2 / 4) / 380 * 0.15
        //    = 10^22.80 * 10^25.83 / 10^2.58 * 10^-0.82 = 10^45.22, about 1.7e45,
        // far beyond a float's 3.4e38.
        AddRow("distance whose emission overflows a float, then ←", Distance, Typed, "1e30",
               ToEmission, Fault, 1e30f, kOverflow);
    }

    void entry_is_refused_or_computed_and_the_window_goes_on()
    {
        QFETCH(Field, box);
        QFETCH(Entry, entry);
        QFETCH(QString, text);
        QFETCH(Leave, leave);
        QFETCH(Outcome, outcome);
        QFETCH(float, value);
        QFETCH(QString, shown);

        auto* edit = Box(box);
        QVERIFY(Enter(edit, entry, text));
        // The box holds what was given, pasted tabs and line breaks included.
        QCOMPARE(edit->text(), text);
        // The window opens with the focus in the area box; clicking into another box
        // left it, and its check took the start-up area.
        QTest::qWait(20);
        QVERIFY(ui_.watcher().Idle());

        const hpd::CalcState before = ui_.window()->state();
        const QString emissionBefore = Box(Field::Emission)->text();
        const QString distanceBefore = Box(Field::Distance)->text();
        const QStringList reportBefore = ReportLines();
        QSignalSpy beeps(ui_.window(), &frmToolsDist::beeped);

        switch (leave) {
        case Leave::Tab: QTest::keyClick(edit, Qt::Key_Tab); break;
        case Leave::ToDistance:
            QTest::mouseClick(Control<QPushButton>(QStringLiteral("Command1_0")), Qt::LeftButton);
            break;
        case Leave::ToEmission:
            QTest::mouseClick(Control<QPushButton>(QStringLiteral("Command1_1")), Qt::LeftButton);
            break;
        }

        const hpd::CalcState& after = ui_.window()->state();
        switch (outcome) {
        case Outcome::Refused: {
            QTRY_COMPARE(beeps.size(), 1);
            QTRY_COMPARE(QApplication::focusWidget(), edit);
            // An empty box has no selection to make, and reports its start as -1.
            QTRY_VERIFY(edit->selectedText() == text
                        && (text.isEmpty() || edit->selectionStart() == 0));
            const auto boxes = ui_.watcher().Take();
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].text, kRefusal);
            QCOMPARE(boxes[0].title, kNoticeTitle);
            QCOMPARE(edit->text(), text);
            QCOMPARE(Fields(after), Fields(before));
            QCOMPARE(Box(Field::Emission)->text(), emissionBefore);
            QCOMPARE(Box(Field::Distance)->text(), distanceBefore);
            QCOMPARE(ReportLines(), reportBefore);
            break;
        }
        case Outcome::Stored: {
            QTRY_VERIFY(QApplication::focusWidget() != edit);
            const float& field = box == Field::Area ? after.Radius
                : box == Field::Wind                ? after.WindSpeed
                                                    : after.StdLimit;
            QTRY_COMPARE(field, value);
            QCOMPARE(edit->text(), text);
            QCOMPARE(after.Emission, before.Emission);
            // A recalculation shows the whole part of the distance.
            QTRY_COMPARE(Box(Field::Distance)->text(),
                         QString::number(std::floor(after.Distance), 'f', 0));
            break;
        }
        case Outcome::Passed:
            QTRY_VERIFY(QApplication::focusWidget() != edit);
            QTest::qWait(50);
            QCOMPARE(edit->text(), text);
            QCOMPARE(Fields(after), Fields(before));
            QCOMPARE(Box(Field::Distance)->text(), distanceBefore);
            break;
        case Outcome::Computed:
            QTRY_COMPARE(Box(Field::Emission)->text(), shown);
            QCOMPARE(after.Distance, value);
            QCOMPARE(ReportLines(), ReportFor("700", "0.036", "1.77", "0.84"));
            break;
        case Outcome::Fault: {
            QTRY_VERIFY(!ui_.watcher().Idle());
            const auto boxes = ui_.watcher().Take();
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].text, shown);
            QCOMPARE(boxes[0].title, kNoticeTitle);
            QCOMPARE(Box(Field::Emission)->text(), emissionBefore);
            QCOMPARE(ReportLines(), reportBefore);
            QCOMPARE(after.Emission, before.Emission);
            QCOMPARE(after.Distance, value); // "←" stores what it read before computing
            QCOMPARE(after.Radius, before.Radius);
            QCOMPARE(after.WindSpeed, before.WindSpeed);
            QCOMPARE(after.StdLimit, before.StdLimit);
            // The coefficients stay those selected for the distance that failed, in
            // range 3 (with u 3, class I) for each fault row.
            QCOMPARE(after.A, 380.0f);
            QCOMPARE(after.B, 0.036f);
            QCOMPARE(after.C, 1.77f);
            QCOMPARE(after.D, 0.76f);
            break;
        }
        }
        if (outcome != Outcome::Refused) {
            QTest::qWait(20);
            QCOMPARE(beeps.size(), 0);
        }
        QVERIFY(ui_.watcher().Idle());
        QVERIFY(AllFinite(after));

        // Back to the start-up entries, the hostile box first, since leaving it with
        // its text would be refused again; the distance box last, after the
        // recalculations that overwrite it.
        QList<Field> order{box};
        for (const Field other : {Field::Area, Field::Wind, Field::Limit, Field::Emission})
            if (other != box)
                order.append(other);
        order.append(Field::Distance);
        for (const Field field : order)
            QVERIFY(Enter(Box(field), Entry::Typed, StartUpText(field)));
        QTest::mouseClick(Control<QPushButton>(QStringLiteral("Command1_0")), Qt::LeftButton);
        QTRY_COMPARE(Box(Field::Distance)->text(), QStringLiteral("1331"));
        QCOMPARE(ReportLines(), ReportFor("700", "0.036", "1.77", "0.84"));
        QCOMPARE(after.Radius, 17.841242f);
        QCOMPARE(after.WindSpeed, 3.0f);
        QCOMPARE(after.StdLimit, 0.15f);
        QCOMPARE(after.Emission, 10.0f);
        QVERIFY(std::abs(after.Distance - 1331.42f) < 0.01f);
        QVERIFY(AllFinite(after));
        QTest::qWait(20);
        QCOMPARE(beeps.size(), outcome == Outcome::Refused ? 1 : 0);
        QVERIFY(ui_.watcher().Idle());
    }
};

QTEST_MAIN(HostileEntriesTest)
#include "tst_hostile_entries.moc"
