// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include <QByteArray>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "project/csv_reader.h"
#include "project/project.h"
#include "tests/project/project_fixtures.h"

namespace hpd {
namespace {

using test::MakeRow;
using test::StartUpRow;

// The same file as an export writes it: a BOM, CRLF, Chinese headers in the table's
// order, then computed columns; and quoting where a cell needs it.
const QByteArray kChineseExport =
    "\xEF\xBB\xBF"
    "污染源,污染物,面积 (m²),风速（m/s）,浓度限值,排气筒,排放量比例,反应指标,排放量,类别,L0,L "
    "(m)\r\n"
    "车间,氨,1000,3,0.15,有,大于,,10,I,66.666664,1331.4197\r\n"
    "\r\n"
    "\"罐区, 东\",\"甲苯 \"\"纯\"\"\",1000,3,0.15,无,,慢性,2,III,13.333333,420.1\r\n"
    ",,,,,,,,,,,\r\n"
    "\" \",\" \",,\"\",,,,,,,,\r\n"
    "\"污水\r\n站\",硫化氢,500,2.5,0.01,有,小于,,0.5,II,,\r\n";

// The same rows, headed by keys in another order, with an unknown column, LF ends and
// no BOM.
const QByteArray kEnglishShuffled = "emission,Gas,note,source,area,wind,limit,stack,share,index\n"
                                    "10,氨,x,车间,1000,3,0.15,有,大于,\n"
                                    "2,\"甲苯 \"\"纯\"\"\",,\"罐区, 东\",1000,3,0.15,无,,慢性\n"
                                    "\n"
                                    "\n"
                                    "0.5,硫化氢,,\"污水\n站\",500,2.5,0.01,有,小于,\n";

const std::vector<Row> kExpectedRows{
    StartUpRow(),
    MakeRow("罐区, 东", "甲苯 \"纯\"", "1000", "3", "0.15", "无", "", "慢性", "2"),
    MakeRow("污水\n站", "硫化氢", "500", "2.5", "0.01", "有", "小于", "", "0.5"),
};

std::vector<Row> RowsOf(const CsvReading& reading)
{
    std::vector<Row> rows;
    for (const CsvRecord& r : reading.records)
        rows.push_back(r.row);
    return rows;
}

std::vector<int> LinesOf(const CsvReading& reading)
{
    std::vector<int> lines;
    for (const CsvRecord& r : reading.records)
        lines.push_back(r.line);
    return lines;
}

TEST(CsvReader, reads_an_export_and_a_hand_made_file_alike)
{
    const CsvReading chinese = ReadCsv(kChineseExport);
    ASSERT_FALSE(chinese.failure.has_value()) << chinese.failure->reason.toStdString();
    const std::vector<Row> exportRows = RowsOf(chinese);
    ASSERT_EQ(exportRows.size(), 3u);
    EXPECT_EQ(exportRows[0], kExpectedRows[0]);
    EXPECT_EQ(exportRows[1], kExpectedRows[1]);
    // The empty line 3, the line of empty fields 5 and the line of quoted blanks 6 are
    // skipped; the quoted line end is kept in its cell, as CR LF is inside the quotes.
    EXPECT_EQ(LinesOf(chinese), (std::vector<int>{2, 4, 7}));

    const CsvReading english = ReadCsv(kEnglishShuffled);
    ASSERT_FALSE(english.failure.has_value()) << english.failure->reason.toStdString();
    EXPECT_EQ(LinesOf(english), (std::vector<int>{2, 3, 6}));
    std::vector<Row> rows = RowsOf(english);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], kExpectedRows[0]);
    EXPECT_EQ(rows[1], kExpectedRows[1]);
    // The quoted line end is as the file has it: LF here, CR LF in the export.
    EXPECT_EQ(rows[2], kExpectedRows[2]);
    Row crlf = kExpectedRows[2];
    crlf[Column::Source] = QStringLiteral("污水\r\n站");
    EXPECT_EQ(exportRows[2], crlf);
}

