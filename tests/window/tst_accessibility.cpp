// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// What a screen reader hears, through Qt's accessibility interface, which the AT-SPI
// bridge on Linux and UI Automation on Windows both read.
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "tests/window/window_test_support.h"
#include "window/app_info.h"
#include "model/calc_record.h"
#include "window/control_table.h"

namespace {

// Gives the interface through which a screen reader would see the object. Qt keeps these
// interfaces in its own cache, so callers never delete them. A missing one ends the whole test
// program through qFatal, not just the running test, so callers may use the result without
// checking for null.
QAccessibleInterface* Accessible(QObject* object)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    if (!face)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return face;
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and once more for each data
// row, so each row works on a window opened for it and no choice or typed value is carried into
// the next. The rows name the controls by strings such as "Text5", which ui_ looks up; a control
// that is renamed must be renamed in these tables too.
class AccessibilityTest : public QObject {
    Q_OBJECT

private:
    // One object serves the whole run; its window is opened and closed again around each row, so
    // pointers to controls must not be kept from one test to the next.
    hpd::test::WindowUnderTest ui_;

private Q_SLOTS:
    // Runs once, before the first init(), so the application is set up before a window opens.
    void initTestCase() { hpd::SetUpApplication(); }
    void init() { QVERIFY(ui_.Open()); }
    // Runs after a failed test as well. A test that provokes a message box on purpose has to take
    // it from the watcher itself, as distance_box_tells_when_there_is_no_distance does.
    void cleanup() { QVERIFY2(ui_.Close(), "a message box opened that the test did not expect"); }

    void window_is_a_dialog_named_by_its_caption()
    {
        QAccessibleInterface* window = Accessible(ui_.window());
        QCOMPARE(window->role(), QAccessible::Dialog);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("卫生防护距离"));
    }

    // Each frame is a group of its own, named by its own title, and holds its options;
    // the two inner frames are not heard under the outer frame's name.
    void frames_are_groupings_named_by_their_own_title_data()
    {
        // Column names and types must match the QFETCH lines of the test function. Qt Test turns
        // the plain literals of the rows into QString as UTF-8, so this source has to stay in that
        // encoding.
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("member");
        QTest::newRow("parameters") << "Frame2"
                                    << "污染源参数"
                                    << "Option1_0";
        QTest::newRow("stack") << "Frame3_0"
                               << "排气筒的污染物排放量"
                               << "Option2_0";
        QTest::newRow("concentration") << "Frame3_1"
                                       << "无组织排放的有害物容许浓度"
                                       << "Option3_1";
        QTest::newRow("results") << "Frame4"
                                 << "排放量与防护距离"
                                 << "Command1_0";
    }
    void frames_are_groupings_named_by_their_own_title()
    {
        QFETCH(QString, frame);
        QFETCH(QString, title);
        QFETCH(QString, member);
        QAccessibleInterface* group = Accessible(ui_.Control<QGroupBox>(frame));
        QCOMPARE(group->role(), QAccessible::Grouping);
        QCOMPARE(group->text(QAccessible::Name), title);
        // Compares the direct parent, not just some ancestor: Option2_0 must sit under Frame3_0
        // itself. The member is fetched as a plain QWidget because the last row names an arrow
        // button and the others name radio buttons.
        QCOMPARE(Accessible(ui_.Control<QWidget>(member))->parent()->object(),
                 ui_.Control<QGroupBox>(frame));
    }

