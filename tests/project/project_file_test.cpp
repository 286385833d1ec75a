// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <functional>

#ifdef __linux__
#include <sys/resource.h>
#endif

#include <gtest/gtest.h>

#include "model/level_step.h"
#include "project/csv_reader.h"
#include "project/project_file.h"
#include "tests/project/project_fixtures.h"
#include "tests/small_disk.h"

namespace hpd {
namespace {

using test::Bits;
using test::MakeRow;
using test::ShortestText;
using test::StartUpRow;

ProjectDocument SampleDocument()
{
    ProjectDocument d;
    d.info = {QStringLiteral("某化工厂改扩建项目"),
              QStringLiteral("某化工有限公司"),
              QStringLiteral("某环境科技有限公司"),
              QStringLiteral("张三"),
              QStringLiteral("李四"),
              QStringLiteral("王五"),
              QStringLiteral("2026-12-25")};
    d.raiseRule = false;
    d.rows = {
        StartUpRow(),
        // Texts kept as typed: blanks, exponents, a value that needs all 17 digits,
        // the shortest text of a single, and cells that are bad.
        MakeRow(" 罐区 ", "甲苯", "1.2345678901234567e3", " 2.5 ", ShortestText(0.036f).toUtf8(),
                "无", "", "急性", "0.1"),
        MakeRow("污水站", "硫化氢", "abc", "-3", "", "maybe", "大于", "", "1e5"),
        MakeRow("污水站", "引号\"与\\反斜杠\n换行", "1000", "3", "0.15", "有", "小于", "", "3"),
    };
    return d;
}

TEST(ProjectFile, a_round_trip_keeps_every_text_and_every_bit)
{
    const ProjectDocument original = SampleDocument();
    const ProjectReading back = ParseProjectJson(ProjectJson(original));
    ASSERT_TRUE(back.document.has_value()) << back.error.toStdString();
    EXPECT_EQ(*back.document, original);

    const ProjectResult before = Evaluate(original.rows, original.raiseRule);
    const ProjectResult after = Evaluate(back.document->rows, back.document->raiseRule);
    for (std::size_t i = 0; i < before.rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(before.rows[i].errors, after.rows[i].errors);
        ASSERT_EQ(before.rows[i].input.has_value(), after.rows[i].input.has_value());
        if (!before.rows[i].input)
            continue;
        EXPECT_EQ(Bits(static_cast<float>(before.rows[i].input->area)),
                  Bits(static_cast<float>(after.rows[i].input->area)));
        EXPECT_EQ(before.rows[i].input->area, after.rows[i].input->area);
        EXPECT_EQ(Bits(before.rows[i].record->distance), Bits(after.rows[i].record->distance));
    }
    // The bad cells are flagged again.
    EXPECT_EQ(after.rows[2].errors.size(), 5u);

    // And through the disk, via QSaveFile.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("项目 一.hpdproj"));
    ASSERT_FALSE(WriteProjectFile(path, original).has_value());
    const ProjectReading fromDisk = ReadProjectFile(path);
    ASSERT_TRUE(fromDisk.document.has_value()) << fromDisk.error.toStdString();
    EXPECT_EQ(*fromDisk.document, original);
}

TEST(ProjectFile, is_readable_json_with_its_format_and_version_first_looked_at)
{
    const QByteArray bytes = ProjectJson(SampleDocument());
    EXPECT_TRUE(bytes.startsWith("{\n    \"format\": \"hpdcalc-project\",\n    \"version\": 1,\n"))
        << "the format and version first, indented";
    EXPECT_TRUE(bytes.contains("\"raiseRule\": false"));
    EXPECT_TRUE(bytes.contains("某化工厂改扩建项目")) << "UTF-8, not \\u escapes";
    EXPECT_TRUE(bytes.contains("\"wind\": \" 2.5 \""));
}

// A valid file's JSON with one change made to it.
QByteArray Edited(const std::function<void(QJsonObject&)>& edit)
{
    QJsonObject top = QJsonDocument::fromJson(ProjectJson(SampleDocument())).object();
    edit(top);
    return QJsonDocument(top).toJson();
}

void EditRow(QJsonObject& top, int row, const std::function<void(QJsonObject&)>& edit)
{
    QJsonArray rows = top[QStringLiteral("rows")].toArray();
    QJsonObject r = rows[row].toObject();
    edit(r);
    rows[row] = r;
    top[QStringLiteral("rows")] = rows;
}

// bytes with their one occurrence of from replaced.
QByteArray Replaced(const QByteArray& bytes, const QByteArray& from, const QByteArray& to)
{
    EXPECT_EQ(bytes.count(from), 1) << from.toStdString();
    QByteArray out = bytes;
    return out.replace(from, to);
}

TEST(ProjectFile, refuses_a_broken_file_with_one_message_and_no_document)
{
    const QByteArray good = ProjectJson(SampleDocument());
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    const Case cases[] = {
        {"empty", "", "不是有效的 JSON"},
        {"truncated", good.left(good.size() / 2), "不是有效的 JSON（第 "},
        {"malformed", "{\"format\": \"hpdcalc-project\",, }", "不是有效的 JSON（第 1 行第 "},
        {"an array", "[1, 2]", "内容须为一个 JSON 对象"},
        {"another format", Edited([](QJsonObject& t) { t[QStringLiteral("format")] = "x"; }),
         "不是 hpdcalc 项目文件"},
        {"no format", Edited([](QJsonObject& t) { t.remove(QStringLiteral("format")); }),
         "缺少字段 \"format\""},
        {"newer version", Edited([](QJsonObject& t) {
             t[QStringLiteral("version")] = 3;
             t.remove(QStringLiteral("rows")); // a newer layout: the version is what counts
         }),
         "文件格式版本 3 比本程序能读的版本 2 新"},
        {"version as text", Edited([](QJsonObject& t) { t[QStringLiteral("version")] = "1"; }),
         "字段 \"version\" 须为正整数"},
        {"version 1.5", Edited([](QJsonObject& t) { t[QStringLiteral("version")] = 1.5; }),
         "字段 \"version\" 须为正整数"},
        {"no info", Edited([](QJsonObject& t) { t.remove(QStringLiteral("info")); }),
         "缺少字段 \"info\""},
        {"info field a number", Edited([](QJsonObject& t) {
             QJsonObject info = t[QStringLiteral("info")].toObject();
             info[QStringLiteral("checked")] = 3;
             t[QStringLiteral("info")] = info;
         }),
         "字段 \"checked\" 须为字符串"},
        {"rule as text", Edited([](QJsonObject& t) { t[QStringLiteral("raiseRule")] = "yes"; }),
         "字段 \"raiseRule\" 须为 true 或 false"},
        {"rows an object",
         Edited([](QJsonObject& t) { t[QStringLiteral("rows")] = QJsonObject(); }),
         "字段 \"rows\" 须为数组"},
        {"row a string", Edited([](QJsonObject& t) {
             QJsonArray rows = t[QStringLiteral("rows")].toArray();
             rows[1] = QStringLiteral("row");
             t[QStringLiteral("rows")] = rows;
         }),
         "第 2 行：须为一个对象"},
        {"wind a number", Edited([](QJsonObject& t) {
             EditRow(t, 2, [](QJsonObject& r) { r[QStringLiteral("wind")] = 3; });
         }),
         "第 3 行：字段 \"wind\" 须为字符串"},
        {"no gas", Edited([](QJsonObject& t) {
             EditRow(t, 3, [](QJsonObject& r) { r.remove(QStringLiteral("gas")); });
         }),
         "第 4 行：缺少字段 \"gas\""},
        {"version 0", Edited([](QJsonObject& t) { t[QStringLiteral("version")] = 0; }),
         "字段 \"version\" 须为正整数"},
        {"no rule", Edited([](QJsonObject& t) { t.remove(QStringLiteral("raiseRule")); }),
         "缺少字段 \"raiseRule\""},
        // Columns count characters: 74 of them come before the offset Qt gives (just
        // after the 1 that has no colon before it), nine of them Chinese; counted in
        // bytes, that would be column 93.
        {"column after a Chinese name",
         "{\"name\": \"某化工有限公司项目\", \"p\": \"" + QByteArray(38, 'a') + "\", \"x\" 1}",
         "不是有效的 JSON（第 1 行第 75 列："},
        // Qt's reader keeps the last of two equal keys, so the format check would see
        // "hpdcalc-project" while the file says something else first.
        {"format twice",
         Replaced(good, "{\n    \"format\"", "{\n    \"format\": \"other\",\n    \"format\""),
         "第 3 行第 5 列：字段 \"format\" 在同一对象中出现了两次"},
        {"a key twice, written with an escape",
         Replaced(good, "\n    \"version\"", "\n    \"\\u0066ormat\": \"x\",\n    \"version\""),
         "字段 \"format\" 在同一对象中出现了两次"},
        {"a cell twice in a row",
         Replaced(good, "\"area\": \"abc\",", "\"area\": \"abc\", \"area\": \"1\","),
         "字段 \"area\" 在同一对象中出现了两次"},
        {"a raw NUL in a name", Replaced(good, "\"甲苯\"", QByteArray("\"甲\0苯\"", 9)),
         "字符串中有未转义的控制字符 U+0000"},
        {"a raw tab in a cell", Replaced(good, "\"急性\"", "\"急\t性\""),
         "未转义的控制字符 U+0009"},
        {"an escaped NUL in a source", Edited([](QJsonObject& t) {
             EditRow(t, 0, [](QJsonObject& r) {
                 r[QStringLiteral("source")] = QStringLiteral("A") + QChar(0) + QStringLiteral("B");
             });
         }),
         "第 1 行：字段 \"source\" 含有控制字符 U+0000"},
        {"an escape character in the project's name", Edited([](QJsonObject& t) {
             QJsonObject info = t[QStringLiteral("info")].toObject();
             info[QStringLiteral("name")] = QStringLiteral("项目\x1b]0;x\a");
             t[QStringLiteral("info")] = info;
         }),
         "项目信息 \"info\" 中字段 \"name\" 含有控制字符 U+001B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectReading reading = ParseProjectJson(c.bytes);
        EXPECT_FALSE(reading.document.has_value());
        EXPECT_TRUE(reading.error.contains(QString::fromUtf8(c.message)))
            << reading.error.toStdString();
    }
}

// Qt's reader says what is wrong in a file that is no JSON in English ("unterminated
// object"); the message says it in Chinese, after where it is.
TEST(ProjectFile, says_in_chinese_what_makes_a_file_no_json)
{
    struct Case {
        QByteArray bytes;
        const char* words;
    };
    const Case cases[] = {
        {R"({"a": 1 "b": 2})", "对象未正确结束"},
        {R"({"a" 1})", "字段名后缺少冒号"},
        {"[1}", "数组未正确结束"},
        {"[1 2]", "值之间缺少逗号"},
        {"[tru]", "无效的值"},
        {"[1", "文件在数字处意外结束"},
        {"[-]", "无效的数字"},
        {R"(["\uZZZZ"])", "无效的转义序列"},
        {"[\"\xff\"]", "字符串不是有效的 UTF-8"},
        {R"(["abc)", "字符串缺少结尾的引号"},
        {"[1,]", "逗号后缺少内容"},
        {QByteArray(2000, '['), "嵌套层数过多"},
        {"{} x", "内容结束后还有多余的字符"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.left(20).toStdString());
        const QString error = ParseProjectJson(c.bytes).error;
        EXPECT_TRUE(error.startsWith(QStringLiteral("不是有效的 JSON（第 1 行第 ")))
            << error.toStdString();
        EXPECT_TRUE(error.endsWith(QStringLiteral("：") + QString::fromUtf8(c.words)
                                   + QStringLiteral("）")))
            << error.toStdString();
    }
}

// Row 4's gas of the sample holds a line break, an escape (\n) that names pasted from a
// spreadsheet carry: a file with it, and with tabs and CRs, opens.
TEST(ProjectFile, takes_tabs_and_line_breaks_in_names_and_the_same_key_in_other_objects)
{
    ProjectDocument d = SampleDocument();
    d.rows[0][Column::Source] = QStringLiteral("\t车间\r\n一");
    const ProjectReading reading = ParseProjectJson(ProjectJson(d));
    ASSERT_TRUE(reading.document.has_value()) << reading.error.toStdString();
    EXPECT_EQ(*reading.document, d);
    QTemporaryDir dir;
    EXPECT_FALSE(WriteProjectFile(dir.filePath(QStringLiteral("tabs.hpdproj")), d).has_value());
}

// A NUL joining two names would make source "A\0B" with gas "C" the same pair as source
// "A" with gas "B\0C". No reader lets one in, and a row that holds one from a paste is
// flagged for it, and never a repeat.
TEST(ProjectFile, no_reader_takes_a_nul_in_a_name_and_no_save_writes_one)
{
    const QString nulSource = QStringLiteral("A") + QChar(0) + QStringLiteral("B");
    const QString nulGas = QStringLiteral("B") + QChar(0) + QStringLiteral("C");
    ProjectDocument d;
    d.rows = {MakeRow("", "C", "1000", "3", "0.15", "有", "大于", "", "10"),
              MakeRow("A", "", "1000", "3", "0.15", "有", "大于", "", "10")};
    d.rows[0][Column::Source] = nulSource;
    d.rows[1][Column::Gas] = nulGas;

    const ProjectReading json = ParseProjectJson(ProjectJson(d));
    EXPECT_FALSE(json.document.has_value());
    EXPECT_EQ(json.error.toStdString(), "第 1 行：字段 \"source\" 含有控制字符 U+0000");

    static const char kCsv[] = "source,gas,area,wind,limit,stack,share,index,emission\n"
                               "A,B,1000,3,0.15,有,大于,,10\n"
                               "A,\"B\0C\",1000,3,0.15,有,大于,,10\n";
    // A CSV is read on, and the row with the NUL is a bad row, not a repeat of the first.
    const CsvReading csv = ReadCsv(QByteArray(kCsv, sizeof kCsv - 1));
    ASSERT_FALSE(csv.failure.has_value());
    ASSERT_EQ(csv.records.size(), 2u);
    std::vector<Row> imported;
    for (const CsvRecord& record : csv.records)
        imported.push_back(record.row);
    const ProjectResult read = Evaluate(imported, true);
    EXPECT_TRUE(read.rows[0].errors.empty());
    ASSERT_EQ(read.rows[1].errors,
              (std::vector<CellError>{{Column::Gas, QStringLiteral("含有控制字符 U+0000")}}));

    const ProjectResult result = Evaluate(d.rows, true);
    ASSERT_EQ(result.rows[0].errors,
              (std::vector<CellError>{{Column::Source, QStringLiteral("含有控制字符 U+0000")}}));
    ASSERT_EQ(result.rows[1].errors,
              (std::vector<CellError>{{Column::Gas, QStringLiteral("含有控制字符 U+0000")}}));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nul.hpdproj"));
    const std::optional<QString> refused = WriteProjectFile(path, d);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->toStdString(), "第 1 行：字段 \"source\" 含有控制字符 U+0000");
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A text too long to lay out is no broken file: it opens, kept whole, as a flagged cell;
// information of up to 2000 characters opens as it is.
TEST(ProjectFile, a_name_of_400000_characters_opens_as_a_flagged_cell)
{
    ProjectDocument d = SampleDocument();
    d.rows[0][Column::Source] = QString(400000, QChar(u'长'));
    d.info.name = QString(kMaxInfoLength, QChar(u'项'));
    d.info.client = QString(3 * kMaxInfoLength, QLatin1Char('c'));
    const ProjectReading reading = ParseProjectJson(ProjectJson(d));
    ASSERT_TRUE(reading.document.has_value()) << reading.error.toStdString();
    EXPECT_EQ(*reading.document, d);
    const ProjectResult result = Evaluate(reading.document->rows, true);
    ASSERT_EQ(result.rows[0].errors.size(), 1u);
    EXPECT_EQ(result.rows[0].errors[0].Message().toStdString(),
              "污染源名称过长（共 400000 个字符，最多 200 个）");
    EXPECT_EQ(ShownText(d.rows[0][Column::Source]).toStdString(),
              QString(kShownLength, QChar(u'长')).toStdString() + "…（共 400000 个字符）");
}

TEST(ProjectFile, a_failed_open_leaves_the_open_project_as_it_was)
{
    // The front ends replace their project only with a document; a refused file gives
    // none, so what was open stays, rows and results alike.
    Project project(SampleDocument());
    const ProjectDocument before = project.Document();
    const ProjectReading reading = ParseProjectJson(Edited([](QJsonObject& t) {
        EditRow(t, 3, [](QJsonObject& r) { r[QStringLiteral("area")] = QJsonValue::Null; });
    }));
    ASSERT_FALSE(reading.document.has_value());
    if (reading.document)
        project.SetDocument(*reading.document);
    EXPECT_EQ(project.Document(), before);
}

TEST(ProjectFile, a_value_out_of_range_opens_as_a_flagged_cell)
{
    ProjectDocument d;
    d.rows = {MakeRow("车间", "氨", "1000", "0", "0.15", "有", "大于", "", "20000")};
    const ProjectReading reading = ParseProjectJson(ProjectJson(d));
    ASSERT_TRUE(reading.document.has_value()) << reading.error.toStdString();
    EXPECT_EQ(reading.document->rows[0][Column::Wind], QStringLiteral("0"));
    const ProjectResult result = Evaluate(reading.document->rows, true);
    ASSERT_EQ(result.rows[0].errors.size(), 2u);
    EXPECT_EQ(result.rows[0].errors[0].Message(), QString::fromUtf8("风速须大于 0"));
    EXPECT_EQ(result.rows[0].errors[1].column, Column::Emission);
}

TEST(ProjectFile, a_failed_save_says_why_and_keeps_the_earlier_file)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder that is a plain file: no one can write below it, root included.
    const QString blocker = dir.filePath(QStringLiteral("plain"));
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    const auto error = WriteProjectFile(blocker + QStringLiteral("/p.hpdproj"), SampleDocument());
    ASSERT_TRUE(error.has_value());
    // The reason alone, in Chinese: the window and the command line each put their
    // own words before it.
#ifdef _WIN32
    // Windows calls it a path that is not found.
    EXPECT_EQ(*error, QString::fromUtf8("文件或文件夹不存在"));
#else
    EXPECT_EQ(*error, QString::fromUtf8("路径中有一段不是文件夹"));
#endif

    // A target that is a folder cannot be replaced.
    const QString folder = dir.filePath(QStringLiteral("folder.hpdproj"));
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_TRUE(WriteProjectFile(folder, SampleDocument()).has_value());
    EXPECT_TRUE(QFileInfo(folder).isDir());

#ifdef __linux__
    // A save that fails halfway, here at a file size limit: the earlier file stays.
    const QString path = dir.filePath(QStringLiteral("p.hpdproj"));
    ASSERT_FALSE(WriteProjectFile(path, SampleDocument()).has_value());
    ProjectDocument big = SampleDocument();
    big.rows.resize(2000, StartUpRow());
    const QByteArray earlierBytes = ProjectJson(SampleDocument());
    {
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = static_cast<rlim_t>(earlierBytes.size() + 100);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const auto failed = WriteProjectFile(path, big);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previousHandler);
        ASSERT_TRUE(failed.has_value());
        EXPECT_EQ(*failed, QString::fromUtf8("文件超过了系统允许的大小"));
    }
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), earlierBytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "no temporary file left beside it";