TEST(CsvReader, takes_a_header_with_its_own_unit_in_any_common_spelling)
{
    // The units as typed on a keyboard without superscripts, any case, or none at all;
    // the columns without a unit take any note in parentheses.
    const CsvReading reading =
        ReadCsv("污染源 (名称),gas (有毒),面积 (m2),WIND (M/S),浓度限值（mg/m3）,"
                "排气筒（有/无）,share,index,Emission (Kg/h)\n"
                "车间,氨,1000,3,0.15,有,大于,,10\n");
    ASSERT_FALSE(reading.failure.has_value()) << reading.failure->reason.toStdString();
    ASSERT_EQ(reading.records.size(), 1u);
    EXPECT_EQ(reading.records[0].row, StartUpRow());
    for (const char* header : {"面积 (m²)", "面积 (m^2)", "面积 (㎡)", "浓度限值 (mg/m³)",
                               "浓度限值 (mg/m^3)", "风速 (m/s)", "排放量 (kg/h)"})
        EXPECT_TRUE(ColumnOfHeader(QString::fromUtf8(header)).has_value()) << header;
    for (const char* header : {"面积 (km²)", "风速 (km/h)", "浓度限值 (μg/m³)", "排放量 (t/a)",
                               "排放量 (g/s)", "emission (kg/a)"})
        EXPECT_FALSE(ColumnOfHeader(QString::fromUtf8(header)).has_value()) << header;
}

TEST(CsvReader, gives_the_same_records_fed_a_byte_at_a_time)
{
    for (const QByteArray& file : {kChineseExport, kEnglishShuffled}) {
        std::vector<CsvRecord> records;
        CsvReader reader([&](CsvRecord&& r) { records.push_back(std::move(r)); });
        for (qsizetype i = 0; i < file.size(); ++i)
            ASSERT_TRUE(reader.Feed(QByteArrayView(file).sliced(i, 1)));
        ASSERT_TRUE(reader.Finish());
        const CsvReading whole = ReadCsv(file);
        ASSERT_EQ(records.size(), whole.records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].line, whole.records[i].line);
            EXPECT_EQ(records[i].row, whole.records[i].row);
        }
    }
}

