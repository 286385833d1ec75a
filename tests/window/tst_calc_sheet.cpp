// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The calculation sheet as a user gets it out of the window: shortcuts, context menus
// and the save dialog driven by real events on the X server, then the clipboard's two
// formats and the written PDF read back by independent tools (QTextDocument's HTML
// parser, poppler's pdftotext, pdffonts and pdfinfo).
#include <cmath>

#include <QClipboard>
#include <QCompleter>
#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>

#include <functional>
#include <optional>
#include <memory>
#include <vector>

#include "tests/small_disk.h"
#include "tests/window/window_test_support.h"
#include "window/app_info.h"
#include "model/number_text.h"
#include "report/calc_sheet.h"
#include "window/sheet_actions.h"
#include "window/frm_tools_dist.h"

namespace {

using hpd::test::kNoticeTitle;

// The rows of the first table in an HTML text, each as its cells joined by tabs with
// trailing empty cells left out, as the plain text writes them.
QStringList TableRows(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    QTextTable* table = nullptr;
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable*>(frame)))
            break;
    if (!table)
        return {};
    QStringList rows;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.column() != c)
                continue; // covered by a spanning cell
            QTextCursor cursor = cell.firstCursorPosition();
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            // A cell kept on one line holds its blanks as no-break spaces.
            cells << cursor.selectedText().replace(QChar::Nbsp, QLatin1Char(' '));
        }
        while (cells.size() > 1 && cells.back().isEmpty())
            cells.removeLast();
        rows << cells.join(QLatin1Char('\t'));
    }
    return rows;
}

// The plain-text line whose item is the given one.
QString LineOf(const QStringList& lines, const QString& item)
{
    for (const QString& line : lines)
        if (line.startsWith(item + QLatin1Char('\t')))
            return line;
    return QStringLiteral("<no %1>").arg(item);
}

// The value cell of the plain-text line whose item is the given one.
QString ValueOf(const QStringList& lines, const QString& item)
{
    for (const QString& line : lines) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() > 1 && cells[0] == item)
            return cells[1];
    }
    return QStringLiteral("<no %1>").arg(item);
}

QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Types text as key presses; characters beyond ASCII go as key events carrying their
// text, the way an input method delivers them.
void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), {});
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), {});
        }
    }
}

// Runs action once a widget that satisfies find is shown, while the test goes on into
// a modal loop; false from the returned check when it never came.
std::function<bool()> WhenShown(const std::function<QWidget*()>& find,
                                const std::function<void(QWidget*)>& action)
{
    auto done = std::make_shared<bool>(false);
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, find, action, done, ticks] {
        if (++*ticks > 500) { // ten seconds: the widget never came
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (QWidget* w = find(); w && w->isVisible()) {
            timer->stop();
            *done = true;
            action(w);
            timer->deleteLater();
        }
    });
    timer->start(20);
    return [done] { return *done; };
}

QMenu* OpenMenu()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

} // namespace

class CalcSheetTest : public QObject {
    Q_OBJECT

private:
    template <typename T>
    T* Control(const QString& name) const
    {
        return ui_.Control<T>(name);
    }
    QLineEdit* Box(const QString& name) const { return Control<QLineEdit>(name); }

    QStringList ClipboardLines() const
    {
        return QApplication::clipboard()->mimeData()->text().split(QLatin1Char('\n'),
                                                                   Qt::SkipEmptyParts);
    }

