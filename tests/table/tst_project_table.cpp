// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The project table window, driven by keys and clicks: edits, bad entries, pastes,
// undo, the calculator's inputs, the file and the unsaved-changes question. Expected
// figures come from a fresh DistanceFromEmission of the same inputs, compared bit for
// bit, and from the several-gases clause worked out here.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QClipboard>
#include <QElapsedTimer>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QtPlugin>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#ifdef __linux__
#include <sys/stat.h>
#endif

#include "tests/window/message_watcher.h"
#include "model/calculation.h"
#include "model/level_step.h"
#include "model/random_source.h"
#include "project/project_file.h"
#include "report/project_report.h"
#include "tests/small_disk.h"
#include "tests/window/user_input.h"
#include "tests/window/window_test_support.h"
#include "window/app_info.h"
#include "window/frm_tools_dist.h"
#include "window/sheet_actions.h"
#include "app/project_link.h"
#include "table/html_cells.h"
#include "table/paste_block.h"
#include "table/project_table_model.h"
#include "table/project_window.h"
#include "table/table_clipboard.h"
#include "table/window_placement.h"

using hpd::Column;
using hpd::test::Bits;

namespace {

class FixedSelections final : public hpd::CalcPort {
public:
    explicit FixedSelections(hpd::Selections s) : s_(s) {}
    [[nodiscard]] hpd::Selections CurrentSelections() const override { return s_; }
    void ReplaceReport(std::string_view /*text*/) override {}

private:
    hpd::Selections s_;
};

// The distance of these inputs as a freshly started program computes it: its own
// random source in the start state, the radius from the double area, the rest stored
// as singles.
float FreshDistance(double area, float u, float cm, float qc, hpd::Selections s)
{
    hpd::CalcState state;
    state.Radius = hpd::RadiusFromArea(area);
    state.WindSpeed = u;
    state.StdLimit = cm;
    state.Emission = qc;
    FixedSelections port(s);
    hpd::RandomSource random;
    const hpd::CalcResult result = hpd::DistanceFromEmission(state, port, random, qc);
    if (!result.ok())
        qFatal("the test's inputs have no distance");
    return result.value;
}

constexpr hpd::Selections kClassI{
    .StackPresent = true, .StackAboveThird = true, .AcuteBasis = true};

hpd::Row MakeRow(const char* source, const char* gas, const char* area, const char* wind,
                 const char* limit, const char* stack, const char* share, const char* index,
                 const char* emission)
{
    hpd::Row row;
    const char* cells[] = {source, gas, area, wind, limit, stack, share, index, emission};
    for (std::size_t i = 0; i < hpd::kColumnCount; ++i)
        row.cells[i] = QString::fromUtf8(cells[i]);
    return row;
}

// One workshop with two gases of class I: ammonia (Cm 0.2, Qc 1.5) and hydrogen
// sulphide (Cm 0.01, Qc 0.05).
hpd::ProjectDocument Workshop()
{
    hpd::ProjectDocument document;
    document.info.name = QStringLiteral("试验项目");
    document.rows = {MakeRow("车间", "氨", "1000", "3", "0.2", "有", "大于", "", "1.5"),
                     MakeRow("车间", "硫化氢", "1000", "3", "0.01", "有", "大于", "", "0.05")};
    return document;
}

// The clause for a source of two gases with distances a and b: the larger distance's
// level, one level up when both lie in it.
double AdoptedForTwo(float a, float b)
{
    const double level = hpd::AdoptedLevel(std::max(a, b));
    const bool same = hpd::AdoptedLevel(a) == hpd::AdoptedLevel(b);
    return same ? hpd::LevelAbove(level) : level;
}

QString LevelText(double level)
{
    return QString::number(level, 'f', 0);
}

// The table window the calculator's link opened, null when none is.
hpd::ProjectWindow* TableOf(QWidget* table)
{
    return qobject_cast<hpd::ProjectWindow*>(table);
}

// Types text into the focused widget one key at a time; QTest::keyClicks takes Latin-1
// alone, so a Chinese character goes as a key event that carries its text.
void TypeText(const QString& text, QWidget* into = nullptr)
{
    for (const QChar ch : text) {
        QWidget* target = into ? into : QApplication::focusWidget();
        if (ch.unicode() < 0x80)
            QTest::keyClick(target, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

} // namespace

class ProjectTableTest : public QObject {
    Q_OBJECT

private:
    // The table's own tests watch message boxes here; a test with the calculator uses
    // the calculator's watcher alone, since two would race for each box.
    std::optional<MessageWatcher> watcher_;
    std::unique_ptr<hpd::ProjectWindow> table_;
    std::unique_ptr<QTemporaryDir> folder_;

    hpd::ProjectTableModel& Model() const { return table_->model(); }
    QTableView* Rows() const { return table_->rowsView(); }
    const hpd::ProjectResult& Result() const { return Model().project().Result(); }

    QModelIndex Cell(int row, Column c) const { return Model().index(row, static_cast<int>(c)); }
    QString Shown(int row, int column) const
    {
        return Model().index(row, column).data().toString();
    }
    QString ShownResult(int row, hpd::ResultColumn c) const
    {
        return Shown(row, hpd::kInputColumnCount + static_cast<int>(c));
    }
    QString Summary(int source, int column) const
    {
        return table_->sourcesView()->model()->index(source, column).data().toString();
    }

    bool OpenTable(hpd::ProjectDocument document)
    {
        table_ = std::make_unique<hpd::ProjectWindow>();
        // The test owns the window; closing it must not delete it under the test.
        table_->setAttribute(Qt::WA_DeleteOnClose, false);
        table_->Load(std::move(document), QString());
        table_->show();
        return QTest::qWaitForWindowActive(table_.get());
    }

    // Clicks the cell, as a user picks it, and makes it current.
    bool ClickCell(const QModelIndex& index)
    {
        Rows()->scrollTo(index);
        QTest::mouseClick(Rows()->viewport(), Qt::LeftButton, {},
                          Rows()->visualRect(index).center());
        return QTest::qWaitFor([&] { return Rows()->currentIndex() == index; });
    }

    // Picks the cell by a click and types text over it, then Return; an empty text
    // opens the editor with F2 and deletes what it holds.
    bool TypeIntoCell(const QModelIndex& index, const QString& text)
    {
        if (!ClickCell(index))
            return false;
        if (text.isEmpty()) {
            QTest::keyClick(Rows(), Qt::Key_F2);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            if (!editor)
                return false;
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(editor, Qt::Key_Backspace);
        } else {
            TypeText(text);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return QTest::qWaitFor([&] { return index.data(Qt::EditRole).toString() == text; });
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : table_.get(), key, modifiers);
    }

    QString TempPath(const QString& name) const { return folder_->filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        hpd::SetUpApplication();
        // The splitter's place goes to the test's own settings, not the user's.
        QStandardPaths::setTestModeEnabled(true);
        QSettings().clear();
        // Closing a window in a test must not end the test program.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void init()
    {
        watcher_.emplace();
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        QApplication::clipboard()->clear();
    }

    void cleanup()
    {
        if (table_)
            table_->CloseWithoutAsking();
        table_.reset();
        if (!watcher_)
            return;
        const auto unexpected = watcher_->Take();
        watcher_.reset();
        for (const auto& box : unexpected)
            qWarning("unexpected message box: %s", qPrintable(box.text));
        QVERIFY2(unexpected.isEmpty(), "a message box opened that the test did not expect");
    }

    // Ammonia's emission from 1.5 to 3 kg/h: its row becomes what a fresh program gives
    // for the new inputs, the other row keeps its bits, and the source follows.
    void editing_a_cell_recomputes_its_row_and_its_source()
    {
        QVERIFY(OpenTable(Workshop()));
        const float sulphide = Result().rows[1].record->distance;
        QCOMPARE(Bits(sulphide), Bits(FreshDistance(1000.0, 3.0f, 0.01f, 0.05f, kClassI)));

        QVERIFY(TypeIntoCell(Cell(0, Column::Emission), QStringLiteral("3")));
        const float ammonia = FreshDistance(1000.0, 3.0f, 0.2f, 3.0f, kClassI);
        QCOMPARE(Bits(Result().rows[0].record->distance), Bits(ammonia));
        QCOMPARE(Bits(Result().rows[1].record->distance), Bits(sulphide));
        // L with two decimals, as the column shows it.
        QCOMPARE(ShownResult(0, hpd::ResultColumn::Distance), QString::number(ammonia, 'f', 2));
        // Qc/Cm = 3 / 0.2 = 15.
        QCOMPARE(ShownResult(0, hpd::ResultColumn::Ratio), QStringLiteral("15"));
        QCOMPARE(ShownResult(0, hpd::ResultColumn::Class), QStringLiteral("I类"));

        using S = hpd::ProjectSummaryModel;
        QCOMPARE(Summary(0, S::Source), QStringLiteral("车间"));
        QCOMPARE(Summary(0, S::Gases), QStringLiteral("氨、硫化氢"));
        QCOMPARE(Summary(0, S::Governing),
                 ammonia >= sulphide ? QStringLiteral("氨") : QStringLiteral("硫化氢"));
        QCOMPARE(Summary(0, S::Adopted), LevelText(AdoptedForTwo(ammonia, sulphide)));
        QVERIFY(table_->isWindowModified());
        QVERIFY(watcher_->Idle());
    }

    // Two gases with the same figures lie in one level, so the clause raises the
    // source one level; the switch (Ctrl+R) turns the raise off and undo brings it back.
    void the_rule_switch_raises_the_level_or_leaves_it()
    {
        hpd::ProjectDocument document = Workshop();
        document.rows[1] = MakeRow("车间", "硫化氢", "1000", "3", "0.2", "有", "大于", "", "1.5");
        QVERIFY(OpenTable(document));
        const float L = FreshDistance(1000.0, 3.0f, 0.2f, 1.5f, kClassI);
        const double level = hpd::AdoptedLevel(L);
        using S = hpd::ProjectSummaryModel;
        QCOMPARE(Summary(0, S::Level), LevelText(level));
        QCOMPARE(Summary(0, S::Raised), QStringLiteral("是"));
        QCOMPARE(Summary(0, S::Adopted), LevelText(hpd::LevelAbove(level)));
        QVERIFY(Summary(0, S::Remarks).contains(QStringLiteral("氨、硫化氢")));

        Rows()->setFocus();
        Press(Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(Summary(0, S::Raised), QStringLiteral("未启用"));
        QCOMPARE(Summary(0, S::Adopted), LevelText(level));
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Summary(0, S::Adopted), LevelText(hpd::LevelAbove(level)));
        QVERIFY(table_->Action(QStringLiteral("raiseRule"))->isChecked());
    }

    // The window's summary and the report name the same things alike: the columns they
    // share, the rule's switch and the project information's line for it, and the note
    // on a source the switch left unraised.
    void the_summary_and_the_report_use_one_set_of_names()
    {
        hpd::ProjectDocument document = Workshop();
        document.rows[1] = MakeRow("车间", "硫化氢", "1000", "3", "0.2", "有", "大于", "", "1.5");
        document.raiseRule = false;
        QVERIFY(OpenTable(document));
        const hpd::ProjectReport report(Model().project().Document(), Result());
        const QStringList reported = report.SourceSection().table.header;
        using S = hpd::ProjectSummaryModel;
        const std::pair<int, qsizetype> same[] = {{S::Source, 0},   {S::Governing, 2},
                                                  {S::Distance, 3}, {S::Level, 4},
                                                  {S::Raised, 5},   {S::Adopted, 6}};
        QAbstractItemModel* summary = table_->sourcesView()->model();
        for (const auto& [column, at] : same)
            QCOMPARE(summary->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                     reported.value(at));
        QCOMPARE(summary->headerData(S::Governing, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("控制污染物"));
        QCOMPARE(summary->headerData(S::Raised, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("提高一级"));

        // The switch, without its mnemonic, is what the report's information calls the rule.
        const QString rule = QString(table_->Action(QStringLiteral("raiseRule"))->text())
                                 .remove(QStringLiteral("(&G)"));
        QCOMPARE(rule, QStringLiteral("多种气体同级提高一级"));
        const auto field =
            std::find_if(report.InfoSection().fields.begin(), report.InfoSection().fields.end(),
                         [&](const auto& f) { return f.first == rule; });
        QVERIFY(field != report.InfoSection().fields.end());
        QVERIFY(Summary(0, S::Remarks).contains(rule));
        QVERIFY(std::any_of(report.SourceSection().notes.begin(),
                            report.SourceSection().notes.end(),
                            [&](const QString& note) { return note.contains(rule); }));
    }

    // The governing gas (控制污染物) is the one of the source's highest level, and within
    // it the one with the largest distance; neither need be the one with the largest
    // Qc/Cm. With the same area and a wind of 3 m/s, both distances under 1000 m share
    // B, C and D and differ in A alone, and the distance L
    // solves A·Qc/Cm = L^D·√(B·L^C + r²/4), whose right side grows with L. Benzene, class
    // III (A = 350), has Qc/Cm = 1.5 / 0.1 = 15, so A·Qc/Cm = 5250; toluene, class I
    // (A = 700), has Qc/Cm = 1 / 0.1 = 10, so 7000: the smaller ratio, the larger L.
    void the_governing_gas_has_the_largest_distance_not_the_largest_ratio()
    {
        hpd::ProjectDocument document;
        document.rows = {MakeRow("罐区", "苯", "1000", "3", "0.1", "无", "", "慢性", "1.5"),
                         MakeRow("罐区", "甲苯", "1000", "3", "0.1", "有", "大于", "", "1")};
        QVERIFY(OpenTable(document));
        constexpr hpd::Selections classIII{
            .StackPresent = false, .StackAboveThird = true, .AcuteBasis = false};
        const float benzene = FreshDistance(1000.0, 3.0f, 0.1f, 1.5f, classIII);
        const float toluene = FreshDistance(1000.0, 3.0f, 0.1f, 1.0f, kClassI);
        // The premises above: both under 1000 m, and toluene's the larger.
        QVERIFY(benzene < toluene && toluene <= 1000.0f);
        QCOMPARE(ShownResult(0, hpd::ResultColumn::Ratio), QStringLiteral("15"));
        QCOMPARE(ShownResult(1, hpd::ResultColumn::Ratio), QStringLiteral("10"));
        QCOMPARE(ShownResult(0, hpd::ResultColumn::A), QStringLiteral("350"));
        QCOMPARE(ShownResult(1, hpd::ResultColumn::A), QStringLiteral("700"));

        using S = hpd::ProjectSummaryModel;
        QCOMPARE(Summary(0, S::Governing), QStringLiteral("甲苯"));
        QCOMPARE(Summary(0, S::Distance), QString::number(toluene, 'f', 2));
        QVERIFY(
            Summary(0, S::Remarks).contains(QStringLiteral("Qc/Cm 最大的是苯，但甲苯的距离更大")));
        QCOMPARE(Bits(Result().sources[0].distance), Bits(toluene));
    }

    void a_bad_entry_is_kept_and_flagged_not_refused_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a wind of 0")
            << int(Column::Wind) << QStringLiteral("0") << QStringLiteral("风速须大于 0");
        QTest::newRow("an area with a decimal comma") << int(Column::Area) << QStringLiteral("1,5")
                                                      << QStringLiteral("面积逗号只能作千位分隔符");
        QTest::newRow("a limit with letters") << int(Column::Limit) << QStringLiteral("12abc")
                                              << QStringLiteral("浓度限值单位应为 mg/m³");
        QTest::newRow("an empty emission")
            << int(Column::Emission) << QString() << QStringLiteral("排放量不能为空");
        QTest::newRow("an emission above the range")
            << int(Column::Emission) << QStringLiteral("10000.5")
            << QStringLiteral("排放量须大于 0.00001 且不大于 10000");
    }

    void a_bad_entry_is_kept_and_flagged_not_refused()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        QVERIFY(OpenTable(Workshop()));
        const QModelIndex cell = Model().index(0, column);
        QVERIFY(TypeIntoCell(cell, typed));

        // Kept as typed, in the error colour, with the reason in the tooltip, for a
        // screen reader, and in the status bar; no message box.
        QCOMPARE(cell.data(Qt::EditRole).toString(), typed);
        QVERIFY(cell.data(Qt::BackgroundRole).canConvert<QBrush>());
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), reason);
        QCOMPARE(cell.data(Qt::AccessibleDescriptionRole).toString(), reason);
        QCOMPARE(table_->statusBar()->currentMessage(), reason);
        QVERIFY(watcher_->Idle());
        // A good cell of the same row has no colour.
        const int other = column == int(Column::Gas) ? int(Column::Source) : int(Column::Gas);
        QVERIFY(!Model().index(0, other).data(Qt::BackgroundRole).isValid());

        // The row shows no result and its source no distance.
        for (int c = hpd::kInputColumnCount; c < hpd::kTableColumnCount; ++c)
            QCOMPARE(Shown(0, c), QString::fromUtf16(hpd::kNoValue));
        QCOMPARE(Summary(0, hpd::ProjectSummaryModel::Adopted), QString::fromUtf16(hpd::kNoValue));
        QVERIFY(
            Summary(0, hpd::ProjectSummaryModel::Remarks).contains(QStringLiteral("第 1 行有误")));

        // Mended, it counts again: both rows good, the source has a distance.
        const QString good = Workshop().rows[0].cells[static_cast<std::size_t>(column)];
        QVERIFY(TypeIntoCell(cell, good));
        QVERIFY(!cell.data(Qt::BackgroundRole).isValid());
        QVERIFY(table_->statusBar()->currentMessage().isEmpty());
        QVERIFY(Result().sources[0].adopted.has_value());
    }

    // A cell's problem leaves the status bar when the cursor moves to a good cell; a
    // message put over it since stays.
    void a_cells_problem_leaves_the_status_bar_but_a_later_message_stays()
    {
        QVERIFY(OpenTable(Workshop()));
        const QString reason = QStringLiteral("排放量单位应为 kg/h");
        const QModelIndex bad = Cell(0, Column::Emission);
        QVERIFY(TypeIntoCell(bad, QStringLiteral("12abc")));
        QCOMPARE(table_->statusBar()->currentMessage(), reason);
        QVERIFY(ClickCell(Cell(0, Column::Gas)));
        QVERIFY(table_->statusBar()->currentMessage().isEmpty());

        QVERIFY(ClickCell(bad));
        QCOMPARE(table_->statusBar()->currentMessage(), reason);
        const QString nothing = QStringLiteral("剪贴板中没有可粘贴的表格");
        QApplication::clipboard()->setText(QString());
        Press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(table_->statusBar()->currentMessage(), nothing);
        QVERIFY(ClickCell(Cell(0, Column::Gas)));
        QCOMPARE(table_->statusBar()->currentMessage(), nothing);
        QVERIFY(watcher_->Idle());
    }

    // Two whole rows from a spreadsheet into an empty table, then a block of two cells
    // into the selection, then one bad value.
    void a_tab_separated_block_pastes_as_rows_and_into_the_selected_cells()
    {
        QVERIFY(OpenTable({}));
        Rows()->setFocus();
        QApplication::clipboard()->setText(
            QStringLiteral("污染源\t污染物\t面积 (m²)\t风速 (m/s)\t浓度限值 "
                           "(mg/m³)\t排气筒\t排放量比例\t反应指标\t排放量 (kg/h)\r\n"
                           "罐区\t甲苯\t2000\t2.5\t0.6\t无\t\t慢性\t2\r\n"
                           "罐区\t二甲苯\t2000\t2.5\t0.3\t无\t\t急性\t1.2\r\n"));
        Press(Qt::Key_V, Qt::ControlModifier);
        // The header line is no row.
        QCOMPARE(Model().rowCount(), 2);
        constexpr hpd::Selections chronic{
            .StackPresent = false, .StackAboveThird = true, .AcuteBasis = false};
        constexpr hpd::Selections acute{
            .StackPresent = false, .StackAboveThird = true, .AcuteBasis = true};
        QCOMPARE(Bits(Result().rows[0].record->distance),
                 Bits(FreshDistance(2000.0, 2.5f, 0.6f, 2.0f, chronic)));
        QCOMPARE(Bits(Result().rows[1].record->distance),
                 Bits(FreshDistance(2000.0, 2.5f, 0.3f, 1.2f, acute)));
        QCOMPARE(ShownResult(0, hpd::ResultColumn::Class), QStringLiteral("III类"));
        QCOMPARE(ShownResult(1, hpd::ResultColumn::Class), QStringLiteral("II类"));
        // Without a stack the share does not apply: greyed and empty.
        const QModelIndex share = Cell(0, Column::Share);
        QVERIFY(!(Model().flags(share) & Qt::ItemIsEnabled));
        QCOMPARE(share.data().toString(), QString());

        // A block of two into the selected wind and limit of the second row.
        QApplication::clipboard()->setText(QStringLiteral("4\t0.25\n"));
        QVERIFY(ClickCell(Cell(1, Column::Wind)));
        Press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Model().rowCount(), 2);
        QCOMPARE(Cell(1, Column::Wind).data().toString(), QStringLiteral("4"));
        QCOMPARE(Cell(1, Column::Limit).data().toString(), QStringLiteral("0.25"));
        QCOMPARE(Bits(Result().rows[1].record->distance),
                 Bits(FreshDistance(2000.0, 4.0f, 0.25f, 1.2f, acute)));
        // The source's rows now differ in wind: a warning, not an error.
        QVERIFY(Result().sources[0].windDiffers);
        QVERIFY(Result().sources[0].adopted.has_value());

        // A bad value pasted is flagged as a typed one is.
        QApplication::clipboard()->setText(QStringLiteral("inf"));
        QVERIFY(ClickCell(Cell(0, Column::Emission)));
        Press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Cell(0, Column::Emission).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("排放量须为一个数"));
        QCOMPARE(table_->statusBar()->currentMessage(), QStringLiteral("排放量须为一个数"));
        QVERIFY(!Result().sources[0].adopted.has_value());
        QVERIFY(watcher_->Idle());
    }