TEST(CsvReader, reads_tabs_when_the_header_line_has_tabs_and_no_comma)
{
    const QByteArray tabs = "source\tgas\tarea\twind\tlimit\tstack\tshare\tindex\temission";
    const Row tabRow = MakeRow("污水, 东", "氨", "1,200", "3", "0.15", "有", "大于", "", "10");
    struct Case {
        const char* what;
        QByteArray file;
        int line; // the record's, or 0 when the file is read with commas
    };
    const Case cases[] = {
        {"tab-separated", tabs + "\r\n污水, 东\t氨\t1,200\t3\t0.15\t有\t大于\t\t10\r\n", 2},
        // Blank lines before the header, of tabs too, are no header line.
        {"blank lines first",
         "\t\t\n\n" + tabs + "\n\"污水, 东\"\t氨\t\"1,200\"\t3\t0.15\t有\t大于\t\t10", 4},
        {"a BOM first", "\xEF\xBB\xBF" + tabs + "\r污水, 东\t氨\t1,200\t3\t0.15\t有\t大于\t\t10",
         2},
        // A comma anywhere on the header line keeps the comma: a tab in a cell is text.
        {"commas with a tab in a name",
         "source,gas,area,wind,limit,stack,share,index,emission,\"a\tb\"\n车\t间,氨,1000,3,0.15,有,"
         "大于,,10\n",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CsvRecord> fed;
        CsvReader reader([&](CsvRecord&& r) { fed.push_back(std::move(r)); });
        for (qsizetype i = 0; i < c.file.size(); ++i)
            ASSERT_TRUE(reader.Feed(QByteArrayView(c.file).sliced(i, 1)));
        ASSERT_TRUE(reader.Finish());
        const CsvReading whole = ReadCsv(c.file);
        ASSERT_FALSE(whole.failure.has_value()) << whole.failure->reason.toStdString();
        ASSERT_EQ(whole.records.size(), 1u);
        ASSERT_EQ(fed.size(), 1u);
        EXPECT_EQ(fed[0].row, whole.records[0].row);
        if (c.line == 0) {
            EXPECT_EQ(whole.records[0].row[Column::Source], QStringLiteral("车\t间"));
            continue;
        }
        EXPECT_EQ(whole.records[0].line, c.line);
        EXPECT_EQ(whole.records[0].row, tabRow);
    }
}

TEST(CsvReader, a_short_record_and_a_last_line_without_its_end_read_too)
{
    const CsvReading reading = ReadCsv("source,gas,area,wind,limit,stack,share,index,emission\n"
                                       "车间,氨,1000\n"
                                       "a,b,1,2,3,有,大于,,4");
    ASSERT_FALSE(reading.failure.has_value());
    ASSERT_EQ(reading.records.size(), 2u);
    EXPECT_EQ(reading.records[0].row[Column::Area], QStringLiteral("1000"));
    EXPECT_TRUE(reading.records[0].row[Column::Emission].isEmpty());
    EXPECT_EQ(reading.records[1].line, 3);
    EXPECT_EQ(reading.records[1].row[Column::Emission], QStringLiteral("4"));
    // Values are not judged here: the evaluation flags the short row's empty cells.
    const ProjectResult result = Evaluate(RowsOf(reading), true);
    EXPECT_EQ(result.rows[0].errors.size(), 4u);
}

TEST(CsvReader, counts_lines_ended_by_cr_lf_or_cr_lf_alike)
{
    const QByteArray header = "source,gas,area,wind,limit,stack,share,index,emission";
    const QByteArray record = "车间,氨,1000,3,0.15,有,大于,,10";
    // Line ends: CR, LF, CR LF, CR LF again, then an empty line ended by LF and a last
    // record without an end.
    const QByteArray file = header + "\r" + record + "\n" + "车间,苯,1,2,3,有,大于,,4\r\n"
        + "仓库,氨,1,2,3,有,大于,,4\r" + "\n\n" + "仓库,苯,1,2,3,有,大于,,4";
    const CsvReading reading = ReadCsv(file);
    ASSERT_FALSE(reading.failure.has_value());
    EXPECT_EQ(LinesOf(reading), (std::vector<int>{2, 3, 4, 6}));
}

TEST(CsvReader, refuses_a_malformed_file_with_its_line_and_no_records)
{
    const QByteArray header = "source,gas,area,wind,limit,stack,share,index,emission\r\n";
    const QByteArray good = "车间,氨,1000,3,0.15,有,大于,,10\r\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        int line;
        const char* reason;
        std::optional<Column> column = std::nullopt;
        bool startsOnLine = false;
    };
    const Case cases[] = {
        {"unclosed quote", header + good + good + "\"车间,氨,1000\r\n3,0.15\r\n", 4,
         "开始的字段缺少结尾的引号", std::nullopt, true},
        {"stray quote", header + good + "车\"间,氨,1000,3,0.15,有,大于,,10\r\n", 3, "引号"},
        {"text after a closing quote", header + "\"车间\"x,氨\r\n", 2, "引号"},
        // The record starts on line 3; the quote that is wrong is on line 4.
        {"stray quote in a record of two lines",
         header + good + "\"污水\r\n站\",硫\"化氢,500,2.5,0.01,有,小于,,0.5\r\n", 4, "引号"},
        {"a column missing", "source,gas,area,limit,stack,share,index\r\n" + good, 1,
         "表头缺少列 风速(wind)、排放量(emission)"},
        {"a column twice", "source,gas,area,wind,limit,stack,share,index,emission,风速\r\n" + good,
         1, "表头中列 风速(wind) 出现了两次", Column::Wind},
        {"no header at all", "\r\n\r\n", 1, "文件中没有表头"},
        // Inventories often give emissions in t/a: a column so headed is no column of
        // kg/h, and reading its numbers as kg/h would change every distance unseen.
        {"a unit not the column's",
         "source,gas,area,wind,limit,stack,share,index,排放量 (t/a)\r\n" + good, 1,
         "列“排放量 (t/a)”的单位须为 kg/h", Column::Emission},
        {"a unit not the column's, key and full width",
         "source,gas,Area（km²）,wind,limit,stack,share,index,emission\r\n" + good, 1,
         "列“Area（km²）”的单位须为 m²", Column::Area},
        {"not UTF-8", header + good + "\xb3\xb5\xbc\xe4,NH3,1000,3,0.15,yes,more,,10\r\n", 3,
         "不是 UTF-8"}, // "车间" in GBK
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CsvReading reading = ReadCsv(c.bytes);
        ASSERT_TRUE(reading.failure.has_value());
        EXPECT_EQ(reading.failure->line, c.line);
        // The reason alone: the place is the line's and the front end's to write.
        EXPECT_TRUE(reading.failure->reason.contains(QString::fromUtf8(c.reason)))
            << reading.failure->reason.toStdString();
        EXPECT_FALSE(reading.failure->reason.contains(QString::fromUtf8("第")))
            << reading.failure->reason.toStdString();
        EXPECT_EQ(reading.failure->column, c.column);
        EXPECT_EQ(reading.failure->startsOnLine, c.startsOnLine);
        EXPECT_TRUE(reading.records.empty());
    }
}