    // The same on a full disk, where it is not the size of one file that stops the write.
    test::SmallDisk disk(8 * 1024);
    if (disk.Mounted()) {
        const QString full = disk.FilePath(QStringLiteral("p.hpdproj"));
        ASSERT_FALSE(WriteProjectFile(full, SampleDocument()).has_value());
        const auto failed = WriteProjectFile(full, big);
        ASSERT_TRUE(failed.has_value());
        EXPECT_EQ(*failed, QString::fromUtf8("磁盘空间不足"));
        QFile kept(full);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), earlierBytes);
        EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
#endif

    const ProjectReading missing = ReadProjectFile(dir.filePath(QStringLiteral("none.hpdproj")));
    EXPECT_FALSE(missing.document.has_value());
    EXPECT_EQ(missing.error, QString::fromUtf8("无法打开：文件或文件夹不存在"));
}

TEST(ProjectFile, the_shipped_example_opens_and_shows_the_rule)
{
    // One plant, three sources, seven rows, every row good and solved, and one source,
    // the wastewater station, whose two gases share its level, which the rule raises.
    const ProjectReading reading =
        ReadProjectFile(QStringLiteral(HPDCALC_SOURCE_DIR "/docs/example.hpdproj"));
    ASSERT_TRUE(reading.document.has_value()) << reading.error.toStdString();
    EXPECT_TRUE(reading.document->raiseRule);
    const ProjectResult result = Evaluate(reading.document->rows, true);
    ASSERT_EQ(result.rows.size(), 7u);
    for (const RowOutcome& row : result.rows)
        EXPECT_TRUE(row.Solved());
    ASSERT_EQ(result.sources.size(), 3u);
    int raised = 0;
    for (const SourceResult& s : result.sources) {
        EXPECT_TRUE(s.adopted.has_value());
        EXPECT_FALSE(s.areaDiffers || s.windDiffers);
        raised += s.raised ? 1 : 0;
    }
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(result.sources[2].raised);
    EXPECT_EQ(*result.sources[2].adopted, LevelAbove(result.sources[2].level));
}

} // namespace
} // namespace hpd