    void yes_and_no_are_described_by_their_question_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("name");
        QTest::newRow("yes") << "Option1_0"
                             << "有";
        QTest::newRow("no") << "Option1_1"
                            << "无";
    }
    void yes_and_no_are_described_by_their_question()
    {
        QFETCH(QString, option);
        QFETCH(QString, name);
        QAccessibleInterface* face = Accessible(ui_.Control<QWidget>(option));
        QCOMPARE(face->role(), QAccessible::RadioButton);
        QCOMPARE(face->text(QAccessible::Name), name);
        // Heard alone, 有 or 无 does not tell what is being answered, so both options must carry the
        // same question as their description.
        QCOMPARE(face->text(QAccessible::Description), QStringLiteral("排放同种有害气体的排气筒"));
    }

    // Inside a class frame the question is the frame's title.
    void inner_options_are_described_by_their_question_data()
    {
        // The questions repeat the titles expected of Frame3_0 and Frame3_1 in the frames test; a
        // new wording of a title has to be entered in both tables.
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("question");
        QTest::newRow("above a third") << "Option2_0"
                                       << "排气筒的污染物排放量";
        QTest::newRow("below a third") << "Option2_1"
                                       << "排气筒的污染物排放量";
        QTest::newRow("acute") << "Option3_0"
                               << "无组织排放的有害物容许浓度";
        QTest::newRow("chronic") << "Option3_1"
                                 << "无组织排放的有害物容许浓度";
    }
    void inner_options_are_described_by_their_question()
    {
        QFETCH(QString, option);
        QFETCH(QString, question);
        QAccessibleInterface* face = Accessible(ui_.Control<QWidget>(option));
        QCOMPARE(face->role(), QAccessible::RadioButton);
        QCOMPARE(face->text(QAccessible::Description), question);
    }

    // An arrow controls the box it writes its result into.
    void each_arrow_controls_the_box_it_writes_data()
    {
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<QString>("writes");
        QTest::addColumn<QString>("reads");
        QTest::newRow("to distance") << "Command1_0"
                                     << "Text5"
                                     << "Text4";
        QTest::newRow("to emission") << "Command1_1"
                                     << "Text4"
                                     << "Text5";
    }
    void each_arrow_controls_the_box_it_writes()
    {
        QFETCH(QString, arrow);
        QFETCH(QString, writes);
        QFETCH(QString, reads);
        // Collects the objects behind the related interfaces, so that they can be compared with
        // the boxes by pointer.
        QList<QObject*> controlled;
        for (const auto& [face, relation] :
             Accessible(ui_.Control<QWidget>(arrow))->relations(QAccessible::Controlled))
            controlled << face->object();
        // Both checks are needed: an arrow with no relation at all would pass the second, and one
        // tied to both boxes would pass the first.
        QVERIFY(controlled.contains(ui_.Box(writes)));
        QVERIFY(!controlled.contains(ui_.Box(reads)));
    }

    // The distance box tells which level its distance is adopted at, and the step that
    // leads to it, after every calculation.
    void distance_box_tells_the_adopted_level_data()
    {
        // The radio buttons to click, in order, once the window is open; an empty list leaves the
        // start-up choices as they are.
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("level");
        // Start-up, class I: about 1331.42, above 1200, so 1400, 200 m above 1200.
        QTest::newRow("start-up") << QStringList{} << "采用值 1400 m(级差 200 m)";
        // Class II: about 1055.87, above 1000, so 1200, 200 m above 1000.
        QTest::newRow("class II") << QStringList{"Option2_1"} << "采用值 1200 m(级差 200 m)";
        // Class III: about 888.06, so 900, 100 m above 800.
        QTest::newRow("class III")
            << QStringList{"Option1_1", "Option3_1"} << "采用值 900 m(级差 100 m)";
    }
    void distance_box_tells_the_adopted_level()
    {
        QFETCH(QStringList, choices);
        QFETCH(QString, level);
        for (const QString& name : choices) {
            auto* option = ui_.Control<QRadioButton>(name);
            // A radio button takes clicks on its indicator and label only, while QTest clicks the
            // middle of the widget by default, which can lie beyond a short label. A point 6
            // pixels from the left at half height meets the indicator.
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
            // Lets events run until the choice has taken effect, before the next option is clicked
            // or the state is read.
            QTRY_VERIFY(option->isChecked());
        }
        // The computed value comes from the window's own state, so the row fixes only the adopted
        // level. At start-up, with a Distance of about 1331.42, the whole text should read 采用值
        // 1400 m(级差 200 m)；计算值 1331.42 m.
        const QString computed =
            QStringLiteral("计算值 %1 m")
                .arg(QString::fromStdString(hpd::TwoDecimalsText(ui_.window()->state().Distance)));
        const QString expected = level + QStringLiteral("；") + computed;
        QLineEdit* distance = ui_.Box(QStringLiteral("Text5"));
        QCOMPARE(distance->toolTip(), expected);
        const QString description = Accessible(distance)->text(QAccessible::Description);
        // The description opens with the unit, as entry_boxes_say_their_unit_in_words checks,
        // tells what the arrows do and ends with the same text as the tool tip. The level comes
        // last because it is the part that changes.
        QVERIFY2(description.contains(QStringLiteral("→与重新计算写入此框，←读取此框")),
                 qPrintable(description));
        QVERIFY2(description.endsWith(expected), qPrintable(description));
    }

    // Here the distance is an input, so the text after the level says 输入值 with the typed number
    // instead of 计算值.
    void distance_box_tells_the_level_of_a_distance_typed_for_the_emission()
    {
        QLineEdit* distance = ui_.Box(QStringLiteral("Text5"));
        // Leaving the area box recalculates, which writes the distance box: first that.
        distance->setFocus(Qt::OtherFocusReason);
        // Lets the events of the focus change run out before the text is set; a recalculation
        // coming later would overwrite the typed distance.
        QTest::qWait(50);
        distance->setText(QStringLiteral("1000.4"));
        QTest::mouseClick(ui_.Control<QPushButton>(QStringLiteral("Command1_1")), Qt::LeftButton);
        // The emission box holds 10 at start-up, so any other text shows that the calculation from
        // the distance has been written and the tool tip can be read.
        QTRY_VERIFY(ui_.Box(QStringLiteral("Text4"))->text() != QStringLiteral("10"));
        // Just above 1000 the next level is 1200, 200 m up.
        QCOMPARE(distance->toolTip(), QStringLiteral("采用值 1200 m(级差 200 m)；输入值 1000.4 m"));
        QVERIFY(Accessible(distance)->text(QAccessible::Description).endsWith(distance->toolTip()));
    }

    // Goes in two steps: first a large emission that still has a distance, then a limit so low
    // that none is found. The box therefore holds a number beforehand, and finding it empty shows
    // that it was cleared.
    void distance_box_tells_when_there_is_no_distance()
    {
        // 10000 kg/h over 0.001 mg/m3 lies beyond the search's reach: a notice, and the
        // box is cleared.
        QLineEdit* emission = ui_.Box(QStringLiteral("Text4"));
        emission->setFocus(Qt::OtherFocusReason);
        QTest::qWait(50);
        emission->setText(QStringLiteral("10000"));
        QTest::mouseClick(ui_.Control<QPushButton>(QStringLiteral("Command1_0")), Qt::LeftButton);
        QLineEdit* distance = ui_.Box(QStringLiteral("Text5"));
        // Waits for the first result, so that the emission of 10000 is known to be in use before
        // the limit changes.
        QTRY_COMPARE(distance->text(), QStringLiteral("87004"));
        QLineEdit* limit = ui_.Box(QStringLiteral("Text1_2"));
        limit->setFocus(Qt::OtherFocusReason);
        QTest::qWait(50);
        limit->setText(QStringLiteral("0.001"));
        // No arrow is pressed this time: leaving the box with Tab is what starts the calculation.
        QTest::keyClick(limit, Qt::Key_Tab);
        QTRY_VERIFY(!ui_.watcher().Idle());
        // Exactly one notice is expected. Take() also empties the watcher's list, so the notice
        // does not remain there for cleanup().
        QCOMPARE(ui_.watcher().Take().size(), 1);
        // QString compares null and empty as equal, so either counts as cleared.
        QCOMPARE(distance->text(), QString());
        QCOMPARE(distance->toolTip(), QStringLiteral("无计算值"));
        QVERIFY(Accessible(distance)
                    ->text(QAccessible::Description)
                    .endsWith(QStringLiteral("无计算值")));
    }

    void arrows_are_named_by_what_they_do_and_still_show_the_arrow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("to distance") << "Command1_0"
                                     << "由排放量计算距离"
                                     << "→";
        QTest::newRow("to emission") << "Command1_1"
                                     << "由距离计算排放量"
                                     << "←";
    }
    void arrows_are_named_by_what_they_do_and_still_show_the_arrow()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        auto* arrow = ui_.Control<QPushButton>(button);
        QAccessibleInterface* face = Accessible(arrow);
        QCOMPARE(face->role(), QAccessible::Button);
        // Without a name of its own a button is announced by its text, which here would be the
        // bare arrow; the next check makes sure that naming it has not changed what is drawn.
        QCOMPARE(face->text(QAccessible::Name), name);
        QCOMPARE(arrow->text(), shown);
    }

    // Names and descriptions say the unit in words; the labels on the screen keep
    // their symbols.
    void entry_boxes_say_their_unit_in_words_data()
    {
        // The unit stands in the table twice, within the name and alone, because the name is
        // compared whole and the description only by its beginning.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("labelText");
        QTest::newRow("area") << "Text1_0"
                              << "无组织排放源面积，平方米"
                              << "平方米"
                              << "Label1_0"
                              << "无组织排放源面积 [  m^2 ]:";
        QTest::newRow("wind speed") << "Text1_1"
                                    << "近五年平均风速，米每秒"
                                    << "米每秒"
                                    << "Label1_1"
                                    << "近五年平均风速   [  m/s ]:";
        QTest::newRow("limit") << "Text1_2"
                               << "环境标准浓度限值，毫克每立方米"
                               << "毫克每立方米"
                               << "Label1_2"
                               << "环境标准浓度限值 [mg/m^3]:";
        QTest::newRow("emission") << "Text4"
                                  << "无组织排放量，千克每小时"
                                  << "千克每小时"
                                  << "Label1_3"
                                  << "无组织排放量[ kg/hr]";
        QTest::newRow("distance") << "Text5"
                                  << "卫生防护距离，米"
                                  << "米"
                                  << "Label1_4"
                                  << "卫生防护距离[ m ]";
    }
    void entry_boxes_say_their_unit_in_words()
    {
        QFETCH(QString, box);
        QFETCH(QString, name);
        QFETCH(QString, unit);
        QFETCH(QString, label);
        QFETCH(QString, labelText);
        QAccessibleInterface* face = Accessible(ui_.Box(box));
        QCOMPARE(face->role(), QAccessible::EditableText);
        QCOMPARE(face->text(QAccessible::Name), name);
        // Only the beginning is compared, since more may follow the unit: the distance box goes on
        // with its arrows and its adopted level.
        QVERIFY2(face->text(QAccessible::Description).startsWith(QStringLiteral("单位为") + unit),
                 qPrintable(face->text(QAccessible::Description)));
        // Compared character by character, so the runs of spaces inside the label texts count.
        QCOMPARE(ui_.Control<QLabel>(label)->text(), labelText);
        // The label is tied to its box, so readers that walk relations find it too.
        QCOMPARE(ui_.Control<QLabel>(label)->buddy(), ui_.Box(box));
    }
};

// Creates the QApplication before the test object, so the application exists by the time ui_ is
// constructed. The include below it brings in the meta-object code that Q_OBJECT needs for a class
// defined in a source file.
QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