// An export for spreadsheets guards a text that would run as a formula with a leading
// '; the reader drops exactly that one apostrophe, from any column, and no other.
TEST(CsvReader, drops_the_guard_an_export_puts_before_a_formula)
{
    const CsvReading reading =
        ReadCsv("source,gas,area,wind,limit,stack,share,index,emission\n"
                "\"'=HYPERLINK(\"\"x\"\")\",'-1#车间,1000,3,0.15,有,大于,,10\n"
                "\"'+cmd|' /C calc'!A0\",'@SUM(1+1),1000,3,0.15,有,大于,,'-1.5\n"
                "\"'\t=3+3\",\"'\r=1\",1000,3,0.15,有,大于,,10\n"
                "''=1,'车间,1000,3,0.15,有,大于,,10\n"
                "','',1000,3,0.15,有,大于,,10\n");
    ASSERT_FALSE(reading.failure.has_value()) << reading.failure->reason.toStdString();
    ASSERT_EQ(reading.records.size(), 5u);
    const auto cell = [&](std::size_t record, Column c) {
        return reading.records[record].row[c].toStdString();
    };
    EXPECT_EQ(cell(0, Column::Source), "=HYPERLINK(\"x\")");
    EXPECT_EQ(cell(0, Column::Gas), "-1#车间");
    EXPECT_EQ(cell(1, Column::Source), "+cmd|' /C calc'!A0");
    EXPECT_EQ(cell(1, Column::Gas), "@SUM(1+1)");
    // A number cell so guarded is its number again (here one the check then refuses).
    EXPECT_EQ(cell(1, Column::Emission), "-1.5");
    EXPECT_EQ(cell(2, Column::Source), "\t=3+3");
    EXPECT_EQ(cell(2, Column::Gas), "\r=1");
    // One apostrophe goes, the one the writer adds before a guarded text's own.
    EXPECT_EQ(cell(3, Column::Source), "'=1");
    EXPECT_EQ(cell(3, Column::Gas), "'车间");
    EXPECT_EQ(cell(4, Column::Source), "'");
    EXPECT_EQ(cell(4, Column::Gas), "''");

    // Every text comes back from its guard exactly.
    for (const char* text :
         {"", "'", "''", "=", "'=", "''=x", "-1#车间", "车间", "'车间", "\t", "a=b"}) {
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(FormulaUnguarded(FormulaGuarded(t)), t) << text;
    }
}

} // namespace
} // namespace hpd