    // A paste over many rows at once (sixty winds, past the point where the whole
    // project is computed afresh) gives each row what a fresh program gives, and its
    // undo the rows before.
    void a_paste_over_many_rows_computes_each_as_alone()
    {
        hpd::ProjectDocument document;
        for (int i = 0; i < 60; ++i) {
            hpd::Row row = Workshop().rows[0];
            row[Column::Gas] = QStringLiteral("气%1").arg(i);
            row[Column::Emission] = QString::number(i + 1);
            document.rows.push_back(row);
        }
        QVERIFY(OpenTable(document));
        QString winds;
        for (int i = 0; i < 60; ++i)
            winds += QStringLiteral("%1\n").arg(1 + i % 5);
        QApplication::clipboard()->setText(winds);
        QVERIFY(ClickCell(Cell(0, Column::Wind)));
        Press(Qt::Key_V, Qt::ControlModifier);
        for (int i = 0; i < 60; ++i) {
            const float u = static_cast<float>(1 + i % 5);
            QCOMPARE(Bits(Result().rows[i].record->distance),
                     Bits(FreshDistance(1000.0, u, 0.2f, static_cast<float>(i + 1), kClassI)));
        }
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Model().project().Document(), document);
        QCOMPARE(Bits(Result().rows[59].record->distance),
                 Bits(FreshDistance(1000.0, 3.0f, 0.2f, 60.0f, kClassI)));
    }

    // Copy puts both forms on the clipboard, and the text pastes back as the same rows.
    void copied_rows_paste_back_as_the_same_rows()
    {
        QVERIFY(OpenTable(Workshop()));
        Rows()->setFocus();
        Rows()->selectRow(0);
        Rows()->selectionModel()->select(Model().index(1, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Press(Qt::Key_C, Qt::ControlModifier);
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        QVERIFY(mime->hasHtml());
        QVERIFY(mime->html().contains(QStringLiteral("<td>硫化氢</td>")));
        const QStringList lines = mime->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].split(QLatin1Char('\t')).mid(0, 9).join(QLatin1Char('\t')),
                 QStringLiteral("车间\t氨\t1000\t3\t0.2\t有\t大于\t\t1.5"));

        // Into a new project, pasted at the end: the same rows, the same bits.
        const hpd::ProjectResult before = Result();
        table_->Load({}, QString());
        Rows()->setFocus();
        Press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Model().project().Document().rows, Workshop().rows);
        for (std::size_t r = 0; r < 2; ++r)
            QCOMPARE(Bits(Result().rows[r].record->distance),
                     Bits(before.rows[r].record->distance));
    }

    // A block copied from a spreadsheet ends in a line break, and some programs add an
    // empty line or a row of empty cells after it: pasted at the end, or put in as new
    // rows, it adds its own rows and no empty, flagged one.
    void a_block_ending_in_empty_lines_adds_no_empty_row_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("an empty line, CR LF") << QStringLiteral("\r\n");
        QTest::newRow("two empty lines, LF") << QStringLiteral("\n\n");
        QTest::newRow("a row of empty cells") << QStringLiteral("\t\t\t\t\t\t\t\t\r\n");
    }

    void a_block_ending_in_empty_lines_adds_no_empty_row()
    {
        QFETCH(QString, ending);
        QVERIFY(OpenTable({}));
        Rows()->setFocus();
        QApplication::clipboard()->setText(RowsText(Workshop().rows) + ending);
        Press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Model().project().Document().rows, Workshop().rows);
        QCOMPARE(table_->statusBar()->currentMessage(), QStringLiteral("已粘贴 18 个单元格"));

        QVERIFY(ClickCell(Cell(1, Column::Gas)));
        Press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Model().rowCount(), 4);
        for (int r = 0; r < 4; ++r)
            QCOMPARE(Model().project().RowAt(static_cast<std::size_t>(r)), Workshop().rows[r % 2]);
        QCOMPARE(table_->statusBar()->currentMessage(), QStringLiteral("已插入 2 行"));
    }

    // The first table of a clipboard's HTML, read as the block it pastes: spans give
    // their text to their first cell, a header row (th) is no row, the page's layout
    // blanks are no text, and HTML without a table pastes nothing.
    void the_first_html_table_is_the_block_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<std::vector<QStringList>>("block");
        QTest::newRow("header cells, then rows")
            << QStringLiteral("<html><body><table><tr><th>污染源</th><th>污染物</th></tr>"
                              "<tr><td>车间</td><td>氨</td></tr></table></body></html>")
            << std::vector<QStringList>{{QStringLiteral("车间"), QStringLiteral("氨")}};
        QTest::newRow("a cell over two columns, one over two rows")
            << QStringLiteral("<table><tr><td colspan=\"2\">a</td><td>b</td></tr>"
                              "<tr><td rowspan=\"2\">c</td><td>d</td><td>e</td></tr>"
                              "<tr><td>f</td><td>g</td></tr></table>")
            << std::vector<QStringList>{
                   {QStringLiteral("a"), QString(), QStringLiteral("b")},
                   {QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")},
                   {QString(), QStringLiteral("f"), QStringLiteral("g")}};
        QTest::newRow("the first of two tables, after a paragraph")
            << QStringLiteral("<p>表 1</p><table><tr><td>1</td></tr></table>"
                              "<table><tr><td>2</td></tr></table>")
            << std::vector<QStringList>{{QStringLiteral("1")}};
        QTest::newRow("layout blanks, a non-breaking space, a line break")
            << QStringLiteral("<table><tr><td>\n   氨  \n</td><td>&nbsp;</td>"
                              "<td>第一<br>第二</td><td><p>甲</p><p>乙</p></td></tr></table>")
            << std::vector<QStringList>{{QStringLiteral("氨"), QString(),
                                         QStringLiteral("第一\n第二"), QStringLiteral("甲\n乙")}};
        QTest::newRow("a table inside a cell")
            << QStringLiteral("<table><tr><td>外</td><td>前<table><tr><td>内</td><td>二</td></tr>"
                              "</table>后<img src=\"x.png\"></td></tr></table>")
            << std::vector<QStringList>{{QStringLiteral("外"), QStringLiteral("前\n内\n二\n后")}};
        QTest::newRow("a last row of empty cells")
            << QStringLiteral("<table><tr><td>车间</td><td>氨</td></tr>"
                              "<tr><td></td><td>&nbsp;</td></tr></table>")
            << std::vector<QStringList>{{QStringLiteral("车间"), QStringLiteral("氨")}};
        QTest::newRow("no table") << QStringLiteral("<p>车间\t氨</p>")
                                  << std::vector<QStringList>{};
    }

    void the_first_html_table_is_the_block()
    {
        QFETCH(QString, html);
        QFETCH(std::vector<QStringList>, block);
        QCOMPARE(hpd::PastedBlock(hpd::FirstHtmlTable(html)), block);
    }

    // WPS, some spreadsheets and a web page's table put HTML alone on the clipboard: its
    // first table pastes. With text beside it, as every spreadsheet gives, the text
    // pastes; with neither, nothing does, and the bar says so.
    void an_html_only_clipboard_pastes_its_first_table()
    {
        QVERIFY(OpenTable({}));
        Rows()->setFocus();
        const hpd::Row pasted =
            MakeRow("罐区", "甲苯", "2000", "2.5", "0.6", "无", "", "慢性", "2");
        QString html = QStringLiteral(
            "<html><body><!--StartFragment--><table border=\"1\"><tr style=\"height:14pt\">");
        for (int c = 0; c < hpd::kInputColumnCount; ++c)
            html += QStringLiteral("<th>%1</th>").arg(hpd::ColumnHeader(Column(c)).toHtmlEscaped());
        html += QStringLiteral("</tr><tr>");
        for (const QString& cell : pasted.cells)
            html += QStringLiteral("<td x:num>\n  %1</td>").arg(cell);
        html += QStringLiteral("</tr></table><!--EndFragment--></body></html>");
        auto mime = std::make_unique<QMimeData>();
        mime->setHtml(html);
        QApplication::clipboard()->setMimeData(mime.release());
        Press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Model().project().Document().rows, std::vector<hpd::Row>{pasted});
        constexpr hpd::Selections chronic{
            .StackPresent = false, .StackAboveThird = true, .AcuteBasis = false};
        QCOMPARE(Bits(Result().rows[0].record->distance),
                 Bits(FreshDistance(2000.0, 2.5f, 0.6f, 2.0f, chronic)));

        // Text and HTML: the text's block.
        mime = std::make_unique<QMimeData>();
        mime->setHtml(QStringLiteral("<table><tr><td>HTML</td></tr></table>"));
        mime->setText(QStringLiteral("文字\r\n"));
        QApplication::clipboard()->setMimeData(mime.release());
        QVERIFY(ClickCell(Cell(0, Column::Source)));
        Press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Cell(0, Column::Source).data().toString(), QStringLiteral("文字"));

        // HTML without a table, and nothing else.
        mime = std::make_unique<QMimeData>();
        mime->setHtml(QStringLiteral("<p>罐区 甲苯</p>"));
        QApplication::clipboard()->setMimeData(mime.release());
        Press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(table_->statusBar()->currentMessage(), QStringLiteral("剪贴板中没有可粘贴的表格"));
        QCOMPARE(Model().rowCount(), 1);
        QVERIFY(watcher_->Idle());
    }

    // 复制（含表头）, by Ctrl+Shift+C, from the menu or the cells' own menu: the selected
    // cells under the headers of their columns, as tab-separated text and as a table with
    // header cells for a document; whole rows so copied paste back without the header.
    void copy_with_header_puts_the_columns_headers_above()
    {
        QVERIFY(OpenTable(Workshop()));
        QAction* action = table_->Action(QStringLiteral("copyWithHeader"));
        QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
        for (QWidget* place :
             {static_cast<QWidget*>(Rows()), static_cast<QWidget*>(table_->sourcesView())}) {
            QCOMPARE(place->contextMenuPolicy(), Qt::ActionsContextMenu);
            const QList<QAction*> offered = place->actions();
            const auto copy = offered.indexOf(table_->Action(QStringLiteral("copy")));
            QVERIFY(copy >= 0);
            QCOMPARE(offered.value(copy + 1), action);
        }

        QVERIFY(ClickCell(Cell(0, Column::Gas)));
        QTest::mouseClick(Rows()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          Rows()->visualRect(Cell(1, Column::Area)).center());
        Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        QCOMPARE(mime->text(),
                 hpd::ColumnHeader(Column::Gas) + QLatin1Char('\t')
                     + hpd::ColumnHeader(Column::Area)
                     + QStringLiteral("\n氨\t1000\n硫化氢\t1000\n"));
        const QString html = mime->html();
        QVERIFY2(html.contains(QStringLiteral("<thead><tr><th>%1</th><th>%2</th></tr></thead>")
                                   .arg(hpd::ColumnHeader(Column::Gas).toHtmlEscaped(),
                                        hpd::ColumnHeader(Column::Area).toHtmlEscaped())),
                 qPrintable(html));
        QVERIFY(html.contains(QStringLiteral("<tr><td>硫化氢</td><td>1000</td></tr>")));
        // Its own table reads it back, the header row a row of its cells.
        QCOMPARE(hpd::FirstHtmlTable(html), hpd::ParseTabSeparated(mime->text()));

        // Plain Ctrl+C still copies no header.
        Press(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("氨\t1000\n硫化氢\t1000\n"));

        // The summary's cells under the summary's headers.
        table_->sourcesView()->setFocus();
        table_->sourcesView()->selectRow(0);
        Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        const QAbstractItemModel* summary = table_->sourcesView()->model();
        QStringList headers;
        for (int c = 0; c < summary->columnCount(); ++c)
            headers << summary->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(lines[0], headers.join(QLatin1Char('\t')));
        QVERIFY(lines[1].startsWith(QStringLiteral("车间\t")));

        // Whole rows with their header, into a new project: the same rows.
        Rows()->setFocus();
        Rows()->selectAll();
        Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        table_->Load({}, QString());
        Rows()->setFocus();
        Press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Model().project().Document().rows, Workshop().rows);
    }

    // The tab-separated text of the clipboard, both ways: what TabSeparated writes for
    // the cells, and what ParseTabSeparated reads back from it, with LF or CR LF line
    // ends. A cell is quoted when it starts with a quote or holds a tab or a line break,
    // its quotes doubled; a quote inside an unquoted cell is an ordinary character.
    void the_clipboard_text_keeps_quotes_both_ways_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("text");
        QTest::newRow("a cell that starts with a quote")
            << QStringList{QStringLiteral("\"纯\"氨")} << QStringLiteral("\"\"\"纯\"\"氨\"\n");
        QTest::newRow("a quote inside a cell, then a tab")
            << QStringList{QStringLiteral("a\"b"), QStringLiteral("c")}
            << QStringLiteral("a\"b\tc\n");
        QTest::newRow("a quote and a tab in one cell")
            << QStringList{QStringLiteral("a\"b\tc")} << QStringLiteral("\"a\"\"b\tc\"\n");
        QTest::newRow("a quoted cell with a doubled quote and a tab, then a cell")
            << QStringList{QStringLiteral("a\"b\tc"), QStringLiteral("d")}
            << QStringLiteral("\"a\"\"b\tc\"\td\n");
        QTest::newRow("a line break in a cell, then a lone quote")
            << QStringList{QStringLiteral("第一\n第二"), QStringLiteral("\"")}
            << QStringLiteral("\"第一\n第二\"\t\"\"\"\"\n");
    }

    void the_clipboard_text_keeps_quotes_both_ways()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, text);
        QCOMPARE(hpd::TabSeparated({cells}), text);
        QCOMPARE(hpd::ParseTabSeparated(text), std::vector<QStringList>{cells});
        // As a spreadsheet on Windows ends its lines; a line break inside quotes stays.
        QString crlf = text;
        crlf.chop(1);
        crlf += QStringLiteral("\r\n");
        QCOMPARE(hpd::ParseTabSeparated(crlf), std::vector<QStringList>{cells});
    }

    void a_whole_row_pasted_starts_in_the_first_column_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("withResults");
        QTest::newRow("the gas current") << int(Column::Gas) << false;
        QTest::newRow("the emission current") << int(Column::Emission) << false;
        QTest::newRow("a result column current")
            << hpd::kInputColumnCount + int(hpd::ResultColumn::Distance) << false;
        // A row copied from this table carries its eight result cells, which are left out.
        QTest::newRow("the wind current, the row with its results") << int(Column::Wind) << true;
    }

    // A block of whole rows goes in column by column, wherever the current cell is:
    // the second row becomes the pasted one, emission included, and the first stays.
    void a_whole_row_pasted_starts_in_the_first_column()
    {
        QFETCH(int, current);
        QFETCH(bool, withResults);
        QVERIFY(OpenTable(Workshop()));
        const hpd::Row pasted = MakeRow("仓库", "苯", "500", "2.5", "0.8", "无", "", "急性", "0.4");
        QStringList cells(pasted.cells.begin(), pasted.cells.end());
        if (withResults)
            cells << QStringLiteral("II类") << QStringLiteral("0.5") << QStringLiteral("470")
                  << QStringLiteral("0.021") << QStringLiteral("1.85") << QStringLiteral("0.84")
                  << QStringLiteral("12.34") << QStringLiteral("50");
        QApplication::clipboard()->setText(cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n"));
        QVERIFY(ClickCell(Model().index(1, current)));
        Press(Qt::Key_V, Qt::ControlModifier);

        QCOMPARE(Model().rowCount(), 2);
        QCOMPARE(Model().project().RowAt(0), Workshop().rows[0]);
        QCOMPARE(Model().project().RowAt(1), pasted);
        constexpr hpd::Selections acute{
            .StackPresent = false, .StackAboveThird = true, .AcuteBasis = true};
        QCOMPARE(Bits(Result().rows[1].record->distance),
                 Bits(FreshDistance(500.0, 2.5f, 0.8f, 0.4f, acute)));
        QVERIFY(watcher_->Idle());
    }

    // A screen reader gets the rows as a table: the column headers, each cell's text,
    // and a bad cell's reason as its description.
    void a_screen_reader_hears_headers_texts_and_reasons()
    {
        QVERIFY(OpenTable(Workshop()));
        QVERIFY(TypeIntoCell(Cell(0, Column::Wind), QStringLiteral("0")));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Rows());
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Table);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("项目各行"));
        QAccessibleTableInterface* table = face->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->columnCount(), hpd::kTableColumnCount);
        QCOMPARE(table->rowCount(), 2);
        QAccessibleInterface* cell = table->cellAt(0, int(Column::Wind));
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("0"));
        QCOMPARE(cell->text(QAccessible::Description), QStringLiteral("风速须大于 0"));
        const QList<QAccessibleInterface*> headers =
            cell->tableCellInterface()->columnHeaderCells();
        // Qt makes these header cells afresh for each call, outside its cache: handed
        // to the cache, they are deleted through it.
        const QString header = headers.value(0) ? headers[0]->text(QAccessible::Name) : QString();
        const auto count = headers.size();
        for (QAccessibleInterface* made : headers)
            QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(made));
        QCOMPARE(count, 1);
        QCOMPARE(header, QStringLiteral("风速 (m/s)"));
        QCOMPARE(table->cellAt(1, int(Column::Gas))->text(QAccessible::Name),
                 QStringLiteral("硫化氢"));
        QCOMPARE(
            QAccessible::queryAccessibleInterface(table_->sourcesView())->text(QAccessible::Name),
            QStringLiteral("按污染源汇总"));
    }

    void the_choice_that_does_not_apply_is_greyed_and_says_so_data()
    {
        QTest::addColumn<QString>("stack");
        QTest::addColumn<int>("idle");
        QTest::addColumn<int>("live");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("otherStack");
        QTest::newRow("with a stack the index does not apply")
            << QStringLiteral("有") << int(Column::Index) << int(Column::Share)
            << QStringLiteral("有排气筒时不适用") << QStringLiteral("无");
        QTest::newRow("without a stack the share does not apply")
            << QStringLiteral("无") << int(Column::Share) << int(Column::Index)
            << QStringLiteral("无排气筒时不适用") << QStringLiteral("有");
    }

    // The answer that does not apply to a row is kept but shown empty on grey, cannot be
    // edited, and a screen reader hears that it does not apply instead of a blank; the
    // one that applies is an ordinary cell. Changing the stack swaps the two.
    void the_choice_that_does_not_apply_is_greyed_and_says_so()
    {
        QFETCH(QString, stack);
        QFETCH(int, idle);
        QFETCH(int, live);
        QFETCH(QString, reason);
        QFETCH(QString, otherStack);
        hpd::ProjectDocument document = Workshop();
        // Both answers filled in, so that the one not applying has a text to hide.
        document.rows[0] = MakeRow("车间", "氨", "1000", "3", "0.2", "", "大于", "急性", "1.5");
        document.rows[0][Column::Stack] = stack;
        QVERIFY(OpenTable(document));
        const QColor grey = QGuiApplication::palette().color(QPalette::Disabled, QPalette::Window);
        QVERIFY(grey != Rows()->palette().color(QPalette::Active, QPalette::Base));
        QAccessibleTableInterface* table =
            QAccessible::queryAccessibleInterface(Rows())->tableInterface();
        QVERIFY(table);

        const auto checkIdle = [&](int column, const QString& why) {
            const QModelIndex cell = Model().index(0, column);
            QCOMPARE(cell.data(Qt::DisplayRole).toString(), QString());
            QVERIFY(!(Model().flags(cell) & (Qt::ItemIsEnabled | Qt::ItemIsEditable)));
            QCOMPARE(cell.data(Qt::BackgroundRole).value<QBrush>().color(), grey);
            QCOMPARE(cell.data(Qt::AccessibleTextRole).toString(), QStringLiteral("不适用"));
            QCOMPARE(cell.data(Qt::AccessibleDescriptionRole).toString(), why);
            QCOMPARE(cell.data(Qt::ToolTipRole).toString(), why);
            QAccessibleInterface* heard = table->cellAt(0, column);
            QVERIFY(heard);
            QCOMPARE(heard->text(QAccessible::Name), QStringLiteral("不适用"));
            QCOMPARE(heard->text(QAccessible::Description), why);
        };
        const auto checkLive = [&](int column) {
            const QModelIndex cell = Model().index(0, column);
            QCOMPARE(cell.data(Qt::DisplayRole).toString(), cell.data(Qt::EditRole).toString());
            QVERIFY(Model().flags(cell) & Qt::ItemIsEditable);
            QVERIFY(!cell.data(Qt::BackgroundRole).isValid());
            QVERIFY(!cell.data(Qt::AccessibleTextRole).isValid());
            QCOMPARE(table->cellAt(0, column)->text(QAccessible::Name),
                     cell.data(Qt::EditRole).toString());
        };
        QVERIFY(!Model().index(0, idle).data(Qt::EditRole).toString().isEmpty());
        checkIdle(idle, reason);
        checkLive(live);

        // The other stack answer: the choice that now applies is not answered by what
        // the row held, but left empty and flagged until it is picked; the one that
        // stops applying goes, as the file writes it.
        QVERIFY(Model().setData(Cell(0, Column::Stack), otherStack, Qt::EditRole));
        const QString swapped = idle == int(Column::Share) ? QStringLiteral("有排气筒时不适用")
                                                           : QStringLiteral("无排气筒时不适用");
        checkIdle(live, swapped);
        const QModelIndex needed = Model().index(0, idle);
        QCOMPARE(needed.data(Qt::EditRole).toString(), QString());
        QVERIFY(Model().flags(needed) & Qt::ItemIsEditable);
        QVERIFY(needed.data(Qt::BackgroundRole).isValid());
        const QString pick = idle == int(Column::Share)
            ? QStringLiteral("须选择排放量比例（大于 或 小于）")
            : QStringLiteral("须选择反应指标（急性 或 慢性）");
        QCOMPARE(needed.data(Qt::ToolTipRole).toString(), pick);
        QVERIFY(!Result().rows[0].record);
        QCOMPARE(Model().project().Document().rows[0][Column(live)], QString());
        // One step: undo gives the row back whole.
        Model().undoStack()->undo();
        QCOMPARE(Model().project().Document(), document);
    }

    // A choice cell's list opened and left without a pick (a click on another cell)
    // keeps what the cell held: an English answer keeps its meaning, and a word of no
    // answer stays flagged, never turned into the list's first entry unasked. A pick
    // made in the list is taken.
    void a_choice_cell_left_without_a_pick_keeps_its_answer_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("flagged");
        QTest::newRow("the English no") << QStringLiteral("no") << false;
        QTest::newRow("the English no, in capitals") << QStringLiteral("NO") << false;
        QTest::newRow("a word of no answer") << QStringLiteral("maybe") << true;
    }

    void a_choice_cell_left_without_a_pick_keeps_its_answer()
    {
        QFETCH(QString, held);
        QFETCH(bool, flagged);
        hpd::ProjectDocument document = Workshop();
        document.rows[0] = MakeRow("车间", "氨", "1000", "3", "0.2", "", "大于", "慢性", "1.5");
        document.rows[0][Column::Stack] = held;
        QVERIFY(OpenTable(document));
        const hpd::ProjectDocument before = Model().project().Document();
        const QModelIndex stack = Cell(0, Column::Stack);

        QVERIFY(ClickCell(stack));
        QTest::keyClick(Rows(), Qt::Key_F2);
        QTRY_VERIFY(qobject_cast<QComboBox*>(QApplication::focusWidget()));
        QVERIFY(ClickCell(Cell(0, Column::Gas)));
        QTRY_VERIFY(!qobject_cast<QComboBox*>(QApplication::focusWidget()));
        QCOMPARE(Model().project().Document(), before);
        QVERIFY(!table_->isWindowModified());
        QCOMPARE(stack.data(Qt::BackgroundRole).isValid(), flagged);
        QCOMPARE(Model().project().Result().rows[0].errors.empty(), !flagged);

        // A pick is an edit: the list's first entry, 有, chosen by the keyboard.
        QVERIFY(ClickCell(stack));
        QTest::keyClick(Rows(), Qt::Key_F2);
        QTRY_VERIFY(qobject_cast<QComboBox*>(QApplication::focusWidget()));
        auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
        box->setCurrentIndex(1);
        QTest::keyClick(box, Qt::Key_Up);
        QTRY_COMPARE(stack.data(Qt::EditRole).toString(), QStringLiteral("有"));
        QVERIFY(table_->isWindowModified());
        // A stack where the row had none, or had a word of no answer: the share is to be
        // picked, not taken from the 大于 the row held unseen.
        const QModelIndex share = Cell(0, Column::Share);
        QCOMPARE(share.data(Qt::EditRole).toString(), flagged ? QStringLiteral("大于") : QString());
        QCOMPARE(Model().project().Result().rows[0].errors.empty(), flagged);
    }

    // Every action in the menus has a shortcut or a mnemonic, and no two share a
    // shortcut.
    void every_action_is_reached_by_the_keyboard()
    {
        QVERIFY(OpenTable({}));
        QStringList seen;
        for (QAction* menu : table_->menuBar()->actions()) {
            QVERIFY2(menu->text().contains(QLatin1Char('&')), qPrintable(menu->text()));
            for (QAction* action : menu->menu()->actions()) {
                if (action->isSeparator())
                    continue;
                QVERIFY2(!action->shortcut().isEmpty() || action->text().contains(QLatin1Char('&')),
                         qPrintable(action->text()));
                for (const QKeySequence& key : action->shortcuts()) {
                    QVERIFY2(!seen.contains(key.toString()), qPrintable(key.toString()));
                    seen << key.toString();
                }
            }
        }
        QVERIFY(seen.contains(QStringLiteral("Ctrl+Z")));
        QVERIFY(seen.contains(QStringLiteral("Ctrl+V")));
    }

    // 项目信息 through its dialog, by keys: the name becomes the title, one undo step.
    void the_project_information_is_edited_in_its_dialog()
    {
        QVERIFY(OpenTable(Workshop()));
        QTimer::singleShot(0, this, [] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("info_name"));
            auto* checked = dialog->findChild<QLineEdit*>(QStringLiteral("info_checked"));
            name->setFocus();
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, QStringLiteral("Plant 2"));
            checked->setFocus();
            TypeText(QStringLiteral("李工"), checked);
            QTest::keyClick(checked, Qt::Key_Return);
        });
        Press(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Model().project().Document().info.name, QStringLiteral("Plant 2"));
        QCOMPARE(Model().project().Document().info.checked, QStringLiteral("李工"));
        QVERIFY(table_->windowTitle().startsWith(QStringLiteral("Plant 2[*]")));
        QVERIFY(table_->isWindowModified());
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Model().project().Document().info, Workshop().info);
        QVERIFY(table_->windowTitle().startsWith(QStringLiteral("试验项目")));
    }

    // Each kind of change is one step back and forth, and the modified mark follows.
    void undo_and_redo_walk_through_every_kind_of_change()
    {
        QVERIFY(OpenTable(Workshop()));
        std::vector<hpd::ProjectDocument> states{Model().project().Document()};
        const auto snap = [&] { states.push_back(Model().project().Document()); };

        QVERIFY(TypeIntoCell(Cell(1, Column::Limit), QStringLiteral("0.02")));
        snap();
        QApplication::clipboard()->setText(
            QStringLiteral("仓库\t苯\t500\t3\t0.8\t有\t小于\t\t0.4\n"));
        Rows()->selectionModel()->clear();
        Press(Qt::Key_V, Qt::ControlModifier); // nothing current: appended
        QCOMPARE(Model().rowCount(), 3);
        snap();
        QVERIFY(ClickCell(Cell(0, Column::Gas)));
        Press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier); // 添加行 below the first
        QCOMPARE(Model().rowCount(), 4);
        QCOMPARE(Model().project().RowAt(1)[Column::Source], QStringLiteral("车间"));
        QCOMPARE(Rows()->currentIndex(), Cell(1, Column::Gas));
        snap();
        QVERIFY(ClickCell(Cell(2, Column::Gas)));
        Press(Qt::Key_Minus, Qt::ControlModifier); // 删除行
        QCOMPARE(Model().rowCount(), 3);
        snap();
        QVERIFY(ClickCell(Cell(0, Column::Limit)));
        Press(Qt::Key_Delete); // 清除内容
        QCOMPARE(Cell(0, Column::Limit).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("浓度限值不能为空"));
        snap();
        Press(Qt::Key_R, Qt::ControlModifier); // the rule off
        QVERIFY(!Model().project().Document().raiseRule);
        QVERIFY(!table_->Action(QStringLiteral("raiseRule"))->isChecked());
        snap();

        for (std::size_t i = states.size() - 1; i > 0; --i) {
            Press(Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(Model().project().Document(), states[i - 1]);
        }
        QVERIFY(!table_->isWindowModified());
        QVERIFY(table_->Action(QStringLiteral("raiseRule"))->isChecked());
        // The figures too come back: the first row as a fresh program computes it.
        QCOMPARE(Bits(Result().rows[1].record->distance),
                 Bits(FreshDistance(1000.0, 3.0f, 0.01f, 0.05f, kClassI)));
        for (std::size_t i = 1; i < states.size(); ++i) {
            Press(Qt::Key_Y, Qt::ControlModifier);
            QCOMPARE(Model().project().Document(), states[i]);
        }
        QVERIFY(table_->isWindowModified());
    }

    void an_edit_that_changes_nothing_is_no_step_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the same text typed over the cell") << QStringLiteral("typed");
        QTest::newRow("the editor opened and closed with Return") << QStringLiteral("F2");
        QTest::newRow("the same value pasted") << QStringLiteral("value");
        QTest::newRow("the same whole row pasted") << QStringLiteral("row");
    }

    // An edit that leaves every cell as it was makes no undo step: the saved document
    // stays clean, so closing asks nothing, and 撤销 has nothing to undo.
    void an_edit_that_changes_nothing_is_no_step()
    {
        QFETCH(QString, how);
        QVERIFY(OpenTable(Workshop()));
        QVERIFY(table_->SaveTo(TempPath(QStringLiteral("same.hpdproj"))));
        const QModelIndex emission = Cell(0, Column::Emission);
        if (how == QLatin1String("typed")) {
            QVERIFY(TypeIntoCell(emission, QStringLiteral("1.5")));
        } else if (how == QLatin1String("F2")) {
            QVERIFY(ClickCell(emission));
            Press(Qt::Key_F2);
            QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
            Press(Qt::Key_Return);
        } else {
            const hpd::Row first = Workshop().rows[0];
            QApplication::clipboard()->setText(
                how == QLatin1String("row")
                    ? QStringList(first.cells.begin(), first.cells.end()).join(QLatin1Char('\t'))
                    : QStringLiteral("1.5"));
            QVERIFY(ClickCell(emission));
            Press(Qt::Key_V, Qt::ControlModifier);
        }
        // The editor hands its text over once the event loop runs after Return.
        QTRY_VERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        QCOMPARE(Model().project().Document(), Workshop());
        QCOMPARE(Model().undoStack()->count(), 0);
        QVERIFY(Model().undoStack()->isClean());
        QVERIFY(!table_->isWindowModified());
        QVERIFY(!table_->Action(QStringLiteral("undo"))->isEnabled());
        QVERIFY(table_->close());
        QVERIFY(watcher_->Idle());
    }

    void removed_rows_come_back_in_their_places_data()
    {
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<QString>("left");
        QTest::newRow("rows 2 and 3") << QList<int>{2, 3} << QStringLiteral("ade");
        QTest::newRow("rows 2 and 4") << QList<int>{2, 4} << QStringLiteral("ace");
        QTest::newRow("rows 1, 3 and 4") << QList<int>{1, 3, 4} << QStringLiteral("be");
        QTest::newRow("every row") << QList<int>{1, 2, 3, 4, 5} << QString();
    }

    // Rows a to e, some selected and removed (Ctrl+-): the others stay in order, and
    // one undo gives a to e back, one redo the removal again.
    void removed_rows_come_back_in_their_places()
    {
        QFETCH(QList<int>, removed);
        QFETCH(QString, left);
        hpd::ProjectDocument document;
        for (const char* gas : {"a", "b", "c", "d", "e"})
            document.rows.push_back(
                MakeRow("车间", gas, "1000", "3", "0.2", "有", "大于", "", "1.5"));
        QVERIFY(OpenTable(document));
        const auto gases = [this] {
            QString text;
            for (std::size_t r = 0; r < Model().project().RowCount(); ++r)
                text += Model().project().RowAt(r)[Column::Gas];
            return text;
        };
        Rows()->setFocus();
        Rows()->selectionModel()->clearSelection();
        for (const int row : removed)
            Rows()->selectionModel()->select(
                Model().index(row - 1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Press(Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(gases(), left);
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Model().project().Document(), document);
        QVERIFY(!table_->isWindowModified());
        Press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(gases(), left);
    }

    // The calculator's inputs after a new wind and class III: the row reads back as the
    // very singles the calculator holds, and its distance is a fresh program's for them.
    void the_calculators_inputs_become_a_new_row()
    {
        watcher_.reset();
        hpd::test::WindowUnderTest calculator;
        QVERIFY(calculator.Open());
        QVERIFY(
            hpd::test::TypeInto(calculator.Box(QStringLiteral("Text1_1")), QStringLiteral("2.5")));
        QTest::keyClick(calculator.Box(QStringLiteral("Text1_1")), Qt::Key_Tab);
        QTRY_COMPARE(calculator.window()->state().WindSpeed, 2.5f);
        for (const char* name : {"Option1_1", "Option3_1"}) {
            auto* option = calculator.Control<QRadioButton>(QString::fromLatin1(name));
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
            QTRY_VERIFY(option->isChecked());
        }

        hpd::ProjectLink* link = calculator.link();
        QVERIFY(link);
        QVERIFY(link->AddAction()->text().contains(QStringLiteral("加入项目汇总表")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(link->OpenedTable());
        hpd::ProjectWindow* table = TableOf(link->OpenedTable());
        QCOMPARE(table->model().rowCount(), 1);
        const hpd::Row& row = table->model().project().RowAt(0);
        QCOMPARE(row[Column::Area], QStringLiteral("1000"));
        QCOMPARE(row[Column::Wind], QStringLiteral("2.5"));
        QCOMPARE(row[Column::Limit], QStringLiteral("0.15"));
        QCOMPARE(row[Column::Emission], QStringLiteral("10"));
        QCOMPARE(row[Column::Stack], QStringLiteral("无"));
        QCOMPARE(row[Column::Share], QString());
        QCOMPARE(row[Column::Index], QStringLiteral("慢性"));
        QCOMPARE(table->rowsView()->currentIndex(), table->model().index(0, int(Column::Source)));
        // Said plainly: computed afresh, within the search's tolerance of the calculator.
        const QString fresh = table->statusBar()->currentMessage();
        QVERIFY(fresh.contains(QStringLiteral("单独重新计算")));
        QVERIFY(fresh.contains(QStringLiteral("搜索容差（1 m 或 0.1%）")));
        QVERIFY(!fresh.contains(QStringLiteral("随机数")));

        const hpd::RowCheck check = hpd::CheckRow([&] {
            hpd::Row named = row;
            named[Column::Source] = QStringLiteral("车间");
            named[Column::Gas] = QStringLiteral("氨");
            return named;
        }());
        QVERIFY(check.input);
        const hpd::CalcState stored = hpd::StateOf(*check.input);
        const hpd::CalcState& window = calculator.window()->state();
        QCOMPARE(Bits(stored.Radius), Bits(window.Radius));
        QCOMPARE(Bits(stored.WindSpeed), Bits(window.WindSpeed));
        QCOMPARE(Bits(stored.StdLimit), Bits(window.StdLimit));
        QCOMPARE(Bits(stored.Emission), Bits(window.Emission));

        // Named by keys, the row is computed as a fresh program computes it.
        QVERIFY(QTest::qWaitForWindowActive(table));
        QVERIFY(table->rowsView()->hasFocus());
        TypeText(QStringLiteral("车间"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        TypeText(QStringLiteral("氨"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(table->model().project().Result().rows[0].Solved());
        constexpr hpd::Selections classIII{
            .StackPresent = false, .StackAboveThird = true, .AcuteBasis = false};
        QCOMPARE(Bits(table->model().project().Result().rows[0].record->distance),
                 Bits(FreshDistance(1000.0, 2.5f, 0.15f, 10.0f, classIII)));

        // A second row from the calculator says nothing more about it.
        table->statusBar()->clearMessage();
        link->AddAction()->trigger();
        QCOMPARE(table->model().rowCount(), 2);
        QVERIFY(!table->statusBar()->currentMessage().contains(QStringLiteral("重新计算")));
        // Ctrl+T in the calculator brings the same table.
        calculator.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(calculator.window()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(TableOf(link->OpenedTable()), table);

        table->CloseWithoutAsking();
        QVERIFY(calculator.Close());
    }

    // Ctrl+Shift+A in a box still being typed in: the box is checked first, as Enter
    // checks it, and the row takes the text the box shows. The table reads it as a typed
    // cell; where that is not what the calculator computed with, its status bar names
    // the box and both values. The calculator starts from area 1000, wind 3, limit 0.15
    // and emission 10, and a parameter box's check stores its value and recalculates.
    void a_row_from_the_calculator_is_what_its_boxes_show_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("column");
        // The calculator's radius after the check, from the area it read.
        QTest::addColumn<double>("calculatorArea");
        QTest::addColumn<float>("calculatorEmission");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("cellProblem");

        // Typed but not computed with: the calculator's result is still for 10.
        QTest::newRow("an emission typed, not computed with")
            << "Text4"
            << "0.42" << int(Column::Emission) << 1000.0 << 10.0f
            << QStringLiteral("已加入计算器的输入，但表中读到的值与计算器计算所用的不同："
                              "排放量框“0.42”：表中按 0.42 计算，计算器按 10 计算")
            << QString();
        // The area box's check stores 5000 and recalculates, so both read it alike.
        QTest::newRow("an area typed without leaving the box")
            << "Text1_0"
            << "5000" << int(Column::Area) << 5000.0 << 10.0f
            << QStringLiteral("已加入计算器的输入。表中每一行都按它自己的输入单独重新计算，"
                              "其 L 与计算器所示可能相差搜索容差（1 m 或 0.1%），"
                              "级别则与计算器相同")
            << QString();
        // The calculator reads the leading 1 and goes on with it; the table, as for a
        // typed cell, reads the comma as a thousands separator.
        QTest::newRow("a thousands separator in the area box")
            << "Text1_0"
            << "1,000" << int(Column::Area) << 1.0 << 10.0f
            << QStringLiteral("已加入计算器的输入，但表中读到的值与计算器计算所用的不同："
                              "面积框“1,000”：表中按 1000 计算，计算器按 1 计算")
            << QString();
        // A comma that is no thousands separator: the table takes no number from it.
        QTest::newRow("a decimal comma in the area box")
            << "Text1_0"
            << "1,5" << int(Column::Area) << 1.0 << 10.0f
            << QStringLiteral("已加入计算器的输入，但表中读到的值与计算器计算所用的不同："
                              "面积框“1,5”：表中面积逗号只能作千位分隔符，计算器按 1 计算")
            << QStringLiteral("面积逗号只能作千位分隔符");
    }

    void a_row_from_the_calculator_is_what_its_boxes_show()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(int, column);
        QFETCH(double, calculatorArea);
        QFETCH(float, calculatorEmission);
        QFETCH(QString, notice);
        QFETCH(QString, cellProblem);
        watcher_.reset();
        hpd::test::WindowUnderTest calculator;
        QVERIFY(calculator.Open());
        // An area accepted before, so that a typed one not taken would show as 2400.
        QLineEdit* area = calculator.Box(QStringLiteral("Text1_0"));
        QVERIFY(hpd::test::TypeInto(area, QStringLiteral("2400")));
        QTest::keyClick(area, Qt::Key_Tab);
        QTRY_COMPARE(Bits(calculator.window()->state().Radius), Bits(hpd::RadiusFromArea(2400.0)));
        QVERIFY(hpd::test::TypeInto(area, QStringLiteral("1000")));
        QTest::keyClick(area, Qt::Key_Tab);
        QTRY_COMPARE(Bits(calculator.window()->state().Radius), Bits(hpd::RadiusFromArea(1000.0)));

        QLineEdit* typedInto = calculator.Box(box);
        QVERIFY(hpd::test::TypeInto(typedInto, typed));
        QVERIFY(typedInto->hasFocus());
        QTest::keyClick(typedInto, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(calculator.link()->OpenedTable());
        hpd::ProjectWindow* table = TableOf(calculator.link()->OpenedTable());
        QCOMPARE(table->model().rowCount(), 1);
        const hpd::Row& row = table->model().project().RowAt(0);
        QCOMPARE(row[Column(column)], typed);
        QCOMPARE(table->statusBar()->currentMessage(), notice);

        // The calculator kept its own reading of the box, and computed with it.
        const hpd::CalcState& state = calculator.window()->state();
        QCOMPARE(Bits(state.Radius), Bits(hpd::RadiusFromArea(calculatorArea)));
        QCOMPARE(Bits(state.Emission), Bits(calculatorEmission));
        QCOMPARE(calculator.window()->sheet().Latest()->area, calculatorArea);

        // Named, the row is read as a typed cell: computed from the text, or flagged.
        hpd::Row named = row;
        named[Column::Source] = QStringLiteral("车间");
        named[Column::Gas] = QStringLiteral("氨");
        const hpd::RowCheck check = hpd::CheckRow(named);
        if (cellProblem.isEmpty()) {
            QVERIFY(check.input);
            const hpd::CalcState read = hpd::StateOf(*check.input);
            const float emission = Column(column) == Column::Emission ? 0.42f : 10.0f;
            // The area typed, its thousands separator left out: 5000, or 1,000 as 1000.
            const double rowArea = Column(column) == Column::Area
                ? QString(typed).remove(QLatin1Char(',')).toDouble()
                : 1000.0;
            QCOMPARE(Bits(read.Radius), Bits(hpd::RadiusFromArea(rowArea)));
            QCOMPARE(Bits(read.Emission), Bits(emission));
        } else {
            QCOMPARE(check.errors.size(), 1u);
            QCOMPARE(check.errors.back().Message(), cellProblem);
            const QModelIndex cell = table->model().index(0, column);
            QCOMPARE(cell.data(Qt::ToolTipRole).toString(), cellProblem);
        }
        QVERIFY(calculator.watcher().Take().isEmpty());
        table->CloseWithoutAsking();
        QVERIFY(calculator.Close());
    }

    // Whole rows typed into the clipboard, tab-separated, as a spreadsheet copies them.
    static QString RowsText(const std::vector<hpd::Row>& rows)
    {
        QString text;
        for (const hpd::Row& row : rows)
            text += QStringList(row.cells.begin(), row.cells.end()).join(QLatin1Char('\t'))
                + QStringLiteral("\r\n");
        return text;
    }

    // The selection is the current cell alone.
    bool OnlyCurrentSelected(QTableView* view) const
    {
        const QModelIndexList selected = view->selectionModel()->selectedIndexes();
        return selected.size() == 1 && selected.front() == view->currentIndex();
    }

    // 添加行 and 复制行 by their shortcuts, with a row selected before: the new row's
    // cell alone is selected, so that a paste of a whole row and Del go to the new row and
    // leave the old one as it was.
    void a_new_row_leaves_only_its_own_cell_selected_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("添加行, Ctrl+Shift+N")
            << int(Qt::Key_N) << int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("复制行, Ctrl+D") << int(Qt::Key_D) << int(Qt::ControlModifier);
    }

    void a_new_row_leaves_only_its_own_cell_selected()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QVERIFY(OpenTable(Workshop()));
        const hpd::ProjectDocument before = Model().project().Document();
        QVERIFY(ClickCell(Cell(0, Column::Source)));
        QTest::mouseClick(Rows()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          Rows()->visualRect(Cell(0, Column::Area)).center());
        QCOMPARE(Rows()->selectionModel()->selectedIndexes().size(), 3);

        Press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Model().rowCount(), 3);
        QCOMPARE(Rows()->currentIndex().row(), 1);
        QVERIFY(OnlyCurrentSelected(Rows()));

        const hpd::Row pasted =
            MakeRow("罐区", "甲苯", "1800", "2.6", "0.2", "有", "大于", "", "0.5");
        QApplication::clipboard()->setText(RowsText({pasted}));
        Press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Model().project().RowAt(0), before.rows[0]);
        QCOMPARE(Model().project().RowAt(1), pasted);
        QCOMPARE(Model().project().RowAt(2), before.rows[1]);

        QVERIFY(ClickCell(Cell(1, Column::Gas)));
        Press(Qt::Key_Delete);
        QCOMPARE(Model().project().RowAt(1)[Column::Gas], QString());
        QCOMPARE(Model().project().RowAt(0), before.rows[0]);
    }

    // 加入项目汇总表 from the calculator, with a block selected in the table: the new
    // row's 污染源 cell alone is selected.
    void a_row_from_the_calculator_leaves_only_its_own_cell_selected()
    {
        watcher_.reset();
        hpd::test::WindowUnderTest calculator;
        QVERIFY(calculator.Open());
        hpd::ProjectLink* link = calculator.link();
        hpd::ProjectWindow* table = TableOf(link->Table());
        table->Load(Workshop(), QString());
        QVERIFY(QTest::qWaitForWindowExposed(table));
        QTableView* rows = table->rowsView();
        rows->selectionModel()->select(table->model().index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        rows->selectionModel()->setCurrentIndex(table->model().index(0, 0),
                                                QItemSelectionModel::NoUpdate);
        calculator.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(calculator.window()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(table->model().rowCount(), 3);
        QCOMPARE(rows->currentIndex(), table->model().index(2, int(Column::Source)));
        QVERIFY(OnlyCurrentSelected(rows));
        table->CloseWithoutAsking();
        QVERIFY(calculator.Close());
    }

    // Whole rows pasted over rows with data overwrite them and the bar says how many,
    // and that Ctrl+Z has them back; 插入粘贴 puts the same block in as new rows below
    // the current one, in one step, overwriting nothing. After each undo the bar names
    // the step undone instead of what the step said.
    void whole_rows_overwrite_and_say_so_or_go_in_as_new_rows()
    {
        QVERIFY(OpenTable(Workshop()));
        const hpd::ProjectDocument before = Model().project().Document();
        const std::vector<hpd::Row> block{
            MakeRow("罐区", "甲苯", "1800", "2.6", "0.2", "有", "大于", "", "0.5"),
            MakeRow("罐区", "甲醇", "1800", "2.6", "3", "有", "大于", "", "0.8")};
        QApplication::clipboard()->setText(RowsText(block));
        QVERIFY(ClickCell(Cell(0, Column::Gas)));

        Press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Model().project().RowAt(0), block[0]);
        QCOMPARE(Model().project().RowAt(1), block[1]);
        const QString said = table_->statusBar()->currentMessage();
        QVERIFY2(said.contains(QStringLiteral("覆盖了 2 行已有数据")), qPrintable(said));
        QVERIFY(said.contains(QStringLiteral("Ctrl+Z")));
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Model().project().Document(), before);
        QCOMPARE(table_->statusBar()->currentMessage(), QStringLiteral("已撤销：粘贴"));

        // Pasted past the end, over no data: nothing said of overwriting.
        QVERIFY(ClickCell(Cell(1, Column::Gas)));
        Press(Qt::Key_V, Qt::ControlModifier);
        QVERIFY(table_->statusBar()->currentMessage().contains(QStringLiteral("覆盖了 1 行")));
        Press(Qt::Key_Z, Qt::ControlModifier);

        QVERIFY(ClickCell(Cell(0, Column::Gas)));
        QVERIFY(table_->Action(QStringLiteral("insertPaste"))->shortcut()
                == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
        const int steps = Model().undoStack()->index();
        Press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Model().undoStack()->index(), steps + 1);
        QCOMPARE(Model().rowCount(), 4);
        QCOMPARE(Model().project().RowAt(0), before.rows[0]);
        QCOMPARE(Model().project().RowAt(1), block[0]);
        QCOMPARE(Model().project().RowAt(2), block[1]);
        QCOMPARE(Model().project().RowAt(3), before.rows[1]);
        QCOMPARE(Rows()->currentIndex(), Cell(1, Column::Source));
        QVERIFY(OnlyCurrentSelected(Rows()));
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Model().project().Document(), before);
        QCOMPARE(table_->statusBar()->currentMessage(), QStringLiteral("已撤销：插入粘贴"));
        Press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Model().rowCount(), 4);
        QCOMPARE(table_->statusBar()->currentMessage(), QStringLiteral("已重做：插入粘贴"));
    }

    // A row without a stack that still holds a share (as pasted or typed before the stack
    // was changed) is saved with the share empty, as the format writes the answer that
    // does not apply; the one that applies is kept.
    void the_file_writes_the_choice_that_does_not_apply_empty()
    {
        hpd::ProjectDocument document = Workshop();
        document.rows[0] = MakeRow("车间", "氨", "1000", "3", "0.2", "无", "大于", "慢性", "1.5");
        document.rows[1] =
            MakeRow("车间", "硫化氢", "1000", "3", "0.01", "有", "小于", "急性", "0.05");
        QVERIFY(OpenTable(document));
        const QString path = TempPath(QStringLiteral("choices.hpdproj"));
        QVERIFY(table_->SaveTo(path));
        const auto reading = hpd::ReadProjectFile(path);
        QVERIFY(reading.document);
        const hpd::Row& without = reading.document->rows[0];
        const hpd::Row& with = reading.document->rows[1];
        QCOMPARE(without[Column::Share], QString());
        QCOMPARE(without[Column::Index], QStringLiteral("慢性"));
        QCOMPARE(with[Column::Share], QStringLiteral("小于"));
        QCOMPARE(with[Column::Index], QString());
    }

    // A class III row reads III类 whole, and every number whole, as its row is typed:
    // each such column is at least as wide as the view measures its shown cells, and
    // never elided; every header whole.
    void numbers_and_classes_are_never_cut_as_rows_are_typed()
    {
        QVERIFY(OpenTable(Workshop()));
        QVERIFY(Model().setData(Cell(0, Column::Stack), QStringLiteral("无"), Qt::EditRole));
        QVERIFY(Model().setData(Cell(0, Column::Index), QStringLiteral("慢性"), Qt::EditRole));
        QVERIFY(TypeIntoCell(Cell(1, Column::Area), QStringLiteral("123456789.125")));
        QCOMPARE(ShownResult(0, hpd::ResultColumn::Class), QStringLiteral("III类"));
        for (int c = 0; c < hpd::kTableColumnCount; ++c) {
            const QString header =
                Model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            QVERIFY2(Rows()->columnWidth(c) >= Rows()->horizontalHeader()->sectionSizeHint(c),
                     qPrintable(header));
            const auto input = hpd::InputColumn(c);
            if (input && hpd::ColumnUnit(*input).isEmpty())
                continue;
            // What the view itself asks of the column's cells, measured with its font.
            QVERIFY2(Rows()->columnWidth(c)
                         >= static_cast<QAbstractItemView*>(Rows())->sizeHintForColumn(c),
                     qPrintable(header));
        }
    }

    // The table opened from the calculator, by Ctrl+T and with the example file: beside
    // it, on its screen, inside the screen's available area, its title bar shown; where a
    // side of the screen has room for the narrowed table the two never overlap, and the
    // example's columns then scroll instead of widening the table over the calculator.
    void the_table_opens_beside_the_calculator_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::newRow("Ctrl+T") << false;
        QTest::newRow("the example opened") << true;
    }

    void the_table_opens_beside_the_calculator()
    {
        QFETCH(bool, withFile);
        watcher_.reset();
        hpd::test::WindowUnderTest calculator;
        QVERIFY(calculator.Open());
        hpd::ProjectLink* link = calculator.link();
        if (withFile) {
            const QString path = TempPath(QStringLiteral("example.hpdproj"));
            QVERIFY(QFile::copy(QStringLiteral(":/test/example.hpdproj"), path));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
            QVERIFY(link->OpenFile(path));
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
        }
        hpd::ProjectWindow* table = TableOf(link->OpenedTable());
        QVERIFY(table);
        QVERIFY(QTest::qWaitForWindowExposed(table));
        QCOMPARE(table->windowTitle().contains(QStringLiteral("项目汇总表")), true);
        const QRect room = calculator.window()->screen()->availableGeometry();
        const QRect beside = calculator.window()->frameGeometry();
        QCOMPARE(table->screen(), calculator.window()->screen());
        // A frame scaled from odd physical pixels may round a pixel past the room.
        const int slack = table->devicePixelRatio() > 1.0 ? 1 : 0;
        QTRY_VERIFY2(
            room.adjusted(-slack, -slack, slack, slack).contains(table->frameGeometry()),
            qPrintable(QStringLiteral("room %1,%2 %3x%4; table %5,%6 %7x%8; beside %9,%10 %11x%12")
                           .arg(room.x())
                           .arg(room.y())
                           .arg(room.width())
                           .arg(room.height())
                           .arg(table->frameGeometry().x())
                           .arg(table->frameGeometry().y())
                           .arg(table->frameGeometry().width())
                           .arg(table->frameGeometry().height())
                           .arg(beside.x())
                           .arg(beside.y())
                           .arg(beside.width())
                           .arg(beside.height())));
        QVERIFY(table->frameGeometry().top() >= room.top() - slack);
        const int frame = table->frameGeometry().width() - table->width();
        const int side = std::max(beside.left() - room.left(), room.right() - beside.right())
            - hpd::kPlacementGap;
        if (side >= table->minimumSizeHint().width() + frame
                + 40 * table->fontMetrics().averageCharWidth()) {
            QVERIFY(!table->frameGeometry().intersects(beside));
            if (withFile)
                QCOMPARE(table->rowsView()->horizontalScrollBar()->maximum() > 0,
                         table->frameGeometry().width()
                             < table->rowsView()->horizontalHeader()->length());
        }
        table->CloseWithoutAsking();
        QVERIFY(calculator.Close());
    }

    // A box that its check refuses adds nothing: the calculator's own refusal, the
    // focus back in the box, and no table opened for it.
    void a_refused_box_adds_nothing_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::newRow("no wind") << "Text1_1"
                                 << "0";
        QTest::newRow("an area that is no number") << "Text1_0"
                                                   << "abc";
        QTest::newRow("an emission above 10000") << "Text4"
                                                 << "10001";
        QTest::newRow("a distance of 0") << "Text5"
                                         << "0";
    }

    void a_refused_box_adds_nothing()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        watcher_.reset();
        hpd::test::WindowUnderTest calculator;
        QVERIFY(calculator.Open());
        QLineEdit* typedInto = calculator.Box(box);
        QVERIFY(hpd::test::TypeInto(typedInto, typed));
        // The box left for it has been checked and computed with.
        QCoreApplication::processEvents();
        const hpd::CalcState before = calculator.window()->state();
        QTest::keyClick(typedInto, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        const auto seen = calculator.watcher().Take();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].text, hpd::test::kRefusal);
        QVERIFY(!calculator.link()->OpenedTable());
        QVERIFY(hpd::test::SameState(calculator.window()->state(), before));
        QTRY_VERIFY(typedInto->hasFocus());

        // With the table open already, it gains no row either.
        calculator.link()->Table();
        calculator.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(calculator.window()));
        typedInto->setFocus();
        calculator.link()->AddAction()->trigger();
        QCOMPARE(calculator.watcher().Take().size(), 1);
        QCOMPARE(TableOf(calculator.link()->OpenedTable())->model().rowCount(), 0);
        TableOf(calculator.link()->OpenedTable())->CloseWithoutAsking();
        QVERIFY(calculator.Close());
    }

    // After ← the emission box shows two decimals of the emission computed from the
    // distance; the row takes that exact single, so that it gives the distance it came
    // from, and the table finds nothing to name. Once → has computed with the two
    // decimals, they are what the row takes.
    void after_the_left_arrow_the_row_takes_the_exact_emission()
    {
        watcher_.reset();
        hpd::test::WindowUnderTest calculator;
        QVERIFY(calculator.Open());
        QVERIFY(
            hpd::test::TypeInto(calculator.Box(QStringLiteral("Text5")), QStringLiteral("1331")));
        QTest::mouseClick(calculator.Control<QPushButton>(QStringLiteral("Command1_1")),
                          Qt::LeftButton);
        QTRY_COMPARE(calculator.Box(QStringLiteral("Text4"))->text(), QStringLiteral("9.99"));

        // The emission for L = 1331 m of the start-up inputs, class I.
        hpd::CalcState start;
        start.Radius = hpd::RadiusFromArea(1000.0);
        start.WindSpeed = 3.0f;
        start.StdLimit = 0.15f;
        FixedSelections classI(hpd::Selections{});
        const hpd::CalcResult exact = hpd::EmissionFromDistance(start, classI, 1331.0f);
        QVERIFY(exact.ok());
        QVERIFY(exact.value != 9.99f);

        QLineEdit* emissionBox = calculator.Box(QStringLiteral("Text4"));
        emissionBox->setFocus();
        QTRY_VERIFY(emissionBox->hasFocus());
        QTest::keyClick(emissionBox, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(calculator.link()->OpenedTable());
        hpd::ProjectWindow* table = TableOf(calculator.link()->OpenedTable());
        QCOMPARE(table->model().rowCount(), 1);
        const auto emissionOf = [&](int r) {
            hpd::Row named = table->model().project().RowAt(static_cast<std::size_t>(r));
            named[Column::Source] = QStringLiteral("车间");
            named[Column::Gas] = QStringLiteral("氨");
            const hpd::RowCheck check = hpd::CheckRow(named);
            return check.input ? hpd::StateOf(*check.input).Emission : -1.0f;
        };
        QCOMPARE(Bits(emissionOf(0)), Bits(exact.value));
        QVERIFY(!table->statusBar()->currentMessage().contains(QStringLiteral("计算所用的不同")));

        // → computes with the box's 9.99: that is the calculator's emission now.
        calculator.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(calculator.window()));
        QTest::mouseClick(calculator.Control<QPushButton>(QStringLiteral("Command1_0")),
                          Qt::LeftButton);
        QTRY_COMPARE(Bits(calculator.window()->state().Emission), Bits(9.99f));
        calculator.link()->AddAction()->trigger();
        QCOMPARE(table->model().rowCount(), 2);
        QCOMPARE(table->model().project().RowAt(1)[Column::Emission], QStringLiteral("9.99"));
        QVERIFY(!table->statusBar()->currentMessage().contains(QStringLiteral("计算所用的不同")));
        table->CloseWithoutAsking();
        QVERIFY(calculator.Close());
    }

    // A damaged file given at start-up, before the calculator has been placed: the box
    // that says so opens over the calculator, not at the screen's corner.
    void the_damaged_file_box_opens_over_its_window()
    {
        watcher_.reset();
        const QString path = TempPath(QStringLiteral("broken.hpdproj"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"format": "hpdcalc-project", "version": 1, "rows": [)");
        file.close();
        MessageWatcher watcher;
        watcher.AnswerAfter(300);
        auto calculator = std::make_unique<frmToolsDist>();
        auto* link = new hpd::ProjectLink(*calculator);
        calculator->show();
        QVERIFY(!link->OpenFile(path));
        const auto seen = watcher.Take();
        QCOMPARE(seen.size(), 1);
        QVERIFY2(calculator->frameGeometry().contains(seen[0].frame.center()),
                 qPrintable(QStringLiteral("%1,%2").arg(seen[0].frame.x()).arg(seen[0].frame.y())));
        QVERIFY(!link->OpenedTable());
    }

    // The toolbar's undo and redo keep their one word whatever the step; the menu entry
    // and the tooltip name it, and the buttons after them stay on the bar.
    void the_toolbar_keeps_its_labels_as_steps_are_made()
    {
        QVERIFY(OpenTable(Workshop()));
        auto* tools = table_->findChild<QToolBar*>(QStringLiteral("projectTools"));
        QVERIFY(tools);
        QAction* undo = table_->Action(QStringLiteral("undo"));
        const auto button = [&](const char* name) {
            return qobject_cast<QToolButton*>(
                tools->widgetForAction(table_->Action(QString::fromLatin1(name))));
        };
        const int before = button("undo")->sizeHint().width();
        // Where the screen lets the window hold every button (not at 2× on the test's
        // screen), they all stay on the bar.
        const bool printShown = button("print")->isVisible();
        const bool pdfShown = button("exportPdf")->isVisible();
        QVERIFY(TypeIntoCell(Cell(0, Column::Limit), QStringLiteral("0.3")));
        QCOMPARE(button("undo")->text(), QStringLiteral("撤销"));
        QCOMPARE(button("undo")->sizeHint().width(), before);
        QVERIFY(undo->text().contains(QStringLiteral("编辑 浓度限值")));
        QVERIFY(undo->toolTip().contains(QStringLiteral("编辑 浓度限值")));
        QCOMPARE(button("print")->isVisible(), printShown);
        QCOMPARE(button("exportPdf")->isVisible(), pdfShown);
    }

    // The splitter between the rows and the summary is where the user left it when the
    // table opens again.
    void the_splitter_keeps_its_place()
    {
        QVERIFY(OpenTable(Workshop()));
        auto* splitter = table_->findChild<QSplitter*>(QStringLiteral("projectSplitter"));
        QVERIFY(splitter);
        const QList<int> sizes = splitter->sizes();
        QSplitterHandle* handle = splitter->handle(1);
        const QPoint middle = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, middle);
        QTest::mouseMove(handle, middle - QPoint(0, sizes[0] / 3));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, middle - QPoint(0, sizes[0] / 3));
        const QList<int> moved = splitter->sizes();
        QVERIFY(moved[1] > sizes[1]);
        table_->CloseWithoutAsking();
        QVERIFY(OpenTable(Workshop()));
        splitter = table_->findChild<QSplitter*>(QStringLiteral("projectSplitter"));
        QTRY_COMPARE(splitter->sizes(), moved);
        QSettings().clear();
    }

    // Saved with a bad cell and reopened: the same texts, information and rule, the
    // same bits, and the bad cell flagged again.
    void a_saved_project_reopens_the_same_with_its_bad_cell_flagged()
    {
        hpd::ProjectDocument document = Workshop();
        document.info.client = QStringLiteral("某化工有限公司");
        document.info.date = QStringLiteral("2026年12月");
        document.raiseRule = false;
        document.rows.push_back(
            MakeRow("污水站", "硫化氢", "1,5", "3", "0.01", "无", "", "急性", "0.02"));
        QVERIFY(OpenTable(document));
        const QString path = TempPath(QStringLiteral("项目.hpdproj"));
        QVERIFY(table_->SaveTo(path));
        QVERIFY(!table_->isWindowModified());
        QVERIFY(table_->windowTitle().startsWith(QStringLiteral("试验项目")));

        // An edit by keys and Ctrl+S: saved to the same file without asking.
        QVERIFY(TypeIntoCell(Cell(0, Column::Wind), QStringLiteral("2.8")));
        QVERIFY(table_->isWindowModified());
        Press(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!table_->isWindowModified());
        const hpd::ProjectDocument saved = Model().project().Document();
        const hpd::ProjectResult computed = Result();

        hpd::ProjectWindow reopened;
        QVERIFY(reopened.OpenFile(path));
        QCOMPARE(reopened.model().project().Document(), saved);
        QCOMPARE(reopened.filePath(), path);
        QVERIFY(!reopened.isWindowModified());
        const hpd::ProjectResult& again = reopened.model().project().Result();
        for (std::size_t r = 0; r < 2; ++r)
            QCOMPARE(Bits(again.rows[r].record->distance), Bits(computed.rows[r].record->distance));
        QCOMPARE(Bits(again.rows[0].record->distance),
                 Bits(FreshDistance(1000.0, 2.8f, 0.2f, 1.5f, kClassI)));
        const QModelIndex bad = reopened.model().index(2, int(Column::Area));
        QCOMPARE(bad.data().toString(), QStringLiteral("1,5"));
        QCOMPARE(bad.data(Qt::ToolTipRole).toString(), QStringLiteral("面积逗号只能作千位分隔符"));
        QVERIFY(bad.data(Qt::BackgroundRole).isValid());
        QVERIFY(watcher_->Idle());
        reopened.CloseWithoutAsking();
    }

    // A file that is no project: one message naming the file and the reason, and the
    // table as it was.
    void a_broken_file_is_refused_with_its_name_and_the_table_stays()
    {
        QVERIFY(OpenTable(Workshop()));
        const QString path = TempPath(QStringLiteral("broken.hpdproj"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"format": "hpdcalc-project", "version": 1, "rows": [)");
        file.close();
        const hpd::ProjectDocument before = Model().project().Document();
        // No unsaved changes: no question first.
        QVERIFY(!table_->OpenFile(path));
        const auto seen = watcher_->Take();
        QCOMPARE(seen.size(), 1);
        QVERIFY(seen[0].text.contains(QDir::toNativeSeparators(path)));
        QCOMPARE(Model().project().Document(), before);
        QVERIFY(table_->filePath().isEmpty());
    }

    // A refused import names the file and the line once, in the window's words, and
    // leaves the table as it was.
    void a_refused_import_names_its_line_once_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray header = "source,gas,area,wind,limit,stack,share,index,emission\r\n";
        const QByteArray good = "车间,氨,1000,3,0.15,有,大于,,10\r\n";
        QTest::newRow("a column missing")
            << QByteArray("source,gas,area,limit,stack,share,index\r\n" + good)
            << QStringLiteral("第 1 行：表头缺少列 风速(wind)、排放量(emission)");
        QTest::newRow("a stray quote on line 3")
            << QByteArray(header + good + "车\"间,氨,1000,3,0.15,有,大于,,10\r\n")
            << QStringLiteral("第 3 行：引号用法有误（字段中的引号须成对，并用于包住整个字段）");
        QTest::newRow("a quote left open from line 2")
            << QByteArray(header + "\"车间,氨,1000\r\n")
            << QStringLiteral("第 2 行开始的字段缺少结尾的引号");
    }

    void a_refused_import_names_its_line_once()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QVERIFY(OpenTable(Workshop()));
        const QString path = TempPath(QStringLiteral("导入.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        const hpd::ProjectDocument before = Model().project().Document();
        QVERIFY(!table_->ImportCsv(path));
        const auto seen = watcher_->Take();
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen[0].text.contains(QDir::toNativeSeparators(path)), qPrintable(seen[0].text));
        QVERIFY2(seen[0].text.endsWith(QStringLiteral("\n\n") + reason), qPrintable(seen[0].text));
        QCOMPARE(seen[0].text.count(QStringLiteral("行")), reason.count(QStringLiteral("行")));
        QCOMPARE(Model().project().Document(), before);
        QVERIFY(!table_->isWindowModified());
    }

    // A save or an export that the disk cannot take: the reason is said, the earlier
    // file keeps its bytes, nothing is left beside it, and the document stays modified,
    // so that closing still asks. (A tmpfs as root, a file size limit otherwise.)
    void a_write_the_disk_cannot_take_keeps_the_work_unsaved_data()
    {
        QTest::addColumn<bool>("csv");
        QTest::newRow("Ctrl+S") << false;
        QTest::newRow("导出 CSV") << true;
    }
    void a_write_the_disk_cannot_take_keeps_the_work_unsaved()
    {
        QFETCH(bool, csv);
        hpd::test::SmallDisk disk(8 * 1024);
        if (!disk.Available())
            QSKIP("no small disk on this system");
        QVERIFY(OpenTable(Workshop()));
        const QString path =
            disk.FilePath(csv ? QStringLiteral("项目.csv") : QStringLiteral("项目.hpdproj"));
        QVERIFY(csv ? table_->ExportCsv(path) : table_->SaveTo(path));
        const QByteArray earlier = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QVERIFY(!earlier.isEmpty());
        // Some 200 rows more: larger than the room left.
        std::vector<hpd::Row> more(200, Workshop().rows[0]);
        for (std::size_t i = 0; i < more.size(); ++i)
            more[i][Column::Gas] = QStringLiteral("气体%1").arg(i);
        Model().InsertRows(Model().project().RowCount(), std::move(more), QStringLiteral("添加行"));
        QVERIFY(table_->isWindowModified());
        table_->statusBar()->clearMessage();

        disk.Within([&] {
            if (csv) {
                QVERIFY(!table_->ExportCsv(path));
            } else {
                Rows()->setFocus();
                Press(Qt::Key_S, Qt::ControlModifier);
            }
        });
        const auto seen = watcher_->Take();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].icon, QMessageBox::Warning);
        QVERIFY2(seen[0].text.contains(QDir::toNativeSeparators(path)), qPrintable(seen[0].text));
        QVERIFY2(seen[0].text.endsWith(QStringLiteral("\n\n") + disk.Reason()),
                 qPrintable(seen[0].text));
        QVERIFY(table_->isWindowModified());
        QVERIFY(!Model().undoStack()->isClean());
        QVERIFY2(!table_->statusBar()->currentMessage().startsWith(QStringLiteral("已")),
                 qPrintable(table_->statusBar()->currentMessage()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
        QCOMPARE(
            QDir(disk.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QFileInfo(path).fileName()});
    }

    // A FIFO would block 打开 and 导入 CSV for ever, /dev/zero fill the memory until the
    // program aborts: each is refused, named, before a byte is read, and the unsaved
    // work stays as it was.
    void a_stream_for_a_file_is_refused_and_the_work_kept_data()
    {
        QTest::addColumn<bool>("import");
        QTest::addColumn<bool>("fifo");
        QTest::addColumn<QString>("reason");
        QTest::newRow("打开 a FIFO")
            << false << true << QStringLiteral("不是普通文件（是命名管道）");
        QTest::newRow("打开 /dev/zero")
            << false << false << QStringLiteral("不是普通文件（是字符设备）");
        QTest::newRow("导入 a FIFO")
            << true << true << QStringLiteral("不是普通文件（是命名管道）");
        QTest::newRow("导入 /dev/zero")
            << true << false << QStringLiteral("不是普通文件（是字符设备）");
    }
    void a_stream_for_a_file_is_refused_and_the_work_kept()
    {
#ifndef __linux__
        QSKIP("FIFOs and /dev/zero are Linux's");
#else
        QFETCH(bool, import);
        QFETCH(bool, fifo);
        QFETCH(QString, reason);
        const QString path =
            TempPath(import ? QStringLiteral("流.csv") : QStringLiteral("流.hpdproj"));
        if (fifo)
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        QVERIFY(OpenTable(Workshop()));
        QVERIFY(TypeIntoCell(Cell(0, Column::Wind), QStringLiteral("2.8")));
        const hpd::ProjectDocument before = Model().project().Document();
        if (import) {
            QVERIFY(!table_->ImportCsv(path));
        } else {
            // The question about the unsaved work comes first; its answer is not to save.
            watcher_->AnswerNextWith(QMessageBox::Discard);
            QVERIFY(!table_->OpenFile(path));
        }
        auto seen = watcher_->Take();
        if (!import) {
            QCOMPARE(seen.size(), 2);
            seen.removeFirst();
        }
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen[0].text.contains(QDir::toNativeSeparators(path)), qPrintable(seen[0].text));
        QVERIFY2(seen[0].text.endsWith(reason), qPrintable(seen[0].text));
        QCOMPARE(Model().project().Document(), before);
        QVERIFY(table_->isWindowModified());
        QVERIFY(table_->filePath().isEmpty());
#endif
    }

    // A name too long to lay out opens, kept whole, as a flagged cell shown cut; the
    // title is cut too, and the information dialog keeps a field it shows cut.
    void a_name_too_long_to_lay_out_opens_flagged_and_is_shown_cut()
    {
        hpd::ProjectDocument document = Workshop();
        document.rows[0][Column::Source] = QString(400000, QChar(u'长'));
        document.info.name = QString(1000000, QChar(u'名'));
        const QString path = TempPath(QStringLiteral("长名称.hpdproj"));
        QVERIFY(!hpd::WriteProjectFile(path, document));
        QVERIFY(OpenTable(Workshop()));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(table_->OpenFile(path));
        QTest::qWait(0); // the table and the title laid out
        qInfo("opened and shown in %lld ms", static_cast<long long>(clock.elapsed()));
        QCOMPARE(Model().project().Document(), document);

        const QModelIndex cell = Model().index(0, int(Column::Source));
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(),
                 QStringLiteral("污染源名称过长（共 400000 个字符，最多 200 个）"));
        QCOMPARE(cell.data().toString(), hpd::ShownText(document.rows[0][Column::Source]));
        QVERIFY(cell.data().toString().size() < 100);
        QCOMPARE(cell.data(Qt::EditRole).toString().size(), 400000);
        QVERIFY(cell.data(Qt::BackgroundRole).isValid());
        QVERIFY2(table_->windowTitle().size() < 120, qPrintable(table_->windowTitle().left(200)));
        QVERIFY(table_->windowTitle().startsWith(QString(40, QChar(u'名'))
                                                 + QStringLiteral("…（共 1000000 个字符）[*]")));

        // 项目信息 shows the name cut; left as it is, the name stays whole.
        qsizetype shown = -1;
        QTimer::singleShot(0, this, [&shown] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("info_name"));
            shown = name->text().size();
            QTest::keyClick(name, Qt::Key_Return);
        });
        Press(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(shown > 0 && shown < 100);
        QCOMPARE(Model().project().Document().info.name.size(), 1000000);
        QVERIFY(watcher_->Idle());
    }

    void rows_opened_or_pasted_widen_the_window_to_show_every_column_data()
    {
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("sourceName");
        QTest::addColumn<bool>("nearTheRightEdge");
        QTest::addColumn<bool>("widerThanTheScreen");
        // The example's rows as they are; their 级别 (m) column was cut off on the test's
        // 1280-pixel screen when the window kept the width of the empty columns.
        QTest::newRow("the example opened") << false << QString() << false << false;
        QTest::newRow("the example pasted from a spreadsheet")
            << true << QString() << false << false;
        QTest::newRow("the example opened, the window near the screen's right edge")
            << false << QString() << true << false;
        // A source of 300 characters: the window takes the screen's width and no more,
        // and the table scrolls.
        QTest::newRow("a source name wider than the screen")
            << false << QString(300, QChar(u'车')) << true << true;
    }

    void rows_opened_or_pasted_widen_the_window_to_show_every_column()
    {
        QFETCH(bool, pasted);
        QFETCH(QString, sourceName);
        QFETCH(bool, nearTheRightEdge);
        QFETCH(bool, widerThanTheScreen);
        const QString path = TempPath(QStringLiteral("example.hpdproj"));
        QVERIFY(QFile::copy(QStringLiteral(":/test/example.hpdproj"), path));
        // A copy of a resource is read-only, which Windows will not remove.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        if (!sourceName.isEmpty()) {
            auto example = hpd::ReadProjectFile(path);
            QVERIFY(example.document);
            example.document->rows[0][Column::Source] = sourceName;
            QVERIFY(QFile::remove(path));
            QVERIFY(!hpd::WriteProjectFile(path, *example.document));
        }

        // Shown empty first, as the calculator opens it beside itself for a file.
        QVERIFY(OpenTable({}));
        const QRect room = table_->screen()->availableGeometry();
        const int before = table_->width();
        if (nearTheRightEdge) {
            table_->move(room.right() - before / 2, table_->pos().y());
            QTRY_VERIFY(table_->frameGeometry().right() > room.right());
        }
        if (pasted) {
            const auto example = hpd::ReadProjectFile(path);
            QVERIFY(example.document);
            QString block;
            for (const hpd::Row& row : example.document->rows)
                block += QStringList(row.cells.begin(), row.cells.end()).join(QLatin1Char('\t'))
                    + QStringLiteral("\r\n");
            QApplication::clipboard()->setText(block);
            Rows()->setFocus();
            Press(Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(Model().rowCount(), static_cast<int>(example.document->rows.size()));
        } else {
            QVERIFY(table_->OpenFile(path));
        }

        const auto columnsShown = [this] {
            const int last = hpd::kTableColumnCount - 1;
            return Rows()->columnViewportPosition(0) == 0
                && Rows()->columnViewportPosition(last) + Rows()->columnWidth(last)
                <= Rows()->viewport()->width();
        };
        // Whether the screen has room for the columns beside what the window needs
        // around its view: a 1280-pixel screen at 1× has it for the example.
        const auto fits = [&] {
            const int around = table_->frameGeometry().width() - Rows()->viewport()->width();
            return around + Rows()->horizontalHeader()->length() <= room.width();
        };
        // Resizing and moving go through the window manager: waited for.
        QTRY_VERIFY(room.contains(table_->frameGeometry()));
        QTRY_VERIFY(columnsShown() || table_->frameGeometry().width() == room.width());
        QVERIFY(table_->width() > before);
        QCOMPARE(fits(), columnsShown());
        QCOMPARE(Rows()->horizontalScrollBar()->maximum() > 0, !columnsShown());
        if (widerThanTheScreen)
            QVERIFY(!fits());
        else if (room.width() >= 1280)
            QVERIFY(fits());
        // Each column as wide as its header at least: 级别 (m) reads whole.
        for (int c = 0; c < hpd::kTableColumnCount; ++c)
            QVERIFY2(Rows()->columnWidth(c) >= Rows()->horizontalHeader()->sectionSizeHint(c),
                     qPrintable(Model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()));
        QVERIFY(watcher_->Idle());
    }

    // The exports from the window: each file is written, and the CSV reads back through
    // the import as the same rows with the same figures, in one undo step.
    void the_exports_are_written_and_the_csv_imports_back()
    {
        QVERIFY(OpenTable(Workshop()));
        const QString csv = TempPath(QStringLiteral("项目.csv"));
        const QString pdf = TempPath(QStringLiteral("项目.pdf"));
        const QString xlsx = TempPath(QStringLiteral("项目.xlsx"));
        QVERIFY(table_->ExportCsv(csv));
        QVERIFY(table_->ExportPdf(pdf, true));
        QVERIFY(table_->ExportXlsx(xlsx));
        const auto head = [](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.read(5) : QByteArray();
        };
        QCOMPARE(head(pdf), QByteArray("%PDF-"));
        QCOMPARE(head(xlsx).left(2), QByteArray("PK")); // a zip, as a workbook is
        const hpd::ProjectResult before = Result();

        table_->Load({}, QString());
        QVERIFY(table_->ImportCsv(csv));
        QCOMPARE(Model().rowCount(), 2);
        for (std::size_t r = 0; r < 2; ++r) {
            QCOMPARE(Model().project().RowAt(r)[Column::Gas], Workshop().rows[r][Column::Gas]);
            QCOMPARE(Bits(Result().rows[r].record->distance),
                     Bits(before.rows[r].record->distance));
        }
        QVERIFY(table_->isWindowModified());
        Rows()->setFocus();
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Model().rowCount(), 0);
        QVERIFY(watcher_->Idle());
    }

    // Excel's GBK CSV imports, and the status bar says how it was read; a UTF-8 file's
    // import says nothing of its encoding.
    void a_gbk_csv_imports_with_a_notice_of_its_encoding()
    {
        QVERIFY(OpenTable(Workshop()));
        table_->Load({}, QString());
        const auto WriteBytes = [](const QString& path, const QByteArray& bytes) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        // 污水处理站, 氨, 有, 大于 in GBK.
        const QString gbk = TempPath(QStringLiteral("gbk.csv"));
        QVERIFY(WriteBytes(gbk,
                           "source,gas,area,wind,limit,stack,share,index,emission\r\n"
                           "\xCE\xDB\xCB\xAE\xB4\xA6\xC0\xED\xD5\xBE,\xB0\xB1,\"1,200\",3,0.15,"
                           "\xD3\xD0,\xB4\xF3\xD3\xDA,,10\r\n"));
        QVERIFY(table_->ImportCsv(gbk));
        QCOMPARE(Model().rowCount(), 1);
        QCOMPARE(Model().project().RowAt(0)[Column::Source], QStringLiteral("污水处理站"));
        QCOMPARE(table_->statusBar()->currentMessage(),
                 QStringLiteral("已从 gbk.csv 导入 1 行，按 GB18030（GBK）编码读入"));
        const QString utf8 = TempPath(QStringLiteral("utf8.csv"));
        QVERIFY(WriteBytes(utf8,
                           "source,gas,area,wind,limit,stack,share,index,emission\r\n"
                           "车间,氨,1000,3,0.15,有,大于,,10\r\n"));
        QVERIFY(table_->ImportCsv(utf8));
        QCOMPARE(table_->statusBar()->currentMessage(), QStringLiteral("已从 utf8.csv 导入 1 行"));
    }

    void closing_with_unsaved_changes_asks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("written");
        QTest::newRow("保存") << int(QMessageBox::Save) << true << true;
        QTest::newRow("不保存") << int(QMessageBox::Discard) << true << false;
        QTest::newRow("取消") << int(QMessageBox::Cancel) << false << false;
    }

    void closing_with_unsaved_changes_asks()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(bool, written);
        QVERIFY(OpenTable(Workshop()));
        const QString path = TempPath(QStringLiteral("close.hpdproj"));
        QVERIFY(table_->SaveTo(path));
        // Closing unchanged asks nothing.
        QVERIFY(table_->close());
        QVERIFY(watcher_->Idle());
        table_->show();
        QVERIFY(QTest::qWaitForWindowActive(table_.get()));
        QVERIFY(TypeIntoCell(Cell(0, Column::Gas), QStringLiteral("氨气")));

        watcher_->AnswerNextWith(static_cast<QMessageBox::StandardButton>(answer));
        Press(Qt::Key_W, Qt::ControlModifier);
        const auto seen = watcher_->Take();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].standardButtons,
                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        QVERIFY(seen[0].text.contains(QStringLiteral("试验项目")));
        QCOMPARE(table_->isVisible(), !closes);
        const auto reread = hpd::ReadProjectFile(path);
        QVERIFY(reread.document);
        QCOMPARE(reread.document->rows[0][Column::Gas],
                 written ? QStringLiteral("氨气") : QStringLiteral("氨"));
    }

    // A cell still being typed in (no Return yet) is an edit when the project is saved
    // or closed: Ctrl+S writes the typed text, and Ctrl+W asks about it.
    void a_cell_being_typed_in_counts_at_save_and_close()
    {
        QVERIFY(OpenTable(Workshop()));
        const QString path = TempPath(QStringLiteral("typing.hpdproj"));
        QVERIFY(table_->SaveTo(path));
        const auto savedGas = [&] {
            const auto reread = hpd::ReadProjectFile(path);
            return reread.document ? reread.document->rows[0][Column::Gas] : QString();
        };

        QVERIFY(ClickCell(Cell(0, Column::Gas)));
        TypeText(QStringLiteral("氨气"));
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        Press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(savedGas(), QStringLiteral("氨气"));
        QVERIFY(!table_->isWindowModified());

        QVERIFY(ClickCell(Cell(0, Column::Gas)));
        TypeText(QStringLiteral("硫化氢"));
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        watcher_->AnswerNextWith(QMessageBox::Save);
        Press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(watcher_->Take().size(), 1);
        QVERIFY(!table_->isVisible());
        QCOMPARE(savedGas(), QStringLiteral("硫化氢"));
    }

    // Closing the calculator ends the program: the table's changes are asked about,
    // and 取消 keeps both windows.
    void closing_the_calculator_asks_about_the_tables_changes()
    {
        watcher_.reset();
        hpd::test::WindowUnderTest calculator;
        MessageWatcher& watcher = calculator.watcher();
        QVERIFY(calculator.Open());
        hpd::ProjectLink* link = calculator.link();
        link->AddAction()->trigger();
        QPointer<hpd::ProjectWindow> table = TableOf(link->OpenedTable());
        QVERIFY(table && table->isWindowModified());

        watcher.AnswerNextWith(QMessageBox::Cancel);
        QVERIFY(!calculator.window()->close());
        QCOMPARE(watcher.Take().size(), 1);
        QVERIFY(calculator.window()->isVisible());
        QVERIFY(table && table->isVisible());

        watcher.AnswerNextWith(QMessageBox::Discard);
        QVERIFY(calculator.window()->close());
        QCOMPARE(watcher.Take().size(), 1);
        QTRY_VERIFY(!table);
        QVERIFY(calculator.Close());
    }
};

// The table's module built in, as LoadTableModule takes it before any file.
Q_IMPORT_PLUGIN(TablePlugin)

QTEST_MAIN(ProjectTableTest)
#include "tst_project_table.moc"