    void PressInWindow(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : ui_.window(), key, modifiers);
    }

    // Saves through the dialog by keys: types path into its file name box and presses
    // Return. The dialog fills its name box while it reads the folder, so the driver
    // checks the box before each key; a dialog still open after ten seconds is
    // cancelled, which fails the test instead of hanging it.
    bool SaveThroughDialog(const QString& path)
    {
        struct Drive {
            QString suggested;
            bool typed = false;
            bool done = false;
            int ticks = 0;
        };
        auto drive = std::make_shared<Drive>();
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, timer, [timer, drive, path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* name =
                dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
            const bool over = ++drive->ticks > 200;
            if (!name || !dialog->isVisible() || over) {
                if (dialog && over)
                    dialog->reject();
                if (drive->typed || over) {
                    timer->stop();
                    timer->deleteLater();
                }
                return;
            }
            if (!drive->typed)
                drive->suggested = name->text();
            drive->typed = true;
            if (name->text() != path) {
                name->setFocus();
                QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                TypeText(name, path);
                return;
            }
            // Return on a later tick than the typing: the dialog takes a typed path only
            // once it has caught up with the text. The name box's completer may have
            // opened its list meanwhile, on a busy machine; Return would then pick an
            // entry of the list instead of accepting the typed path.
            if (QCompleter* completer = name->completer();
                completer && completer->popup()->isVisible()) {
                completer->popup()->hide();
                return;
            }
            drive->done = true;
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : name,
                            Qt::Key_Return);
        });
        timer->start(50);
        const QPointer<QTimer> driver(timer);
        PressInWindow(Qt::Key_S, Qt::ControlModifier);
        // The dialog has closed: its driver goes with it, before its next tick could
        // type this path into the next test's dialog.
        delete driver.data();
        suggestedName_ = QFileInfo(drive->suggested).fileName();
        return drive->done;
    }

    // Types text into a box as a user does: a click into it, select all, the keys.
    void TypeInto(const QString& name, const QString& text)
    {
        QLineEdit* box = Box(name);
        QTest::mouseClick(box, Qt::LeftButton);
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }

    QStringList CopiedSheet()
    {
        PressInWindow(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        return ClipboardLines();
    }

    // The latest record's trigger, once a calculation after start has been kept.
    [[nodiscard]] std::optional<hpd::Trigger> LatestTrigger() const
    {
        const auto& record = ui_.window()->sheet().Latest();
        return record ? std::optional(record->trigger) : std::nullopt;
    }

    hpd::test::WindowUnderTest ui_;
    QString suggestedName_;
    std::vector<std::unique_ptr<QTemporaryDir>> temporaries_;

private Q_SLOTS:
    void initTestCase()
    {
        hpd::SetUpApplication();
        // The test drives Qt's own dialog; a desktop's native one is out of its reach.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    void init()
    {
        QApplication::clipboard()->clear();
        QVERIFY(ui_.Open());
    }

    void cleanup() { QVERIFY2(ui_.Close(), "a message box opened that the test did not expect"); }

    // Start, change the class, press "→" and copy: the spreadsheet text has one item per
    // line, and the HTML reads back as one table with a row for each of those lines.
    void a_new_users_session_copies_the_sheet_as_a_table_and_as_lines()
    {
        auto* below = Control<QRadioButton>(QStringLiteral("Option2_1"));
        QTest::mouseClick(below, Qt::LeftButton, {}, QPoint(6, below->height() / 2));
        QTRY_COMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1055"));
        QTest::mouseClick(Control<QPushButton>(QStringLiteral("Command1_0")), Qt::LeftButton);
        QTRY_COMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1056"));

        PressInWindow(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        QVERIFY(mime->hasHtml());
        QVERIFY(mime->hasText());

        const QStringList lines = ClipboardLines();
        QCOMPARE(lines.value(0), QStringLiteral("卫生防护距离计算书"));
        QCOMPARE(lines.value(1), QStringLiteral("项目\t数值\t单位\t说明\t精确值"));
        // The HTML has the plain text's rows, less the exact values, which only the
        // plain text carries, and with superscripts where the plain text writes "^".
        // Its cells run on into empty neighbours, so empty cells count for nothing.
        const qsizetype signatures = lines.indexOf(QStringLiteral("计算:"));
        QVERIFY(signatures > 2);
        QStringList expected;
        for (const QString& line : lines.mid(1, signatures - 1)) {
            QStringList cells = line.split(QLatin1Char('\t')).mid(0, 4);
            cells.removeAll(QString());
            expected << cells.join(QLatin1Char('\t'))
                            .replace(QLatin1Char('^'), QString())
                            .replace(QStringLiteral("²)"), QStringLiteral("2)"));
        }
        QStringList rows = TableRows(mime->html());
        for (QString& row : rows) {
            QStringList cells = row.split(QLatin1Char('\t'));
            cells.removeAll(QString());
            row = cells.join(QLatin1Char('\t'));
        }
        QCOMPARE(rows, expected);
        QVERIFY(mime->html().contains(QStringLiteral("L<sup>C</sup>")));
        QVERIFY(mime->html().contains(QStringLiteral("r<sup>2</sup>")));
        QCOMPARE(lines.mid(signatures, 3),
                 (QStringList{QStringLiteral("计算:"), QStringLiteral("校核:"),
                              QStringLiteral("审核:")}));
        QVERIFY(lines.value(signatures + 3).startsWith(QStringLiteral("日期:\t")));

        // Class II by the stack's share: stage 1 about 1050.54, stage 2 about 1055.87,
        // rounded 1056 by "→", adopted at 1200, the next level above 1000 + 55.87.
        QVERIFY(lines.contains(QStringLiteral("无组织排放源面积 S\t1000\tm²")));
        QVERIFY(lines.contains(QStringLiteral("近五年平均风速 u\t3\tm/s")));
        QVERIFY(lines.contains(QStringLiteral("环境标准浓度限值 Cm\t0.15\tmg/m³")));
        QVERIFY(lines.contains(QStringLiteral("无组织排放量 Qc\t10\tkg/h")));
        QVERIFY(lines.contains(QStringLiteral("排气筒的污染物排放量\t小于允许的1/3")));
        QVERIFY(lines.contains(
            QStringLiteral("污染源类别\tII类\t\t有排气筒、排放量小于允许的1/3 → II类")));
        // r = sqrt(1000 / 3.1415927) = 17.841242 as a single; L0 = 10 / 0.15 = 66.666664.
        QVERIFY(lines.contains(QStringLiteral("等效半径 r\t17.84\tm\t\t17.841242")));
        QVERIFY(lines.contains(QStringLiteral("L0 = Qc/Cm\t66.6667\t(kg/h)/(mg/m³)\t\t66.666664")));
        const QStringList second =
            LineOf(lines, QStringLiteral("第2级搜索")).split(QLatin1Char('\t'));
        QCOMPARE(second.size(), 5);
        QVERIFY(second[3].startsWith(QStringLiteral(
            "1000 m < L ≤ 2000 m 段系数 A = 470, B = 0.036, C = 1.77, D = 0.84;自 1500 m 起搜索")));
        // The exact single rounds to the shown two decimals.
        QCOMPARE(QString::number(second[4].toDouble(), 'f', 2), second[1]);
        QVERIFY(std::abs(ValueOf(lines, QStringLiteral("第1级搜索")).toDouble() - 1050.54) <= 0.01);
        QVERIFY(
            std::abs(ValueOf(lines, QStringLiteral("卫生防护距离计算值 L")).toDouble() - 1055.87)
            <= 0.01);
        QVERIFY(lines.contains(QStringLiteral("距离框显示值\t1056\tm\t四舍五入")));
        QCOMPARE(ValueOf(lines, QStringLiteral("卫生防护距离采用值")), QStringLiteral("1200"));
        // The coefficients appear once, in the stage that used them.
        QCOMPARE(mime->text().count(QStringLiteral("A = 470, B = 0.036, C = 1.77, D = 0.84")), 1);
        QVERIFY(!mime->text().contains(QStringLiteral("注意")));
    }

    void the_report_boxs_menu_adds_the_sheet_after_its_own_entries()
    {
        auto* report = Control<QTextEdit>(QStringLiteral("Text2"));
        QVERIFY(report->toolTip().contains(QStringLiteral("Ctrl+Shift+C")));
        QVERIFY(report->toolTip().contains(QStringLiteral("Ctrl+S")));

        QStringList entries;
        const auto shown = WhenShown(
            [] { return OpenMenu(); },
            [&entries](QWidget* w) {
                auto* menu = static_cast<QMenu*>(w);
                QAction* copy = nullptr;
                for (QAction* action : menu->actions()) {
                    entries << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
                    if (action->objectName() == QLatin1String("copySheet"))
                        copy = action;
                }
                if (copy)
                    QTest::mouseClick(menu, Qt::LeftButton, {},
                                      menu->actionGeometry(copy).center());
            });
        // Through the window, as the platform delivers a click: the press of the right
        // button is what asks for a context menu.
        QTest::mouseClick(ui_.window()->windowHandle(), Qt::RightButton, {},
                          report->viewport()->mapTo(ui_.window(), QPoint(20, 10)));
        QTRY_VERIFY(shown());
        // The box's own copy and select-all come first, then a separator, the sheet and
        // the way to the project table.
        QVERIFY(entries.contains(QStringLiteral("edit-copy")));
        QVERIFY(entries.contains(QStringLiteral("select-all")));
        QCOMPARE(
            entries.mid(entries.size() - 6),
            (QStringList{QStringLiteral("-"), QStringLiteral("copySheet"),
                         QStringLiteral("saveSheet"), QStringLiteral("-"),
                         QStringLiteral("openProjectTable"), QStringLiteral("addToProjectTable")}));
        QTRY_VERIFY(QApplication::clipboard()->mimeData()->hasHtml());
        QCOMPARE(ClipboardLines().value(0), QStringLiteral("卫生防护距离计算书"));
    }

    void the_free_background_offers_the_sheet_and_the_project_table()
    {
        QStringList entries;
        const auto shown = WhenShown(
            [] { return OpenMenu(); },
            [&entries](QWidget* w) {
                for (QAction* action : static_cast<QMenu*>(w)->actions())
                    entries << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
                static_cast<QMenu*>(w)->close();
            });
        // Left of the two frames, where the window shows nothing but its background.
        const QPoint free(ui_.window()->Twips(700), ui_.window()->Twips(1500));
        QCOMPARE(ui_.window()->childAt(free), nullptr);
        QTest::mouseClick(ui_.window()->windowHandle(), Qt::RightButton, {}, free);
        QTRY_VERIFY(shown());
        QCOMPARE(entries,
                 (QStringList{QStringLiteral("copySheet"), QStringLiteral("saveSheet"),
                              QStringLiteral("-"), QStringLiteral("openProjectTable"),
                              QStringLiteral("addToProjectTable")}));
    }

    // A new emission typed but not computed from, then a class change: the distance
    // comes from the stored 10 kg/h, and the sheet says so.
    void a_stale_emission_box_is_flagged()
    {
        auto* emission = Box(QStringLiteral("Text4"));
        QTest::mouseClick(emission, Qt::LeftButton);
        QTRY_VERIFY(emission->hasFocus());
        QTest::keyClick(emission, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(emission, QStringLiteral("12"));
        auto* below = Control<QRadioButton>(QStringLiteral("Option2_1"));
        QTest::mouseClick(below, Qt::LeftButton, {}, QPoint(6, below->height() / 2));
        QTRY_COMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1055"));

        PressInWindow(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QStringList lines = ClipboardLines();
        QCOMPARE(ValueOf(lines, QStringLiteral("无组织排放量 Qc")), QStringLiteral("10"));
        QCOMPARE(ValueOf(lines, QStringLiteral("排放量框")), QStringLiteral("12"));
        const int notice = static_cast<int>(lines.indexOf(QStringLiteral("注意")));
        QVERIFY(notice > 0);
        QVERIFY(notice < lines.indexOf(QStringLiteral("一、输入参数")));
        QVERIFY(mime_text_has(QStringLiteral("按已存储的排放量")));
        QVERIFY(QApplication::clipboard()->mimeData()->html().contains(QStringLiteral("排放量框")));

        // Pressing "→" computes from the box, and the notice goes.
        QTest::mouseClick(Control<QPushButton>(QStringLiteral("Command1_0")), Qt::LeftButton);
        QTRY_COMPARE(ui_.window()->state().Emission, 12.0f);
        PressInWindow(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!mime_text_has(QStringLiteral("注意")));
        QCOMPARE(ValueOf(ClipboardLines(), QStringLiteral("无组织排放量 Qc")),
                 QStringLiteral("12"));
    }

    // "←" from 1331 gives 9.99457, which the box shows as 9.99: the sheet holds the full
    // value and does not call the box stale for its rounding.
    void an_emission_sheet_holds_the_full_emission()
    {
        auto* distance = Box(QStringLiteral("Text5"));
        QTest::mouseClick(distance, Qt::LeftButton);
        QTRY_VERIFY(distance->hasFocus());
        QTest::keyClick(distance, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(distance, QStringLiteral("1331"));
        QTest::mouseClick(Control<QPushButton>(QStringLiteral("Command1_1")), Qt::LeftButton);
        QTRY_COMPARE(Box(QStringLiteral("Text4"))->text(), QStringLiteral("9.99"));

        PressInWindow(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QStringList lines = ClipboardLines();
        QVERIFY(std::abs(ValueOf(lines, QStringLiteral("允许排放量 Qc")).toDouble() - 9.99457)
                < 5e-6);
        QCOMPARE(ValueOf(lines, QStringLiteral("允许排放量 Qc")).size(),
                 8); // 7 digits and the point
        QCOMPARE(ValueOf(lines, QStringLiteral("排放量框显示值")), QStringLiteral("9.99"));
        QCOMPARE(ValueOf(lines, QStringLiteral("卫生防护距离 L(给定)")), QStringLiteral("1331"));
        QVERIFY(!mime_text_has(QStringLiteral("注意")));
    }

    // What started the calculation, and how the distance box showed its result: the
    // start-up and "→" round, a recalculation after a class or parameter change takes
    // the whole part. A sheet that named the start-up after "→", or said 四舍五入 after
    // an option click, would misreport the box's figure.
    void the_sheet_names_what_started_the_calculation_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("shownNote");
        QTest::newRow("start-up") << ""
                                  << "由排放量计算卫生防护距离(程序启动时)"
                                  << "四舍五入";
        QTest::newRow("→") << "Command1_0"
                           << "由排放量计算卫生防护距离(按“→”)"
                           << "四舍五入";
        QTest::newRow("an option click")
            << "Option2_1"
            << "由排放量计算卫生防护距离(参数或类别变更后按已存储的排放量重算)"
            << "取整数部分";
        QTest::newRow("an area typed and left by Tab")
            << "Text1_0"
            << "由排放量计算卫生防护距离(参数或类别变更后按已存储的排放量重算)"
            << "取整数部分";
    }
    void the_sheet_names_what_started_the_calculation()
    {
        QFETCH(QString, action);
        QFETCH(QString, content);
        QFETCH(QString, shownNote);
        const hpd::CalcRecord first = *ui_.window()->sheet().Latest();
        if (action == QLatin1String("Command1_0")) {
            QTest::mouseClick(Control<QPushButton>(action), Qt::LeftButton);
        } else if (action == QLatin1String("Option2_1")) {
            auto* option = Control<QRadioButton>(action);
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
        } else if (action == QLatin1String("Text1_0")) {
            TypeInto(action, QStringLiteral("2000"));
            QTest::keyClick(Box(action), Qt::Key_Tab);
        }
        if (!action.isEmpty())
            QTRY_VERIFY(ui_.window()->sheet().Latest()->when != first.when
                        || LatestTrigger() != first.trigger);
        const QStringList lines = CopiedSheet();
        QCOMPARE(ValueOf(lines, QStringLiteral("计算内容")), content);
        QCOMPARE(LineOf(lines, QStringLiteral("距离框显示值")).section(QLatin1Char('\t'), 3),
                 shownNote);
        if (action == QLatin1String("Text1_0")) {
            // The new area, taken and computed from: no box stands for another value.
            QCOMPARE(ValueOf(lines, QStringLiteral("无组织排放源面积 S")), QStringLiteral("2000"));
            QVERIFY2(!lines.contains(QStringLiteral("注意")),
                     qPrintable(lines.join(QLatin1Char('\n'))));
        }
    }

    // "←" leaves 9.99457 stored and 9.99 in the emission box; the option click then
    // recalculates from the stored value. The box stands for it: no notice.
    void after_backward_and_an_option_click_no_box_is_flagged()
    {
        TypeInto(QStringLiteral("Text5"), QStringLiteral("1331"));
        QTest::mouseClick(Control<QPushButton>(QStringLiteral("Command1_1")), Qt::LeftButton);
        QTRY_COMPARE(Box(QStringLiteral("Text4"))->text(), QStringLiteral("9.99"));
        auto* below = Control<QRadioButton>(QStringLiteral("Option2_1"));
        QTest::mouseClick(below, Qt::LeftButton, {}, QPoint(6, below->height() / 2));
        QTRY_COMPARE(LatestTrigger(), std::optional(hpd::Trigger::Recalculation));

        const QStringList lines = CopiedSheet();
        QVERIFY2(!lines.contains(QStringLiteral("注意")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(ValueOf(lines, QStringLiteral("无组织排放量 Qc")),
                 QString::fromStdString(hpd::NumberText(ui_.window()->state().Emission)));
        QCOMPARE(ValueOf(lines, QStringLiteral("污染源类别")), QStringLiteral("II类"));
    }

    // "←" at exactly 1000 takes the coefficients of L ≤ 1000 (the table's ranges are
    // L ≤ 1000 and 1000 < L ≤ 2000), and 1000 lies on the boundary itself, which the
    // sheet notes: "→" from the emission it gives lands some metres away.
    void backward_at_exactly_1000_names_the_range_up_to_1000()
    {
        TypeInto(QStringLiteral("Text5"), QStringLiteral("1000"));
        QTest::mouseClick(Control<QPushButton>(QStringLiteral("Command1_1")), Qt::LeftButton);
        QTRY_COMPARE(LatestTrigger(), std::optional(hpd::Trigger::Backward));
        const QStringList lines = CopiedSheet();
        QCOMPARE(ValueOf(lines, QStringLiteral("距离分段")), QStringLiteral("L ≤ 1000 m 段"));
        // Class I at u = 3, range 1: A 700, B 0.021, C 1.85, D 0.84.
        QCOMPARE(ValueOf(lines, QStringLiteral("系数")),
                 QStringLiteral("A = 700, B = 0.021, C = 1.85, D = 0.84"));
        QVERIFY2(LineOf(lines, QStringLiteral("系数分段边界"))
                     .startsWith(QStringLiteral("系数分段边界\t1000 m\t\tL = 1000.00 m")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // The lenient reading takes "1,000" as 1 and "2.5.3" as 2.5; an area of 1e40 passes
    // (its radius, 5.64e19, fits a single) and is reported as read, not as inf.
    void what_a_box_really_gave_is_named_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a comma in the area") << "Text1_0"
                                             << "1,000"
                                             << R"(面积框 "1,000" 按 1 读取)";
        QTest::newRow("a second point in the wind speed") << "Text1_1"
                                                          << "2.5.3"
                                                          << R"(风速框 "2.5.3" 按 2.5 读取)";
        QTest::newRow("an area past a single's range") << "Text1_0"
                                                       << "1e40"
                                                       << "无组织排放源面积 S\t1e+40\tm²";
    }
    void what_a_box_really_gave_is_named()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TypeInto(box, text);
        QTest::keyClick(Box(box), Qt::Key_Tab);
        QTRY_COMPARE(LatestTrigger(), std::optional(hpd::Trigger::Recalculation));
        const QString sheet = ClipboardTextAfterCopy();
        QVERIFY2(sheet.contains(expected), qPrintable(sheet));
        QVERIFY2(!sheet.contains(QStringLiteral("inf")), qPrintable(sheet));
        QCOMPARE(Box(box)->text(), text); // the box keeps what was typed
    }

    // A name typed without ".pdf" gets it, before the dialog asks about overwriting.
    void a_name_typed_without_pdf_is_saved_with_it()
    {
        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        QVERIFY(SaveThroughDialog(temporary.filePath(QStringLiteral("sheet"))));
        QTRY_VERIFY(QFileInfo::exists(temporary.filePath(QStringLiteral("sheet.pdf"))));
        QCOMPARE(QDir(temporary.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("sheet.pdf")});
        // The suggested name is the default one for this minute, or the next when the
        // clock turned while the dialog opened.
        const QDateTime now = QDateTime::currentDateTime();
        QVERIFY2(suggestedName_ == hpd::DefaultPdfName(now)
                     || suggestedName_ == hpd::DefaultPdfName(now.addSecs(-60)),
                 qPrintable(suggestedName_));
    }

    void ctrl_s_writes_an_a4_pdf_with_the_whole_sheet_and_its_font()
    {
        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        // Chinese characters and spaces in both the folder and the file name.
        const QString folder = temporary.filePath(QStringLiteral("计算 书"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("防护 距离.pdf"));
        const hpd::CalcState before = ui_.window()->state();
        const QString report = Control<QTextEdit>(QStringLiteral("Text2"))->toPlainText();

        QVERIFY(SaveThroughDialog(path));
        QTRY_VERIFY(QFileInfo::exists(path));
        QVERIFY2(suggestedName_.startsWith(QStringLiteral("卫生防护距离计算书-")),
                 qPrintable(suggestedName_));
        QVERIFY2(suggestedName_.endsWith(QStringLiteral(".pdf")), qPrintable(suggestedName_));
        QCOMPARE(suggestedName_.size(),
                 QStringLiteral("卫生防护距离计算书-20261222-0730.pdf").size());
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("防护 距离.pdf")});

        // Saving changed nothing of the calculation or the window.
        QVERIFY(hpd::test::SameState(ui_.window()->state(), before));
        QCOMPARE(Control<QTextEdit>(QStringLiteral("Text2"))->toPlainText(), report);
        QCOMPARE(Box(QStringLiteral("Text5"))->text(), QStringLiteral("1331"));

        if (hpd::test::OnWindowsPlatform())
            QSKIP("poppler's pdftotext, pdffonts and pdfinfo are Linux programs, which the "
                  "Windows build cannot start under Wine; the PDF's contents are checked on Linux");
        const QString text =
            Run(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
        // The start-up case: r = sqrt(1000 / 3.1415927), L0 = 10 / 0.15, stage 1 about
        // 1317.76, stage 2 about 1331.42, adopted at 1400 (1000 + 2 * 200).
        // Table cells wrap wherever the column ends, so blanks and line breaks count
        // for nothing in the comparison.
        const auto squeezed = [](QString t) {
            return t.remove(QRegularExpression(QStringLiteral("\\s")));
        };
        for (const QString& expected : {QStringLiteral("卫生防护距离计算书"),
                                        QStringLiteral("GB/T 13201-91"),
                                        QStringLiteral("无组织排放源面积 S"),
                                        QStringLiteral("1000"),
                                        QStringLiteral("m²"),
                                        QStringLiteral("17.84"),
                                        QStringLiteral("0.15"),
                                        QStringLiteral("mg/m³"),
                                        QStringLiteral("kg/h"),
                                        QStringLiteral("I类"),
                                        QStringLiteral("66.6667"),
                                        QStringLiteral("1317.7"),
                                        QStringLiteral("1331.42"),
                                        QStringLiteral("四舍五入"),
                                        QStringLiteral("卫生防护距离采用值"),
                                        QStringLiteral("1400"),
                                        QStringLiteral("A = 700, B = 0.036, C = 1.77, D = 0.84"),
                                        QStringLiteral("计算:"),
                                        QStringLiteral("校核:"),
                                        QStringLiteral("审核:"),
                                        QStringLiteral("第 1 页 共 1 页")})
            QVERIFY2(squeezed(text).contains(squeezed(expected)),
                     qPrintable(expected + QStringLiteral(" not in:\n") + text));

        const QString fonts = Run(QStringLiteral("pdffonts"), {path});
        bool embeddedCjk = false;
        for (const QString& line : fonts.split(QLatin1Char('\n')).mid(2)) {
            const QStringList columns = line.simplified().split(QLatin1Char(' '));
            // name, type..., encoding, emb, sub, uni, object, id
            if (columns.size() >= 7 && columns[columns.size() - 5] == QLatin1String("yes")
                && (columns[0].contains(QLatin1String("UMing"))
                    || columns[0].contains(QLatin1String("WenQuanYi"))
                    || columns[0].contains(QLatin1String("CJK"))
                    || columns[0].contains(QLatin1String("SimSun"))))
                embeddedCjk = true;
        }
        QVERIFY2(embeddedCjk, qPrintable(fonts));
        const QString info = Run(QStringLiteral("pdfinfo"), {path});
        QVERIFY(info.contains(QStringLiteral("(A4)")));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("\\nPages: +1\\n"))),
                 qPrintable(info));
    }

    void an_unwritable_target_gives_the_message_and_leaves_nothing_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTemporaryDir* temporary =
            new QTemporaryDir(QDir::tempPath() + QStringLiteral("/sheet-XXXXXX"));
        temporaries_.emplace_back(temporary);
        QTest::newRow("folder that does not exist")
            << temporary->filePath(QStringLiteral("没有 这个")) << QStringLiteral("计算书.pdf");
    }
    void an_unwritable_target_gives_the_message_and_leaves_nothing()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        const QString path = QDir(folder).filePath(name);
        QVERIFY(!QFileInfo::exists(path));
        if (hpd::test::OnWindowsPlatform())
            QSKIP("the file dialog of the Windows build does not take a folder that does not "
                  "exist, so no write is tried there");

        QVERIFY(SaveThroughDialog(path));
        QTRY_VERIFY(!ui_.watcher().Idle());
        const auto seen = ui_.watcher().Take();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, kNoticeTitle);
        QVERIFY2(seen[0].text.contains(QStringLiteral("计算书未能保存")), qPrintable(seen[0].text));
        QVERIFY2(seen[0].text.contains(QDir::toNativeSeparators(path)), qPrintable(seen[0].text));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(QDir(temporaries_.back()->path()).isEmpty());
    }

    // The file is written beside the target and renamed at the end: when that fails, an
    // earlier file of the name keeps its bytes and no temporary file stays behind. A
    // read-only folder stops an ordinary user, but not root, who may run the tests: as
    // root, that row runs its write in a child process as the user nobody, where a
    // writer that fell back to writing the file in place would be seen. A name of 254
    // bytes stops everyone, as the temporary file's longer name exceeds the 255 bytes a
    // file name may have.
    void a_failed_write_leaves_an_earlier_file_as_it_was_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("read-only folder") << QStringLiteral("计算书.pdf") << true;
        QTest::newRow("no room for the temporary name, even for root")
            << QString(250, QLatin1Char('x')) + QStringLiteral(".pdf") << false;
    }
    void a_failed_write_leaves_an_earlier_file_as_it_was()
    {
        QFETCH(QString, name);
        QFETCH(bool, readOnlyFolder);
        const auto& record = ui_.window()->sheet().Latest();
        QVERIFY(record.has_value());
        const hpd::CalcSheet sheet(*record, hpd::BoxTexts{});
        // What failed, or an empty text; a skip's reason starts with "skip: ".
        const auto attempt = [&]() -> QString {
            QTemporaryDir temporary;
            if (!temporary.isValid())
                return QStringLiteral("no temporary folder");
            const QString path = temporary.filePath(name);
            QFile earlier(path);
            if (!earlier.open(QIODevice::WriteOnly))
                return QStringLiteral("skip: this system takes no file of that name at all (a path "
                                      "limit of 260 characters)");
            earlier.write("earlier");
            earlier.close();
            const auto writable = [&temporary] {
                QFile::setPermissions(temporary.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            };
            if (readOnlyFolder) {
                if (!QFile::setPermissions(temporary.path(), QFile::ReadOwner | QFile::ExeOwner))
                    return QStringLiteral("the folder could not be made read-only");
                // On Windows a folder's read-only attribute stops no one; the other row
                // covers it.
                QFile probe(temporary.filePath(QStringLiteral("probe")));
                if (probe.open(QIODevice::WriteOnly)) {
                    probe.close();
                    probe.remove();
                    writable();
                    return QStringLiteral("skip: this user may write into a read-only folder");
                }
            }
            const hpd::WriteError error = hpd::WriteSheetPdf(sheet, path);
            writable();
            if (!error)
                return QStringLiteral("the write was reported as done");
            if (error->isEmpty())
                return QStringLiteral("no reason given");
            if (!earlier.open(QIODevice::ReadOnly))
                return QStringLiteral("the earlier file is gone");
            if (earlier.readAll() != QByteArray("earlier"))
                return QStringLiteral("the earlier file was changed");
            const QStringList left = QDir(temporary.path()).entryList(QDir::Files | QDir::Hidden);
            if (left != QStringList{name})
                return QStringLiteral("left beside it: ") + left.join(QLatin1Char(' '));
            return {};
        };
        const QString failure = readOnlyFolder ? hpd::test::AsOrdinaryUser(attempt) : attempt();
        if (failure.startsWith(QStringLiteral("skip: ")))
            QSKIP(qPrintable(failure.mid(6)));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The results that have no plain number: each says what it is, and none passes
    // off a number as a protection distance.
    void results_without_a_plain_distance_say_what_they_are_data()
    {
        QTest::addColumn<QString>("adoptedValue");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("computedRow");
        QTest::newRow("zero emission") << "无"
                                       << "排放量为零,按本方法不存在卫生防护距离" << true;
        // 1000.4 lies within 1 m of the boundary 1000, where the closed formula decides.
        QTest::newRow("near a level boundary") << "1200"
                                               << "按公式核算" << true;
        QTest::newRow("fault") << "无"
                               << "除数为零" << false;
        QTest::newRow("root out of reach") << "无"
                                           << "在搜索范围内未找到卫生防护距离" << false;
    }
    void results_without_a_plain_distance_say_what_they_are()
    {
        QFETCH(QString, adoptedValue);
        QFETCH(QString, note);
        QFETCH(bool, computedRow);
        hpd::CalcRecord record;
        record.trigger = hpd::Trigger::Forward;
        record.area = 1000;
        record.windSpeed = 3;
        record.stdLimit = 0.15f;
        record.trace.count = 1;
        record.trace.stages[0] = {500, {700, 0.021f, 1.85f, 0.84f}, 500, 0};
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        if (tag == QLatin1String("zero emission")) {
            record.emission = 0;
        } else if (tag == QLatin1String("near a level boundary")) {
            record.emission = 10;
            record.distance = 1000.4f;
            record.level =
                hpd::DecideLevel(1000.4f, {10, 17.841242f, 3, 0.15f, hpd::SourceClass::I});
        } else if (tag == QLatin1String("fault")) {
            record.emission = 10;
            record.outcome = hpd::Outcome::Fault;
            record.fault = hpd::FpFault::DivisionByZero;
        } else {
            record.emission = 10;
            record.outcome = hpd::Outcome::Unsolved;
        }
        const hpd::CalcSheet sheet(record,
                                   {QStringLiteral("1000"), QStringLiteral("3"),
                                    QStringLiteral("0.15"), QStringLiteral("12"), QString()});
        const QStringList lines = sheet.PlainText().split(QLatin1Char('\n'));
        const QString resultItem =
            computedRow ? QStringLiteral("卫生防护距离采用值") : QStringLiteral("卫生防护距离");
        QString resultLine;
        for (const QString& line : lines)
            if (line.startsWith(resultItem + QLatin1Char('\t')))
                resultLine = line;
        QCOMPARE(resultLine.split(QLatin1Char('\t')).value(1), adoptedValue);
        QVERIFY2(resultLine.contains(note), qPrintable(resultLine));
        if (tag == QLatin1String("near a level boundary")) {
            // Q(1000 m) = 0.15 / 700 * (0.021 * 1000^1.85 + 17.841242^2 / 4)^0.5 * 1000^0.84
            // = 6.158 kg/h, less than Qc: the root lies above 1000 m.
            const double q = 0.15 / 700
                * std::sqrt(0.021 * std::pow(1000.0, 1.85) + 17.841242 * 17.841242 / 4)
                * std::pow(1000.0, 0.84);
            QVERIFY(std::abs(q - 6.158) < 0.001);
            QVERIFY2(resultLine.contains(
                         QStringLiteral("1000 m 处允许排放量 %1 kg/h < Qc 10 kg/h，取 1200 m")
                             .arg(q, 0, 'f', 5)),
                     qPrintable(resultLine));
        }
        bool computed = false;
        for (const QString& line : lines)
            computed = computed || line.startsWith(QStringLiteral("卫生防护距离计算值 L\t"));
        QCOMPARE(computed, computedRow);
        // The emission box shows 12, not the emission of the record, which the sheet flags.
        QVERIFY(sheet.HasNotice());
    }

private:
    QString ClipboardTextAfterCopy()
    {
        PressInWindow(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        return QApplication::clipboard()->mimeData()->text();
    }

    static bool mime_text_has(const QString& text)
    {
        return QApplication::clipboard()->mimeData()->text().contains(text);
    }
};

QTEST_MAIN(CalcSheetTest)
#include "tst_calc_sheet.moc"
