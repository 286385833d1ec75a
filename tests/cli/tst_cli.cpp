// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Runs the built hpdcalc-cli as a user's script does, through QProcess: its standard
// output, standard error, exit status and the files it writes.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QXmlStreamReader>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#ifndef Q_OS_WIN
#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "model/calc_state.h"
#include "model/calculation.h"
#include "model/random_source.h"
#include "project/project_file.h"
#include "project/utf8.h"
#include "report/csv_writer.h"
#include "report/plan_painter.h"
#include "report/terms.h"
#include "tests/report/export_checks.h"
#include "tests/report/fixture.h"

namespace {

struct Run {
    int status = -1;
    QByteArray out;
    QString err; // UTF-8 decoded
    [[nodiscard]] QStringList ErrLines() const
    {
        return err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    [[nodiscard]] QList<QByteArray> OutLines() const
    {
        QList<QByteArray> lines = out.split('\n');
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.pop_back();
        return lines;
    }
};

Run RunCli(const QStringList& arguments, const QByteArray& input = {},
           const QString& directory = {}, int timeoutMs = 120000)
{
    QProcess cli;
    if (!directory.isEmpty())
        cli.setWorkingDirectory(directory);
    cli.start(QStringLiteral(HPDCALC_CLI), arguments);
    Run run;
    // Under Wine on a busy machine a start alone can take several seconds.
    if (!cli.waitForStarted(60000)) {
        run.err = cli.errorString();
        return run;
    }
    cli.write(input);
    cli.closeWriteChannel();
    if (!cli.waitForFinished(timeoutMs)) {
        cli.kill();
        cli.waitForFinished();
        return run;
    }
    run.status = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    run.out = cli.readAllStandardOutput();
    run.err = QString::fromUtf8(cli.readAllStandardError());
    if (run.status == -1)
        qWarning("hpdcalc-cli crashed: %s", qPrintable(run.err));
    return run;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray kHeader = "source,gas,area,wind,limit,stack,share,index,emission\n";
// The second line of every refusal of the arguments, after the line that says what is
// wrong.
const QString kUsageHint = QStringLiteral("\n用 --help 查看用法\n");
const QByteArray kStreamHeader =
    "line,source,gas,area,wind,limit,stack,share,index,emission,class,L0,A,B,C,D,distance,level";

std::uint32_t Bits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

float ReadSingle(const QByteArray& text)
{
    float value = std::nanf("");
    std::from_chars(text.constData(), text.constData() + text.size(), value);
    return value;
}

// The start-up case as the calculator computes it at its activation: a fresh state,
// class I, the program's random source in its start state.
float StartUpDistance()
{
    hpd::CalcState state;
    state.Radius = hpd::RadiusFromArea(1000.0);
    state.WindSpeed = 3.0f;
    state.StdLimit = 0.15f;
    struct Port final : hpd::CalcPort {
        [[nodiscard]] hpd::Selections CurrentSelections() const override
        {
            return {true, true, true};
        }
        void ReplaceReport(std::string_view) override {}
    } port;
    hpd::RandomSource random;
    const hpd::CalcResult result = hpd::DistanceFromEmission(state, port, random, 10.0f);
    return result.value;
}

// Three gases of one source, class III (no stack, chronic index), area 1000, wind 3.
// 氨 and 硫化氢 have the same Qc/Cm single: 0.3f is exactly 2 * 0.15f (doubling is exact
// and the nearest single scales with it), so 20 / 0.3f = 10 / 0.15f, and both rows give
// the worked example's L of about 888.06 m, level 900 (100 m steps up to 1000). 甲苯 at a
// thousandth of that Qc/Cm lies in a lower level and leaves the rule alone.
const QByteArray kRuleCsv = kHeader
    + "车间,氨,1000,3,0.15,无,,慢性,10\n"
      "车间,硫化氢,1000,3,0.3,无,,慢性,20\n"
      "车间,甲苯,1000,3,0.15,无,,慢性,0.01\n"
      "罐区,苯,1000,3,0.15,无,,慢性,10\n";

} // namespace

class CliTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void start_up_case_gives_the_calculators_distance_bit_for_bit()
    {
        const QString path = dir_.filePath(QStringLiteral("start.csv"));
        QVERIFY(WriteFile(path, kHeader + "厂区,氨,1000,3,0.15,有,大于,,10\n"));
        const Run run = RunCli({path});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QString());
        const QList<QByteArray> lines = run.OutLines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], kStreamHeader);
        const QList<QByteArray> f = lines[1].split(',');
        QCOMPARE(f.size(), 18);
        // The inputs echoed, class I (a stack above a third), and the coefficients of
        // the second range (L > 1000) for class I at 2 <= u < 4: 700, 0.036, 1.77, 0.84.
        QCOMPARE(f.mid(0, 10).join(','), QByteArray("2,厂区,氨,1000,3,0.15,有,大于,,10"));
        QCOMPARE(f[10], QByteArray("I"));
        // L0 = Qc / Cm = 10 / 0.15f in double, stored as a single.
        QVERIFY(Bits(ReadSingle(f[11]))
                == Bits(static_cast<float>(10.0 / static_cast<double>(0.15f))));
        QCOMPARE(f.mid(12, 4).join(','), QByteArray("700,0.036,1.77,0.84"));
        const float L = ReadSingle(f[16]);
        QVERIFY2(Bits(L) == Bits(StartUpDistance()), f[16].constData());
        // The distance solves Qc/Cm = (1/A) (B L^C + 0.25 r^2)^0.5 L^D within the search's
        // 0.1 %, about 1331.42 m, adopted at 1400 (200 m steps above 1000).
        const double r2 = 1000.0 / 3.1415927;
        const double ratio =
            std::sqrt(0.036 * std::pow(L, 1.77) + 0.25 * r2) * std::pow(L, 0.84) / 700;
        QVERIFY2(std::abs(ratio / (10.0 / 0.15) - 1) < 1e-3, QByteArray::number(ratio).constData());
        QCOMPARE(f[17], QByteArray("1400"));
    }

    void chinese_and_english_headers_give_the_same_output()
    {
        const QByteArray rows = "厂区,氨,1000,3,0.15,有,大于,,10\n罐区,苯,500,2,0.5,无,,急性,2\n";
        const QString english = dir_.filePath(QStringLiteral("english.csv"));
        QVERIFY(WriteFile(english, kHeader + rows));
        // Another order, a BOM, CRLF, units after the names, and a computed and an
        // unknown column, which are ignored.
        const QString chinese = dir_.filePath(QStringLiteral("chinese.csv"));
        QVERIFY(WriteFile(chinese,
                          "\xEF\xBB\xBF排放量 (kg/h),污染源,污染物,面积（m²）,风速,浓度限值,排气筒,"
                          "排放量比例,反应指标,级别,备注\r\n"
                          "10,厂区,氨,1000,3,0.15,有,大于,,9999,x\r\n"
                          "2,罐区,苯,500,2,0.5,无,,急性,,y\r\n"));
        const Run a = RunCli({english});
        const Run b = RunCli({chinese});
        QCOMPARE(a.status, 0);
        QCOMPARE(b.status, 0);
        QCOMPARE(a.OutLines().size(), 3);
        QCOMPARE(b.out, a.out);
        // A BOM, then a blank line, then the header: the header is read on line 2, and
        // the rows are one line further down.
        const QString blank = dir_.filePath(QStringLiteral("bom-blank.csv"));
        QVERIFY(WriteFile(blank, "\xEF\xBB\xBF\n" + kHeader + rows));
        const Run c = RunCli({blank});
        QCOMPARE(c.status, 0);
        QCOMPARE(c.err, QString());
        const QList<QByteArray> expected = a.OutLines();
        QCOMPARE(
            c.OutLines(),
            (QList<QByteArray>{expected[0], "3" + expected[1].mid(1), "4" + expected[2].mid(1)}));
    }

    void bad_cells_are_each_reported_with_line_and_column_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("written"); // rows on standard output

        const auto row = [](const char* cells) { return QByteArray(cells) + '\n'; };
        QTest::newRow("empty number")
            << row("a,g,,3,0.15,有,大于,,10") << QStringList{"2: 面积(area): \"\" 不能为空"} << 0;
        // Letters after a number are a unit, and the column's own one is taken.
        QTest::newRow("trailing letters")
            << row("a,g,1000,3,12abc,有,大于,,10")
            << QStringList{"2: 浓度限值(limit): \"12abc\" 单位应为 mg/m³"} << 0;
        QTest::newRow("decimal comma")
            << row("a,g,1000,\"1,5\",0.15,有,大于,,10")
            << QStringList{"2: 风速(wind): \"1,5\" 逗号只能作千位分隔符"} << 0;
        QTest::newRow("spreadsheet forms")
            << row("a,g,\"1,200 m²\",３ m/s,0.15mg/m3,是,大于,,\"1,000.5 kg/h\"") << QStringList{}
            << 1;
        QTest::newRow("inf and nan")
            << row("a,g,inf,nan,0.15,有,大于,,10")
            << QStringList{"2: 面积(area): \"inf\" 须为一个数", "2: 风速(wind): \"nan\" 须为一个数"}
            << 0;
        QTest::newRow("beyond a double")
            << row("a,g,1e400,3,0.15,有,大于,,10")
            << QStringList{"2: 面积(area): \"1e400\" 超出数值范围"} << 0;
        QTest::newRow("zero wind") << row("a,g,1000,0,0.15,有,大于,,10")
                                   << QStringList{"2: 风速(wind): \"0\" 须大于 0"} << 0;
        QTest::newRow("emission above 10000")
            << row("a,g,1000,3,0.15,有,大于,,10000.5")
            << QStringList{"2: 排放量(emission): \"10000.5\" 须大于 0.00001 且不大于 10000"} << 0;
        QTest::newRow("stack word")
            << row("a,g,1000,3,0.15,maybe,大于,,10")
            << QStringList{"2: 排气筒(stack): \"maybe\" 须为“有”或“无”"} << 0;
        QTest::newRow("share missing under a stack")
            << row("a,g,1000,3,0.15,有,,急性,10")
            << QStringList{"2: 排放量比例(share): \"\" 不能为空"} << 0;
        QTest::newRow("the index that does not apply is ignored")
            << row("a,g,1000,3,0.15,yes,MORE,whatever,10") << QStringList{} << 1;
        QTest::newRow("blank source") << row("\" \",g,1000,3,0.15,有,大于,,10")
                                      << QStringList{"2: 污染源(source): \" \" 不能为空"} << 0;
        QTest::newRow("a repeat is the later row's, names trimmed")
            << row("a,g,1000,3,0.15,有,大于,,10") + row("\" a \",\" g \",1000,3,0.15,有,大于,,10")
            << QStringList{"3: 污染物(gas): \" g \" 与第 2 行重复（污染源、污染物均相同）"} << 1;
        QTest::newRow("every bad cell, good rows still written")
            << row("a,g,1000,3,0.15,有,大于,,10") + row("b,,-1,3,0.15,无,,慢性,0")
                + row("c,g,1000,3,0.15,无,,acute,1")
            << QStringList{"3: 污染物(gas): \"\" 不能为空", "3: 面积(area): \"-1\" 须大于 0",
                           "3: 排放量(emission): \"0\" 须大于 0.00001 且不大于 10000"}
            << 2;
        // A quoted field over two lines: the next record starts on line 4.
        QTest::newRow("lines counted through a quoted line break")
            << row("\"a\nb\",g,1000,3,0.15,有,大于,,x") + row("c,g,1000,0,0.15,有,大于,,10")
            << QStringList{"2: 排放量(emission): \"x\" 须为一个数", "4: 风速(wind): \"0\" 须大于 0"}
            << 0;
        // A message stays one line, and a cell cannot drive the terminal.
        QTest::newRow("a line feed in a quoted cell is escaped")
            << row("a,g,\"1\n2\",3,0.15,有,大于,,10") + row("b,g,1000,0,0.15,有,大于,,10")
            << QStringList{"2: 面积(area): \"1\\n2\" 须为一个数", "4: 风速(wind): \"0\" 须大于 0"}
            << 0;
        QTest::newRow("a terminal's escape is shown escaped")
            << row("a,g,1000,3,0.15,有,大于,,\"\x1b]0;x\x07\"")
            << QStringList{"2: 排放量(emission): \"\\x1b]0;x\\x07\" 含有控制字符 U+001B"} << 0;
        QTest::newRow("a long value is cut to 80 characters with its length")
            << "a,g,1000,3,0.15,有,大于,," + QByteArray(50, 'x') + QByteArray("氨").repeated(50)
                + '\n'
            << QStringList{QStringLiteral("2: 排放量(emission): \"") + QString(50, QLatin1Char('x'))
                           + QString::fromUtf8("氨").repeated(30)
                           + QStringLiteral("…\"（共 100 个字符） 须为一个数")}
            << 0;
        QTest::newRow("(a, bc) and (ab, c) are no repeat")
            << row("a,bc,1000,3,0.15,有,大于,,10") + row("ab,c,1000,3,0.15,有,大于,,10")
            << QStringList{} << 2;
        // Qc / Cm = 10000 / 1e-38 = 1e42 is beyond the largest single (3.4e38).
        QTest::newRow("a faulted row keeps its inputs, class and L0")
            << row("a,g,1000,3,1e-38,有,大于,,10000")
            << QStringList{"2: 计算出错：计算结果超出数值范围，没有结果"} << 1;
    }
    void bad_cells_are_each_reported_with_line_and_column()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QStringList, messages);
        QFETCH(int, written);
        const QString path = dir_.filePath(QStringLiteral("bad.csv"));
        QVERIFY(WriteFile(path, kHeader + rows));
        const Run run = RunCli({path});
        QCOMPARE(run.status, messages.isEmpty() ? 0 : 1);
        QStringList expected;
        for (const QString& m : messages)
            expected.append(path + QLatin1Char(':') + m);
        QCOMPARE(run.ErrLines(), expected);
        QCOMPARE(run.OutLines().size(), 1 + written);
        QCOMPARE(run.OutLines().front(), kStreamHeader);
    }

    void a_faulted_row_leaves_its_results_empty()
    {
        const QString path = dir_.filePath(QStringLiteral("fault.csv"));
        QVERIFY(WriteFile(path, kHeader + "a,g,1000,3,1e-38,有,大于,,10000\n"));
        const Run run = RunCli({path});
        QCOMPARE(run.status, 1);
        const QList<QByteArray> f = run.OutLines().value(1).split(',');
        QCOMPARE(f.size(), 18);
        QCOMPARE(f.mid(0, 11).join(','), QByteArray("2,a,g,1000,3,1e-38,有,大于,,10000,I"));
        QCOMPARE(f.mid(12).join(','), QByteArray(",,,,,"));
    }

    void malformed_files_fail_with_one_message_data()
    {
        // The whole message line: where, and what, said once.
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("message");
        QTest::newRow("unclosed quote") << kHeader + "a,g,1000,3,0.15,有,大于,,10\n\"b,g,1000\n"
                                        << "3: 第 3 行开始的字段缺少结尾的引号";
        QTest::newRow("stray quote") << kHeader + "a,g\"x,1000,3,0.15,有,大于,,10\n"
                                     << "2: 引号用法有误（字段中的引号须成对，并用于包住整个字段）";
        QTest::newRow("missing column")
            << QByteArray("source,gas,area,wind,limit,stack,share,emission\n")
            << "1: 表头缺少列 反应指标(index)";
        QTest::newRow("column twice")
            << QByteArray("source,gas,area,wind,limit,stack,share,index,emission,风速\n")
            << "1: 表头中列 风速(wind) 出现了两次";
        QTest::newRow("no header at all") << QByteArray() << "1: 文件中没有表头";
        QTest::newRow("blank lines only")
            << QByteArray("\xEF\xBB\xBF\n\r\n\n") << "1: 文件中没有表头";
        // A record that does not end within 1 MB, as /dev/zero gives: refused where it
        // starts, after the rows before it.
        QTest::newRow("a record past 1 MB")
            << kHeader + "a,g,1000,3,0.15,有,大于,,10\n" + QByteArray((1 << 20) + 1, 'x')
            << "3: 记录超过 1 MB 仍未结束，不是可读的 CSV 文件";
        QTest::newRow("no header within 1 MB")
            << QByteArray((1 << 20) + 1, '\n') + kHeader << "1: 文件开头 1 MB 内没有表头";
    }
    void malformed_files_fail_with_one_message()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, message);
        const QString path = dir_.filePath(QStringLiteral("malformed.csv"));
        QVERIFY(WriteFile(path, csv));
        const QString out = dir_.filePath(QStringLiteral("malformed-out.csv"));
        QVERIFY(WriteFile(out, "earlier"));
        const Run run = RunCli({path, QStringLiteral("--csv"), out});
        QCOMPARE(run.status, 2);
        QCOMPARE(run.ErrLines(), QStringList{path + QLatin1Char(':') + message});
        // The existing file is untouched, and nothing is left beside it.
        QCOMPARE(ReadFile(out), QByteArray("earlier"));
        QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("*.part")}, QDir::Files),
                 QStringList());
    }

    void excels_gbk_csv_and_unicode_text_are_read_with_a_notice()
    {
        // 污水处理站, 氨, 有 and 大于 in GBK: CE DB CB AE B4 A6 C0 ED D5 BE, B0 B1, D3 D0,
        // B4 F3 D3 DA, as Excel's "CSV (逗号分隔)" writes them on Chinese Windows. Each
        // row's source is numbered, four digits, so that no pair repeats.
        const QByteArray gbkRow = "\xCE\xDB\xCB\xAE\xB4\xA6\xC0\xED\xD5\xBE%1,\xB0\xB1,\"1,200\",3,"
                                  "0.15,\xD3\xD0,\xB4\xF3\xD3\xDA,,10\r\n";
        const QByteArray utf8Row = "污水处理站%1,氨,\"1,200\",3,0.15,有,大于,,10\r\n";
        const QByteArray tabRow = "污水处理站%1\t氨\t1,200\t3\t0.15\t有\t大于\t\t10\r\n";
        constexpr int kRows = 2000; // some 90 KB: past the 64 KB a stream is judged from
        // Blank lines after the header put standard input's 64 KB mark between the two
        // bytes of 污, so that the character is cut between the reads.
        const qsizetype rowBytes = gbkRow.size() + 2; // %1 is four digits
        const qsizetype blanks = (65536 - kHeader.size() - 1) % rowBytes;
        const auto file = [&](const QByteArray& header, const QByteArray& row) {
            QByteArray bytes = header + QByteArray(blanks, '\n');
            for (int i = 0; i < kRows; ++i)
                bytes +=
                    QByteArray(row).replace("%1", QByteArray::number(i).rightJustified(4, '0'));
            return bytes;
        };
        const QByteArray gbk = file(kHeader, gbkRow);
        QCOMPARE(static_cast<unsigned char>(gbk[65535]), 0xCEu);
        const QString utf8Path = dir_.filePath(QStringLiteral("utf8.csv"));
        QVERIFY(WriteFile(utf8Path, file(kHeader, utf8Row)));
        const Run reference = RunCli({utf8Path});
        QCOMPARE(reference.status, 0);
        QCOMPARE(reference.err, QString());
        QCOMPARE(reference.OutLines().size(), kRows + 1);

        // Excel's "Unicode 文本": UTF-16 with its BOM, tabs between the cells.
        const QString tabs =
            QString::fromUtf8(file(QByteArray(kHeader).replace(',', '\t'), tabRow));
        QByteArray utf16("\xFF\xFE");
        for (const QChar c : tabs)
            utf16.append(static_cast<char>(c.unicode() & 0xFF))
                .append(static_cast<char>(c.unicode() >> 8));

        const QString gbkPath = dir_.filePath(QStringLiteral("gbk.csv"));
        const QString utf16Path = dir_.filePath(QStringLiteral("unicode.txt"));
        QVERIFY(WriteFile(gbkPath, gbk));
        QVERIFY(WriteFile(utf16Path, utf16));
        struct Input {
            QStringList arguments;
            QByteArray stdinBytes;
            QString notice;
        };
        const Input inputs[] = {
            {{gbkPath}, {}, gbkPath + QStringLiteral(": 按 GB18030（GBK）编码读入")},
            {{QStringLiteral("-")}, gbk, QStringLiteral("-: 按 GB18030（GBK）编码读入")},
            {{utf16Path}, {}, utf16Path + QStringLiteral(": 按 UTF-16 编码读入")},
            {{QStringLiteral("-")}, utf16, QStringLiteral("-: 按 UTF-16 编码读入")},
        };
        for (const Input& input : inputs) {
            const Run run = RunCli(input.arguments, input.stdinBytes);
            QCOMPARE(run.status, 0);
            QCOMPARE(run.ErrLines(), QStringList{input.notice});
            QCOMPARE(run.out, reference.out);
        }

        // A byte GB18030 does not map, after the 64 KB: standard input was judged GBK
        // already, and stops at that line after the rows before it; a file is judged
        // whole and refused as no UTF-8, before any row.
        const QByteArray broken = gbk + "ab\x80,x\r\n";
        const int brokenLine = 2 + static_cast<int>(blanks) + kRows;
        const Run stream = RunCli({QStringLiteral("-")}, broken);
        QCOMPARE(stream.status, 2);
        QCOMPARE(stream.ErrLines(),
                 (QStringList{
                     QStringLiteral("-: 按 GB18030（GBK）编码读入"),
                     QStringLiteral("-:%1: 含有 GB18030（GBK）编码中无效的字节").arg(brokenLine)}));
        QCOMPARE(stream.out, reference.out);
        const QString brokenPath = dir_.filePath(QStringLiteral("broken.csv"));
        QVERIFY(WriteFile(brokenPath, broken));
        const Run refused = RunCli({brokenPath});
        QCOMPARE(refused.status, 2);
        QCOMPARE(
            refused.ErrLines(),
            QStringList{brokenPath
                        + QStringLiteral(":%1: 不是 UTF-8 编码的文本，请将文件另存为 UTF-8 的 CSV")
                              .arg(2 + blanks)});
        QVERIFY(refused.OutLines().size() <= 1);
    }

    void usage_and_unreadable_input_fail_with_status_2_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option") << QStringList{"--frobnicate", "x.csv"};
        QTest::newRow("two files") << QStringList{"a.csv", "b.csv"};
        QTest::newRow("jobs not a number") << QStringList{"--jobs", "0", "a.csv"};
        QTest::newRow("missing file") << QStringList{"no-such-file.csv"};
        QTest::newRow("missing project file") << QStringList{"no-such-file.hpdproj"};
        QTest::newRow("one file for two outputs")
            << QStringList{"--csv", "same.out", "--xlsx", "./same.out", "-"};
        QTest::newRow("output folder missing")
            << QStringList{"--csv", "no-such-folder/out.csv", "-"};
    }
    void usage_and_unreadable_input_fail_with_status_2()
    {
        QFETCH(QStringList, arguments);
        const Run run = RunCli(arguments, kHeader + "a,g,1000,3,0.15,有,大于,,10\n", dir_.path());
        QCOMPARE(run.status, 2);
        QVERIFY(!run.err.isEmpty());
        QCOMPARE(run.out, QByteArray());
        QVERIFY(!QFileInfo::exists(dir_.filePath(QStringLiteral("no-such-folder"))));
    }

    void project_file_errors_name_the_row()
    {
        const QString path = dir_.filePath(QStringLiteral("bad.hpdproj"));
        QVERIFY(WriteFile(path, R"({"format": "hpdcalc-project", "version": 1, "raiseRule": true,
            "info": {"name": "", "client": "", "assessor": "", "calculated": "", "checked": "",
                     "approved": "", "date": ""},
            "rows": [
              {"source": "a", "gas": "g", "area": "1000", "wind": "3", "limit": "0.15",
               "stack": "有", "share": "大于", "index": "", "emission": "10"},
              {"source": "a", "gas": "h", "area": "1000", "wind": "0", "limit": "0.15",
               "stack": "有", "share": "大于", "index": "", "emission": "10"}]})"));
        const Run run = RunCli({path});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.ErrLines(),
                 QStringList{path + QStringLiteral(":row 2: 风速(wind): \"0\" 须大于 0")});
        QCOMPARE(run.OutLines().size(), 2);
        QVERIFY(run.OutLines()[1].startsWith("1,a,g,"));

        QVERIFY(WriteFile(path, R"({"format": "hpdcalc-project", "version": 1, "rows": [)"));
        const Run broken = RunCli({path});
        QCOMPARE(broken.status, 2);
        QCOMPARE(broken.ErrLines().size(), 1);
        QVERIFY(broken.err.startsWith(path + QStringLiteral(": ")));
        QCOMPARE(broken.out, QByteArray());

        // A version too new for this program, named as the file writes it.
        QVERIFY(WriteFile(path, R"({"format": "hpdcalc-project", "version": 1e300, "rows": []})"));
        const Run newer = RunCli({path});
        QCOMPARE(newer.status, 2);
        QCOMPARE(newer.ErrLines(),
                 QStringList{
                     path
                     + QStringLiteral(
                         ": 文件格式版本 1e300 比本程序能读的版本 2 新，请用更新的 hpdcalc 打开")});
    }

    void summary_applies_the_rule_unless_turned_off()
    {
        const QString path = dir_.filePath(QStringLiteral("rule.csv"));
        QVERIFY(WriteFile(path, kRuleCsv));
        const Run rows = RunCli({path});
        QCOMPARE(rows.status, 0);
        const QList<QByteArray> r = rows.OutLines();
        QCOMPARE(r.size(), 5);
        const QByteArray L = r[1].split(',')[16];
        QCOMPARE(r[2].split(',')[16], L); // the same Qc/Cm single: the same L, bit for bit
        QCOMPARE(r[1].split(',')[17], QByteArray("900"));
        QVERIFY(r[3].split(',')[17].toInt() < 900);

        const QByteArray header =
            "source,gases,governing_gas,distance,level,same_level_gases,raised,adopted";
        // 900 raised one level is 1000; 罐区 has one gas and keeps its level.
        const Run on = RunCli({QStringLiteral("--summary"), path});
        QCOMPARE(on.status, 0);
        QCOMPARE(on.OutLines(),
                 (QList<QByteArray>{header, "车间,3,氨," + L + ",900,氨;硫化氢,yes,1000",
                                    "罐区,1,苯," + L + ",900,苯,no,900"}));
        const Run off = RunCli({QStringLiteral("--summary"), QStringLiteral("--no-raise"), path});
        QCOMPARE(off.status, 0);
        QCOMPARE(off.OutLines(),
                 (QList<QByteArray>{header, "车间,3,氨," + L + ",900,氨;硫化氢,no,900",
                                    "罐区,1,苯," + L + ",900,苯,no,900"}));
    }

    void a_blocked_source_has_no_adopted_distance()
    {
        const QString path = dir_.filePath(QStringLiteral("blocked.csv"));
        QVERIFY(WriteFile(path, kRuleCsv + "罐区,甲苯,1000,0,0.15,无,,慢性,1\n"));
        const Run run = RunCli({QStringLiteral("--summary"), path});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.OutLines().value(2).split(',').value(7), QByteArray());
        QCOMPARE(run.OutLines().value(2).split(',').value(1), QByteArray("2"));
    }

    void saved_project_reads_back_to_the_same_output()
    {
        const QString csv = dir_.filePath(QStringLiteral("save.csv"));
        QVERIFY(WriteFile(csv, kRuleCsv + "罐区,坏,1000,3,0.15,无,,慢性,abc\n"));
        const QString saved = dir_.filePath(QStringLiteral("saved.hpdproj"));
        const Run first =
            RunCli({QStringLiteral("--summary"), QStringLiteral("--save"), saved, csv});
        QCOMPARE(first.status, 1);
        QVERIFY(QFileInfo::exists(saved));
        const Run again = RunCli({QStringLiteral("--summary"), saved});
        QCOMPARE(again.status, 1);
        QCOMPARE(again.out, first.out);
        // The bad cell was saved as typed and is flagged again.
        QCOMPARE(
            again.ErrLines(),
            QStringList{saved + QStringLiteral(":row 5: 排放量(emission): \"abc\" 须为一个数")});

        // Per row the numbers agree; only the line numbers differ, CSV lines (from 2)
        // against row numbers (from 1).
        const QList<QByteArray> a = RunCli({csv}).OutLines();
        const QList<QByteArray> b = RunCli({saved}).OutLines();
        QCOMPARE(b.size(), a.size());
        for (qsizetype i = 1; i < a.size(); ++i) {
            QCOMPARE(b[i].split(',')[0].toInt() + 1, a[i].split(',')[0].toInt());
            QCOMPARE(b[i].mid(b[i].indexOf(',')), a[i].mid(a[i].indexOf(',')));
        }
    }

    void csv_file_is_the_spreadsheet_flavour_and_reads_back()
    {
        const QString csv = dir_.filePath(QStringLiteral("in.csv"));
        QVERIFY(WriteFile(csv, kRuleCsv));
        const QString out = dir_.filePath(QStringLiteral("out.csv"));
        const Run run = RunCli({QStringLiteral("--csv"), out, csv});
        QCOMPARE(run.status, 0);
        const QByteArray file = ReadFile(out);
        QVERIFY(file.startsWith("\xEF\xBB\xBF行号,污染源,污染物,"));
        QCOMPARE(file.count("\r\n"), 5);
        QCOMPARE(file.count('\n'), 5);
        // The export read back as input gives the same rows: the computed columns are
        // ignored, and its records stand on the same lines.
        QCOMPARE(RunCli({out}).out, run.out);
    }

    void standard_input_and_a_chinese_path_with_spaces()
    {
        const QByteArray csv = kRuleCsv + "罐区,坏,1000,0,0.15,无,,慢性,1\n";
        QDir(dir_.path()).mkpath(QStringLiteral("项目 资料"));
        const QString path = dir_.filePath(QStringLiteral("项目 资料/排放 清单.csv"));
        QVERIFY(WriteFile(path, csv));
        const Run file = RunCli({path});
        QCOMPARE(file.status, 1);
        QCOMPARE(file.ErrLines(),
                 QStringList{path + QStringLiteral(":6: 风速(wind): \"0\" 须大于 0")});
        QCOMPARE(file.OutLines().size(), 5);

        const Run dash = RunCli({QStringLiteral("-")}, csv);
        const Run none = RunCli({}, csv);
        for (const Run* run : {&dash, &none}) {
            QCOMPARE(run->status, 1);
            QCOMPARE(run->out, file.out);
            QCOMPARE(run->ErrLines(),
                     QStringList{QStringLiteral("-:6: 风速(wind): \"0\" 须大于 0")});
        }

        // Output files with Chinese names beside it.
        const QString saved = dir_.filePath(QStringLiteral("项目 资料/结果 副本.hpdproj"));
        QCOMPARE(RunCli({QStringLiteral("--save"), saved, path}).status, 1);
        QCOMPARE(RunCli({saved}).OutLines().mid(1).size(), 4);
    }

    void rows_come_out_in_input_order_on_any_number_of_threads()
    {
        // Many rows with every class and a spread of emissions, so that workers finish
        // out of order: the output must not depend on the number of threads.
        QByteArray csv = kHeader;
        const char* classes[] = {"有,大于,", "有,小于,", "无,,急性", "无,,慢性"};
        for (int i = 0; i < 3000; ++i)
            csv += QStringLiteral("源%1,气%2,%3,%4,0.15,%5,%6\n")
                       .arg(i / 7)
                       .arg(i % 7)
                       .arg(200 + i % 13 * 300)
                       .arg(1 + i % 5)
                       .arg(QString::fromUtf8(classes[i % 4]))
                       .arg(0.01 * (1 + i % 97))
                       .toUtf8();
        const QString path = dir_.filePath(QStringLiteral("many.csv"));
        QVERIFY(WriteFile(path, csv));
        const Run one = RunCli({QStringLiteral("--jobs"), QStringLiteral("1"), path});
        QCOMPARE(one.status, 0);
        QCOMPARE(one.OutLines().size(), 3001);
        for (const char* jobs : {"3", "16"})
            QCOMPARE(RunCli({QStringLiteral("--jobs"), QString::fromLatin1(jobs), path}).out,
                     one.out);
        QCOMPARE(RunCli({path}).out, one.out);
    }

    // Standard output's line is the input file's; the --csv file's 行号 is the row's
    // number in the table the CSV imports as, from 1 (a blank line is no row, a bad row
    // is one). Qc/Cm = 0.013 / 0.01 rounds to the single 1.3000001: standard output
    // keeps it so, the file has it as the table shows it; 0.0005 has no exponent.
    void the_csv_file_numbers_rows_from_1_and_shows_qc_over_cm_as_the_table()
    {
        const QString input = dir_.filePath(QStringLiteral("numbers.csv"));
        QVERIFY(WriteFile(input,
                          "source,gas,area,wind,limit,stack,share,index,emission\n"
                          "a,g,1000,3,0.15,有,大于,,10\n"
                          "b,g,abc,3,0.15,有,大于,,10\n"
                          "\n"
                          "c,h,1000,3,0.01,无,,慢性,0.013\n"
                          "d,h,1000,3,0.0005,无,,慢性,0.0005\n"));
        const QString csv = dir_.filePath(QStringLiteral("numbers-out.csv"));
        const Run run = RunCli({QStringLiteral("--csv"), csv, input});
        QCOMPARE(run.status, 1); // row b
        QStringList out;
        for (const QByteArray& line : run.OutLines())
            out.append(QString::fromUtf8(line));
        QCOMPARE(out.size(), 4);
        QVERIFY2(out[1].startsWith(QStringLiteral("2,a,")), qPrintable(out[1]));
        QVERIFY2(
            out[2].startsWith(QStringLiteral("5,c,h,1000,3,0.01,无,,慢性,0.013,III,1.3000001,")),
            qPrintable(out[2]));
        QVERIFY2(out[3].startsWith(QStringLiteral("6,d,h,1000,3,0.0005,无,,慢性,0.0005,III,1,")),
                 qPrintable(out[3]));
        const QStringList file = QString::fromUtf8(ReadFile(csv)).split(QStringLiteral("\r\n"));
        QCOMPARE(file.size(), 5); // the header, three rows, and the last line end
        QVERIFY2(file[1].startsWith(QStringLiteral("1,a,")), qPrintable(file[1]));
        QVERIFY2(file[2].startsWith(QStringLiteral("3,c,h,1000,3,0.01,无,,慢性,0.013,III,1.3,")),
                 qPrintable(file[2]));
        QVERIFY2(file[3].startsWith(QStringLiteral("4,d,h,1000,3,0.0005,无,,慢性,0.0005,III,1,")),
                 qPrintable(file[3]));
    }

    void exports_pass_the_tables_export_checks()
    {
        // The table's own export checks, on the files the command line writes from the
        // shared small project (a raised source, a bad row that blocks another).
        const hpd::ProjectDocument document = hpd::test::SmallProject();
        const QString project = dir_.filePath(QStringLiteral("小 项目.hpdproj"));
        QVERIFY(!hpd::WriteProjectFile(project, document));
        const QString pdf = dir_.filePath(QStringLiteral("报告 1.pdf"));
        const QString sheets = dir_.filePath(QStringLiteral("报告 2.pdf"));
        const QString xlsx = dir_.filePath(QStringLiteral("汇总 表.xlsx"));
        const QString csv = dir_.filePath(QStringLiteral("明细 表.csv"));
        const Run run = RunCli({QStringLiteral("--pdf"), pdf, QStringLiteral("--xlsx"), xlsx,
                                QStringLiteral("--csv"), csv, project});
        QCOMPARE(run.status, 1); // its bad row
        QCOMPARE(hpd::test::CheckRowsCsv(run.out, document, hpd::CsvFlavour::Stream), QString());
        QCOMPARE(hpd::test::CheckRowsCsv(ReadFile(csv), document, hpd::CsvFlavour::File),
                 QString());
        QCOMPARE(
            RunCli({QStringLiteral("--pdf"), sheets, QStringLiteral("--sheets"), project}).status,
            1);
        // Each file as readable as any new file here: no writer's private temporary
        // file's permissions carried over.
        const QString fresh = dir_.filePath(QStringLiteral("fresh"));
        QVERIFY(WriteFile(fresh, "x"));
        for (const QString& written : {pdf, xlsx, csv})
            QCOMPARE(QFileInfo(written).permissions(), QFileInfo(fresh).permissions());
        if (hpd::test::UnzipAvailable())
            QCOMPARE(hpd::test::CheckProjectXlsx(xlsx, document), QString());
        else
            QVERIFY(QFileInfo(xlsx).size() > 0);
        if (!hpd::test::PdfToolsAvailable())
            QSKIP("poppler's tools cannot be run here");
        QCOMPARE(hpd::test::CheckProjectPdf(pdf, document, false), QString());
        QCOMPARE(hpd::test::CheckProjectPdf(sheets, document, true), QString());
    }

    // --plan draws the project file's site: a PNG at 300 dpi, a PDF or an SVG by the suffix; a
    // receptor inside a zone leaves the status 0; no site, or another suffix, is refused
    // with status 2 and no file.
    void plan_is_drawn_from_the_project_files_site()
    {
        hpd::ProjectDocument document = hpd::test::SmallProject();
        document.rows.resize(3); // 车间's three good rows
        const QString bare = dir_.filePath(QStringLiteral("无总图.hpdproj"));
        QVERIFY(!hpd::WriteProjectFile(bare, document));
        // 张庄 5 m from 车间's footprint: inside its zone, whatever level it takes.
        document.site.footprints = {{QStringLiteral("车间"), {{0, 0}, {40, 0}, {40, 30}, {0, 30}}}};
        document.site.receptors = {{QStringLiteral("张庄"), QStringLiteral("居民区"), {{45, 15}}}};
        const QString project = dir_.filePath(QStringLiteral("总图.hpdproj"));
        QVERIFY(!hpd::WriteProjectFile(project, document));

        const QString png = dir_.filePath(QStringLiteral("总平面 图.png"));
        const QString pdf = dir_.filePath(QStringLiteral("总平面 图.PDF"));
        const Run drawn = RunCli({QStringLiteral("--plan"), png, project});
        QCOMPARE(drawn.err, QString());
        QCOMPARE(drawn.status, 0);
        const QByteArray pngBytes = ReadFile(png);
        QVERIFY(pngBytes.startsWith("\x89PNG\r\n\x1a\n"));
        // The pHYs chunk: 11811 dots a metre (300 dpi) both ways, unit metre.
        QVERIFY(pngBytes.contains(QByteArray("pHYs\x00\x00\x2e\x23\x00\x00\x2e\x23\x01", 13)));
        QCOMPARE(RunCli({QStringLiteral("--plan=") + pdf, project}).status, 0);
        QVERIFY(ReadFile(pdf).startsWith("%PDF-"));
        if (hpd::test::PdfToolsAvailable())
            QVERIFY(hpd::test::PdfText(pdf).contains(QStringLiteral("张庄")));
        // An SVG, its names as text; a build without Qt SVG refuses it before reading.
        const QString svg = dir_.filePath(QStringLiteral("总平面 图.svg"));
        const Run svgRun = RunCli({QStringLiteral("--plan"), svg, project});
        if (hpd::PlanSvgAvailable()) {
            QCOMPARE(svgRun.status, 0);
            const QByteArray svgBytes = ReadFile(svg);
            QVERIFY(svgBytes.startsWith("<?xml"));
            QVERIFY(svgBytes.contains(">张庄</text>"));
        } else {
            QCOMPARE(svgRun.status, 2);
            QVERIFY(svgRun.err.contains(hpd::Utf8(hpd::kPlanNoSvgText)));
            QVERIFY(!QFileInfo::exists(svg));
        }

        const QString refused = dir_.filePath(QStringLiteral("refused.png"));
        const Run none = RunCli({QStringLiteral("--plan"), refused, bare});
        // Refused before any row is computed: nothing on standard output either.
        QCOMPARE(none.status, 2);
        QCOMPARE(none.ErrLines().constLast(),
                 bare + QStringLiteral(": 项目文件中没有总平面图，无法输出 --plan"));
        QCOMPARE(none.out, QByteArray());
        // A CSV has no site at all: a usage error.
        const Run csv =
            RunCli({QStringLiteral("--plan"), refused, dir_.filePath(QStringLiteral("x.csv"))});
        QCOMPARE(csv.status, 2);
        QVERIFY(csv.err.contains(QStringLiteral("--plan 须与 .hpdproj 项目文件一起使用")));
        const QString jpg = dir_.filePath(QStringLiteral("plan.jpg"));
        const Run suffix = RunCli({QStringLiteral("--plan"), jpg, project});
        QCOMPARE(suffix.status, 2);
        QCOMPARE(suffix.err,
                 QStringLiteral("hpdcalc-cli: --plan ") + jpg
                     + QStringLiteral(": 总平面图只能输出为 .png、.pdf 或 .svg 文件") + kUsageHint);
        for (const QString& path : {refused, jpg})
            QVERIFY(!QFileInfo::exists(path));
    }

    // --kml, --geojson and --dxf write the project file's site: the map files in WGS84
    // through its geo-reference, the DXF in metres. Without a geo-reference the map files
    // are refused before any row, with status 2 and no file; the DXF needs only the site.
    void the_site_goes_on_the_map_and_in_cad()
    {
        hpd::ProjectDocument document = hpd::test::SmallProject();
        document.rows.resize(3); // 车间's three good rows
        document.site.footprints = {{QStringLiteral("车间"), {{0, 0}, {40, 0}, {40, 30}, {0, 30}}}};
        document.site.receptors = {{QStringLiteral("张庄"), QStringLiteral("居民区"), {{45, 15}}}};
        const QString local = dir_.filePath(QStringLiteral("无坐标.hpdproj"));
        QVERIFY(!hpd::WriteProjectFile(local, document));
        document.site.geo = hpd::GeoReference{{116.4, 39.9}, 50.0};
        const QString placed = dir_.filePath(QStringLiteral("有坐标.hpdproj"));
        QVERIFY(!hpd::WriteProjectFile(placed, document));

        const QString kml = dir_.filePath(QStringLiteral("总图.kml"));
        const QString geojson = dir_.filePath(QStringLiteral("总图.geojson"));
        const QString dxf = dir_.filePath(QStringLiteral("总图.dxf"));
        const Run all = RunCli({QStringLiteral("--kml"), kml, QStringLiteral("--geojson"), geojson,
                                QStringLiteral("--dxf"), dxf, placed});
        QCOMPARE(all.err, QString());
        QCOMPARE(all.status, 0);

        // The KML: the zones' folder holds 车间's zone as a Polygon of WGS84 degrees, within
        // a few hundred metres of the origin.
        QFile file(kml);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString folder;
        int zonePolygons = 0;
        QStringList zoneCoordinates;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            QCOMPARE(xml.namespaceUri(), QStringLiteral("http://www.opengis.net/kml/2.2"));
            if (xml.name() == QLatin1String("Folder")) {
                folder.clear();
            } else if (xml.name() == QLatin1String("name") && folder.isEmpty()) {
                folder = xml.readElementText();
            } else if (xml.name() == QLatin1String("Polygon")
                       && folder == QStringLiteral("卫生防护距离")) {
                ++zonePolygons;
            } else if (xml.name() == QLatin1String("coordinates")
                       && folder == QStringLiteral("卫生防护距离")) {
                zoneCoordinates +=
                    xml.readElementText().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(zonePolygons, 1);
        QVERIFY(zoneCoordinates.size() >= 4);
        for (const QString& position : zoneCoordinates) {
            const QStringList degrees = position.split(QLatin1Char(','));
            QVERIFY2(degrees.size() >= 2, qPrintable(position));
            // 1e-2 degree is about 850 m east and 1110 m north here.
            QVERIFY2(std::abs(degrees[0].toDouble() - 116.4) < 1e-2, qPrintable(position));
            QVERIFY2(std::abs(degrees[1].toDouble() - 39.9) < 1e-2, qPrintable(position));
        }

        // The GeoJSON: a FeatureCollection whose zone is a Polygon.
        QJsonParseError error{};
        const QJsonDocument json = QJsonDocument::fromJson(ReadFile(geojson), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(json.object().value(QStringLiteral("type")).toString(),
                 QStringLiteral("FeatureCollection"));
        int zones = 0;
        for (const QJsonValue feature : json.object().value(QStringLiteral("features")).toArray()) {
            if (feature[QStringLiteral("properties")][QStringLiteral("role")].toString()
                != QStringLiteral("卫生防护距离"))
                continue;
            ++zones;
            QCOMPARE(feature[QStringLiteral("geometry")][QStringLiteral("type")].toString(),
                     QStringLiteral("Polygon"));
        }
        QCOMPARE(zones, 1);

        // The DXF begins with its header section, group codes right-aligned in three places.
        QVERIFY(ReadFile(dxf).startsWith("  0\r\nSECTION\r\n  2\r\nHEADER\r\n"));

        // Without a geo-reference: the DXF is written, the map files refused.
        const QString dxfOnly = dir_.filePath(QStringLiteral("无坐标.dxf"));
        QCOMPARE(RunCli({QStringLiteral("--dxf"), dxfOnly, local}).status, 0);
        QVERIFY(ReadFile(dxfOnly).startsWith("  0\r\nSECTION\r\n"));
        const QString refused = dir_.filePath(QStringLiteral("refused.kml"));
        for (const char* option : {"--kml", "--geojson"}) {
            const Run none = RunCli({QLatin1String(option), refused, local});
            QCOMPARE(none.status, 2);
            QCOMPARE(none.out, QByteArray());
            QCOMPARE(none.ErrLines().constLast(),
                     local + QStringLiteral(": ") + QLatin1String(option)
                         + QStringLiteral(": 总平面图没有地理坐标（原点的 WGS84 经度和纬度），"
                                          "不能导出为地图文件"));
        }
        // A CSV holds no site: a usage error for each of the three.
        for (const char* option : {"--kml", "--geojson", "--dxf"}) {
            const Run csv =
                RunCli({QLatin1String(option), refused, dir_.filePath(QStringLiteral("x.csv"))});
            QCOMPARE(csv.status, 2);
            QVERIFY(csv.err.contains(QLatin1String(option)
                                     + QStringLiteral(" 须与 .hpdproj 项目文件一起使用")));
        }
        QVERIFY(!QFileInfo::exists(refused));
    }

    void a_terminal_on_standard_input_gets_the_usage_not_a_wait()
    {
        // script(1) gives the program a terminal of its own as standard input.
        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        if (script.isEmpty() || !QFileInfo::exists(QStringLiteral("/dev/null")))
            QSKIP("no script(1) here to make a terminal");
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(
            script,
            {QStringLiteral("-qec"), QStringLiteral(HPDCALC_CLI), QStringLiteral("/dev/null")});
        QVERIFY(run.waitForStarted(10000));
        run.closeWriteChannel();
        QVERIFY2(run.waitForFinished(30000), "the program waited for input from the terminal");
        QCOMPARE(run.exitCode(), 2);
        // The usage and where to look, not the whole help.
        const QString said = QString::fromUtf8(run.readAll());
        QVERIFY2(said.contains(QStringLiteral("用法：hpdcalc-cli [选项] [FILE]")),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("用 --help 查看用法")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("--summary")), qPrintable(said));
    }

    void a_full_standard_output_fails_and_writes_no_file()
    {
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        const QString csv = dir_.filePath(QStringLiteral("full.csv"));
        QVERIFY(WriteFile(csv, kRuleCsv));
        const QString saved = dir_.filePath(QStringLiteral("full.hpdproj"));
        QProcess cli;
        cli.setStandardOutputFile(QStringLiteral("/dev/full"));
        cli.start(QStringLiteral(HPDCALC_CLI), {QStringLiteral("--save"), saved, csv});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 2);
        QVERIFY(!QFileInfo::exists(saved));
        // Unlike a reader that has gone, a full disk is said.
        QCOMPARE(QString::fromUtf8(cli.readAllStandardError()),
                 QStringLiteral("hpdcalc-cli: 无法写入标准输出：磁盘空间不足\n"));
    }

    // Standard output that takes the first lines and then fails (a disk filling up, a
    // size limit) ends the run as one that fails at once: the lines that went out are
    // the run's first, the failure is said, status 2 and no file.
    void a_standard_output_that_fails_part_way_ends_the_run()
    {
#ifdef Q_OS_WIN
        QSKIP("POSIX size limit");
#else
        QByteArray csv = kHeader;
        for (int i = 0; i < 5000; ++i)
            csv += "源" + QByteArray::number(i) + ",氨,1000,3,0.15,无,,慢性,10\n";
        const QString input = dir_.filePath(QStringLiteral("part-way.csv"));
        QVERIFY(WriteFile(input, csv));
        const Run whole = RunCli({input});
        QCOMPARE(whole.status, 0);
        // Some dozens of lines in, far from the end, and not at a line's end.
        constexpr rlim_t kLimit = 8000 + 7;
        QVERIFY(whole.out.size() > 10 * static_cast<qsizetype>(kLimit));
        const QString out = dir_.filePath(QStringLiteral("part-way.out"));
        const QString saved = dir_.filePath(QStringLiteral("part-way.hpdproj"));
        QProcess cli;
        cli.setStandardOutputFile(out);
        cli.setChildProcessModifier([] {
            const rlimit limit{kLimit, kLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        cli.start(QStringLiteral(HPDCALC_CLI), {QStringLiteral("--save"), saved, input});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 2);
        QVERIFY(!QFileInfo::exists(saved));
        QCOMPARE(QString::fromUtf8(cli.readAllStandardError()),
                 QStringLiteral("hpdcalc-cli: 无法写入标准输出：文件超过了系统允许的大小\n"));
        QCOMPARE(ReadFile(out), whole.out.first(static_cast<qsizetype>(kLimit)));
#endif
    }

    // On a terminal, where each stream's lines go out as they come, a row's message comes
    // after the lines of the good rows before it and before those after it, whichever
    // threads did the rows.
    void on_a_terminal_a_message_comes_between_the_rows_it_falls_between()
    {
        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        if (script.isEmpty() || !QFileInfo::exists(QStringLiteral("/dev/null")))
            QSKIP("no script(1) here to make a terminal");
        // Bad rows at the start, in the middle and at the end, among good ones.
        QByteArray csv = kHeader;
        for (int i = 0; i < 300; ++i) {
            const bool bad = i == 0 || i == 150 || i == 151 || i == 299;
            csv += "源" + QByteArray::number(i) + ",氨,1000," + (bad ? "0" : "3")
                + ",0.15,无,,慢性,10\n";
        }
        const QString input = dir_.filePath(QStringLiteral("terminal.csv"));
        QVERIFY(WriteFile(input, csv));
        const Run apart = RunCli({input});
        QCOMPARE(apart.status, 1);
        const QList<QByteArray> lines = apart.OutLines();
        const QStringList messages = apart.ErrLines();
        QCOMPARE(lines.size(), 1 + 296);
        QCOMPARE(messages.size(), 4);
        // The message of file line 2, the header with the first good row's line, the lines
        // of 3 to 151, the messages of 152 and 153, the lines of 154 to 300, the message
        // of 301: the bad rows are on lines 2, 152, 153 and 301.
        QByteArray expected = messages[0].toUtf8() + "\r\n" + lines[0] + "\r\n";
        for (qsizetype i = 1; i <= 149; ++i)
            expected += lines[i] + "\r\n";
        expected += messages[1].toUtf8() + "\r\n" + messages[2].toUtf8() + "\r\n";
        for (qsizetype i = 150; i <= 296; ++i)
            expected += lines[i] + "\r\n";
        expected += messages[3].toUtf8() + "\r\n";
        for (const char* jobs : {"1", "4"}) {
            QProcess run;
            run.setProcessChannelMode(QProcess::MergedChannels);
            run.start(script,
                      {QStringLiteral("-qec"),
                       QStringLiteral("'%1' --jobs %2 '%3' < /dev/null")
                           .arg(QStringLiteral(HPDCALC_CLI), QLatin1String(jobs), input),
                       QStringLiteral("/dev/null")});
            QVERIFY(run.waitForFinished(60000));
            QCOMPARE(run.exitCode(), 1);
            QCOMPARE(run.readAll(), expected);
        }
    }

    // `hpdcalc-cli ... | head` closes the pipe early. With output files asked for, the
    // run did not get through: status 2 and no file, not a death by SIGPIPE that leaves
    // the staging files behind, and no message, as the reader took what it wanted.
    void a_closed_standard_output_fails_and_leaves_no_file()
    {
#ifdef Q_OS_WIN
        QSKIP("no SIGPIPE on Windows");
#endif
        const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
        if (sh.isEmpty() || !QFileInfo::exists(QStringLiteral("/dev/null")))
            QSKIP("no sh here to close a pipe");
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("closed")));
        const QDir closed(dir_.filePath(QStringLiteral("closed")));
        // Far more output than a pipe holds, so the program is still writing when the
        // reader has gone.
        QByteArray csv = kHeader;
        for (int i = 0; i < 5000; ++i)
            csv += "源" + QByteArray::number(i) + ",氨,1000,3,0.15,无,,慢性,10\n";
        const QString input = closed.filePath(QStringLiteral("in.csv"));
        QVERIFY(WriteFile(input, csv));
        QProcess run;
        run.setWorkingDirectory(closed.path());
        run.start(sh,
                  {QStringLiteral("-c"),
                   QStringLiteral("{ \"$0\" \"$@\"; echo $? > status; } | head -c 1 > /dev/null"),
                   QStringLiteral(HPDCALC_CLI), QStringLiteral("--csv"),
                   closed.filePath(QStringLiteral("out.csv")), QStringLiteral("--save"),
                   closed.filePath(QStringLiteral("out.hpdproj")), input});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.readAllStandardError(), QByteArray());
        QCOMPARE(ReadFile(closed.filePath(QStringLiteral("status"))).trimmed(), QByteArray("2"));
        QCOMPARE(closed.entryList(QDir::Files, QDir::Name),
                 QStringList({QStringLiteral("in.csv"), QStringLiteral("status")}));
    }

    void a_later_run_replaces_the_files_of_an_earlier_one()
    {
        const QString first = dir_.filePath(QStringLiteral("first.csv"));
        const QString second = dir_.filePath(QStringLiteral("second.csv"));
        QVERIFY(WriteFile(first, kRuleCsv));
        QVERIFY(WriteFile(second, kHeader + "厂区,氨,1000,3,0.15,有,大于,,10\n"));
        const QStringList outputs{QStringLiteral("again.csv"), QStringLiteral("again.pdf"),
                                  QStringLiteral("again.xlsx"), QStringLiteral("again.hpdproj")};
        const auto arguments = [&](const QString& input) {
            return QStringList{
                QStringLiteral("--csv"),   dir_.filePath(outputs[0]), QStringLiteral("--pdf"),
                dir_.filePath(outputs[1]), QStringLiteral("--xlsx"),  dir_.filePath(outputs[2]),
                QStringLiteral("--save"),  dir_.filePath(outputs[3]), input};
        };
        QCOMPARE(RunCli(arguments(first)).status, 0);
        QByteArray before[4];
        for (int i = 0; i < 4; ++i)
            before[i] = ReadFile(dir_.filePath(outputs[i]));
        QCOMPARE(RunCli(arguments(second)).status, 0);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(ReadFile(dir_.filePath(outputs[i])) != before[i], qPrintable(outputs[i]));
        QCOMPARE(RunCli({dir_.filePath(outputs[3])}).OutLines().size(), 2);
    }

    void no_file_is_written_when_one_cannot_be()
    {
        const QString project = dir_.filePath(QStringLiteral("one.hpdproj"));
        QVERIFY(!hpd::WriteProjectFile(project, hpd::test::SmallProject()));
        const QString xlsx = dir_.filePath(QStringLiteral("kept-out.xlsx"));
        const Run run = RunCli({QStringLiteral("--xlsx"), xlsx, QStringLiteral("--pdf"),
                                dir_.filePath(QStringLiteral("no-such-folder/x.pdf")), project});
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QByteArray());
        QVERIFY(!QFileInfo::exists(xlsx));
        QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("*.part")}, QDir::Files),
                 QStringList());
    }

    // A folder in the way of the last file put in place: its staging file is made, but
    // it cannot replace the folder. Found only then, the files put in place before it
    // had already replaced theirs.
    void an_output_that_is_a_folder_leaves_the_other_outputs_alone()
    {
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("in-the-way.hpdproj")));
        const QString csvOut = dir_.filePath(QStringLiteral("in-the-way.csv"));
        QVERIFY(WriteFile(csvOut, "old"));
        const QString input = dir_.filePath(QStringLiteral("in-the-way-input.csv"));
        QVERIFY(WriteFile(input, kRuleCsv));
        const Run run = RunCli({QStringLiteral("--csv"), csvOut, QStringLiteral("--save"),
                                dir_.filePath(QStringLiteral("in-the-way.hpdproj")), input});
        QCOMPARE(run.status, 2);
        QCOMPARE(ReadFile(csvOut), QByteArray("old"));
        QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("*.part")}, QDir::Files),
                 QStringList());
    }

    void the_shipped_example_shows_the_rule()
    {
        // Seven good rows in three sources; the wastewater station's two gases share its
        // level (distances below 100 m: the 100 m level), which the rule takes to 200.
        const Run run = RunCli({QStringLiteral("--summary"),
                                QStringLiteral(HPDCALC_SOURCE_DIR "/docs/example.hpdproj")});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QString());
        const QList<QByteArray> lines = run.OutLines();
        QCOMPARE(lines.size(), 4);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> f = lines[i].split(',');
            const bool station = f[0] == "污水处理站";
            QCOMPARE(f[6], QByteArray(station ? "yes" : "no"));
            if (station) {
                QCOMPARE(f[4], QByteArray("100"));
                QCOMPARE(f[5], QByteArray("氨;硫化氢"));
                QCOMPARE(f[7], QByteArray("200"));
            } else {
                QCOMPARE(f[7], f[4]);
            }
        }
        // --no-raise holds for a project file too, whose own switch is on: the station
        // keeps its 100 m level.
        const Run off = RunCli({QStringLiteral("--summary"), QStringLiteral("--no-raise"),
                                QStringLiteral(HPDCALC_SOURCE_DIR "/docs/example.hpdproj")});
        QCOMPARE(off.status, 0);
        QCOMPARE(off.OutLines().size(), 4);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> f = off.OutLines()[i].split(',');
            QCOMPARE(f.mid(0, 6), lines[i].split(',').mid(0, 6));
            QCOMPARE(f[6], QByteArray("no"));
            QCOMPARE(f[7], f[4]);
            if (f[0] == "污水处理站")
                QCOMPARE(f[7], QByteArray("100"));
        }
    }

    void a_long_file_is_read_in_pieces_with_every_line_number_right_data()
    {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<bool>("malformed");
        QTest::newRow("LF and CR LF") << QByteArray() << false;
        QTest::newRow("CR alone") << QByteArray("\r") << false;
        QTest::newRow("an unclosed quote far in") << QByteArray() << true;
    }
    void a_long_file_is_read_in_pieces_with_every_line_number_right()
    {
        // Long enough to be read in many pieces by several workers. Each record's line is
        // counted here as it is written: blank lines between records, a quoted note over
        // two lines in an ignored column, line ends mixed; a bad cell far in, and for the
        // malformed case a quote left open there instead.
        QFETCH(QByteArray, lineEnd);
        QFETCH(bool, malformed);
        QByteArray csv = "\xEF\xBB\xBFsource,gas,area,wind,limit,stack,share,index,emission,note\n";
        int line = 2;
        int badLine = 0;
        QList<QByteArray> expected; // the line field of every row written
        for (int i = 0; i < 3000; ++i) {
            const QByteArray end = !lineEnd.isEmpty() ? lineEnd
                : i % 2                               ? QByteArray("\r\n")
                                                      : QByteArray("\n");
            if (i % 17 == 0) {
                csv += end;
                ++line;
            }
            const bool bad = i == 2900;
            const QByteArray note = i % 13 == 0 ? "\"第一行" + end + "第二行\"" : QByteArray("x");
            if (malformed && bad) {
                csv += "源,气,1000,3,0.15,有,大于,,10,\"never closed" + end;
                badLine = line;
                for (int k = 0; k < 50; ++k)
                    csv += "源,气" + QByteArray::number(k) + ",1000,3,0.15,有,大于,,10,x" + end;
                break;
            }
            csv += "源" + QByteArray::number(i / 5) + ",气" + QByteArray::number(i % 5) + ",1000,"
                + (bad ? "0" : "3") + ",0.15,有,大于,," + QByteArray::number(1 + i % 7) + "," + note
                + end;
            if (bad)
                badLine = line;
            else
                expected.append(QByteArray::number(line));
            line += i % 13 == 0 ? 2 : 1;
        }
        const QString path = dir_.filePath(QStringLiteral("long.csv"));
        QVERIFY(WriteFile(path, csv));
        for (const char* jobs : {"1", "7"}) {
            const Run run = RunCli({QStringLiteral("--jobs"), QString::fromLatin1(jobs), path});
            QCOMPARE(run.status, malformed ? 2 : 1);
            QCOMPARE(run.ErrLines().size(), 1);
            QVERIFY2(run.err.startsWith(path + QLatin1Char(':') + QString::number(badLine)
                                        + QStringLiteral(": ")),
                     qPrintable(run.err));
            if (!malformed)
                QVERIFY2(run.err.contains(QStringLiteral("风速(wind): \"0\"")),
                         qPrintable(run.err));
            QList<QByteArray> lines;
            for (const QByteArray& out : run.OutLines().mid(1))
                lines.append(out.left(out.indexOf(',')));
            QCOMPARE(lines, expected);
        }
    }

    // Every spelling of one file is that file: an output that is the input, or another
    // output, is refused before anything is read or written.
    void an_output_that_is_the_input_or_another_output_is_refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message"); // after "hpdcalc-cli: "
        QTest::newRow("the same path")
            << QStringList{"--xlsx", "plant.hpdproj", "plant.hpdproj"}
            << "--xlsx plant.hpdproj: 与输入文件 plant.hpdproj 是同一个文件";
        QTest::newRow("./ and ../")
            << QStringList{"--save", "./plant.hpdproj", "../same/plant.hpdproj"}
            << "--save ./plant.hpdproj: 与输入文件 ../same/plant.hpdproj 是同一个文件";
        QTest::newRow("a CSV its own --csv") << QStringList{"--csv", "in.csv", "./in.csv"}
                                             << "--csv in.csv: 与输入文件 ./in.csv 是同一个文件";
        QTest::newRow("the plan and the PDF in one file")
            << QStringList{"--pdf", "plan.pdf", "--plan", "./plan.pdf", "plant.hpdproj"}
            << "--plan ./plan.pdf: 与 --pdf plan.pdf 是同一个文件";
        QTest::newRow("two outputs, one still to be made")
            << QStringList{"--csv", "new.out", "--xlsx", "./new.out", "in.csv"}
            << "--csv new.out: 与 --xlsx ./new.out 是同一个文件";
#ifdef Q_OS_WIN
        QTest::newRow("another letter case")
            << QStringList{"--pdf", "PLANT.HPDPROJ", "plant.hpdproj"}
            << "--pdf PLANT.HPDPROJ: 与输入文件 plant.hpdproj 是同一个文件";
        QTest::newRow("two outputs in another case")
            << QStringList{"--csv", "New.out", "--save", "NEW.OUT", "in.csv"}
            << "--save NEW.OUT: 与 --csv New.out 是同一个文件";
#else
        QTest::newRow("a symlink") << QStringList{"--csv", "link.hpdproj", "plant.hpdproj"}
                                   << "--csv link.hpdproj: 与输入文件 plant.hpdproj 是同一个文件";
        QTest::newRow("a hard link")
            << QStringList{"--save", "hard.hpdproj", "plant.hpdproj"}
            << "--save hard.hpdproj: 与输入文件 plant.hpdproj 是同一个文件";
        QTest::newRow("standard input's file")
            << QStringList{"--csv", "in.csv", "-"} << "--csv in.csv: 与输入文件 - 是同一个文件";
#endif
    }
    void an_output_that_is_the_input_or_another_output_is_refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const QDir same(dir_.filePath(QStringLiteral("same")));
        QVERIFY(same.mkpath(QStringLiteral(".")));
        const QString project = same.filePath(QStringLiteral("plant.hpdproj"));
        const QString csv = same.filePath(QStringLiteral("in.csv"));
        if (!QFileInfo::exists(project)) {
            QVERIFY(!hpd::WriteProjectFile(project, hpd::test::SmallProject()));
            QVERIFY(WriteFile(csv, kRuleCsv));
#ifndef Q_OS_WIN
            QVERIFY(QFile::link(QStringLiteral("plant.hpdproj"),
                                same.filePath(QStringLiteral("link.hpdproj"))));
            QCOMPARE(
                ::link(
                    QFile::encodeName(project).constData(),
                    QFile::encodeName(same.filePath(QStringLiteral("hard.hpdproj"))).constData()),
                0);
#endif
        }
        const QByteArray projectBytes = ReadFile(project);
        const QStringList before =
            same.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        QProcess cli;
        cli.setWorkingDirectory(same.path());
        // Standard input is the CSV file itself, for the case that reads it.
        cli.setStandardInputFile(csv);
        cli.start(QStringLiteral(HPDCALC_CLI), arguments);
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 2);
        QCOMPARE(QString::fromUtf8(cli.readAllStandardError()),
                 QStringLiteral("hpdcalc-cli: ") + message + kUsageHint);
        QCOMPARE(cli.readAllStandardOutput(), QByteArray());
        QCOMPARE(ReadFile(project), projectBytes);
        QCOMPARE(ReadFile(csv), kRuleCsv);
        QCOMPARE(same.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), before);
    }

    // Replacing a file keeps what the user set on it: its permissions, and a symlink
    // stays a symlink, its target getting the new contents.
    void an_existing_output_keeps_its_permissions_and_its_link()
    {
#ifdef Q_OS_WIN
        QSKIP("POSIX permissions and symlinks");
#endif
        const QDir kept(dir_.filePath(QStringLiteral("kept")));
        QVERIFY(kept.mkpath(QStringLiteral("real")));
        const QString input = kept.filePath(QStringLiteral("in.csv"));
        QVERIFY(WriteFile(input, kRuleCsv));
        const QString csv = kept.filePath(QStringLiteral("private.csv"));
        const QString project = kept.filePath(QStringLiteral("real/target.hpdproj"));
        const QString link = kept.filePath(QStringLiteral("link.hpdproj"));
        QVERIFY(WriteFile(csv, "old"));
        QVERIFY(QFile::setPermissions(csv, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(WriteFile(project, "old"));
        QVERIFY(QFile::link(QStringLiteral("real/target.hpdproj"), link));
        const QFileDevice::Permissions linked = QFileInfo(project).permissions();
        const Run run =
            RunCli({QStringLiteral("--csv"), csv, QStringLiteral("--save"), link, input});
        QCOMPARE(run.status, 0);
        QVERIFY(ReadFile(csv).startsWith("\xEF\xBB\xBF"));
        QCOMPARE(QFileInfo(csv).permissions(),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                     | QFileDevice::WriteUser);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), project);
        QCOMPARE(RunCli({project}).OutLines().size(), 5);
        QCOMPARE(QFileInfo(project).permissions(), linked);
        QCOMPARE(kept.entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList({QStringLiteral("in.csv"), QStringLiteral("link.hpdproj"),
                              QStringLiteral("private.csv")}));
    }

    // The staging file's name cannot be guessed, and it is made exclusively: a symlink
    // planted at the name an earlier version used (the target, the process id, .part)
    // is never followed.
    void a_planted_symlink_beside_the_output_is_not_followed()
    {
#ifdef Q_OS_WIN
        QSKIP("POSIX shell and descriptors");
#endif
        const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
        if (sh.isEmpty())
            QSKIP("no sh here to plant the link with the program's process id");
        const QDir attack(dir_.filePath(QStringLiteral("attack")));
        QVERIFY(attack.mkpath(QStringLiteral(".")));
        const QString input = attack.filePath(QStringLiteral("in.csv"));
        QVERIFY(WriteFile(input, kRuleCsv));
        QVERIFY(WriteFile(attack.filePath(QStringLiteral("victim.txt")), "victim"));
        QProcess run;
        run.setWorkingDirectory(attack.path());
        run.start(
            sh,
            {QStringLiteral("-c"),
             QStringLiteral(
                 "ln -s \"$PWD/victim.txt\" out.csv.$$.part && exec \"$0\" --csv out.csv \"$1\""),
             QStringLiteral(HPDCALC_CLI), input});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
        QCOMPARE(ReadFile(attack.filePath(QStringLiteral("victim.txt"))), QByteArray("victim"));
        const QFileInfo out(attack.filePath(QStringLiteral("out.csv")));
        QVERIFY(!out.isSymLink());
        QVERIFY(ReadFile(out.filePath()).startsWith("\xEF\xBB\xBF"));
    }

    // Started with standard input and output closed, the program opens the null device
    // on them: nothing meant for standard output lands in the --csv file, and an input
    // read from a closed standard input is empty.
    void closed_standard_streams_stay_out_of_the_files()
    {
#ifdef Q_OS_WIN
        QSKIP("POSIX shell and descriptors");
#endif
        const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
        if (sh.isEmpty() || !QFileInfo::exists(QStringLiteral("/dev/null")))
            QSKIP("no sh here to close the streams");
        const QString input = dir_.filePath(QStringLiteral("closed-in.csv"));
        QVERIFY(WriteFile(input, kRuleCsv));
        const QString open = dir_.filePath(QStringLiteral("open-streams.csv"));
        QCOMPARE(RunCli({QStringLiteral("--csv"), open, input}).status, 0);
        const QString closed = dir_.filePath(QStringLiteral("closed-streams.csv"));
        QProcess run;
        run.start(sh,
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" --csv \"$1\" \"$2\" <&- >&-"),
                   QStringLiteral(HPDCALC_CLI), closed, input});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
        QCOMPARE(ReadFile(closed), ReadFile(open));

        QProcess empty;
        empty.start(
            sh,
            {QStringLiteral("-c"), QStringLiteral("exec \"$0\" <&-"), QStringLiteral(HPDCALC_CLI)});
        QVERIFY(empty.waitForFinished(60000));
        QCOMPARE(empty.exitCode(), 2);
        QCOMPARE(QString::fromUtf8(empty.readAllStandardError()),
                 QStringLiteral("-:1: 文件中没有表头\n"));
    }

    // A write that fails (a full disk, a size limit) fails the run: status 2, the
    // earlier file kept, nothing left beside it, and the reason said once.
    void a_failed_write_keeps_the_earlier_file_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("tmpfs");
        for (const bool tmpfs : {false, true}) {
            for (const char* option : {"save", "csv", "xlsx", "pdf"}) {
                QTest::addRow("--%s, %s", option, tmpfs ? "a full disk" : "a size limit")
                    << QString::fromLatin1(option) << tmpfs;
            }
        }
    }
    void a_failed_write_keeps_the_earlier_file()
    {
#ifdef Q_OS_WIN
        QSKIP("no size limit or tmpfs on Windows");
#else
        QFETCH(QString, option);
        QFETCH(bool, tmpfs);
        const QDir small(
            dir_.filePath(QStringLiteral("small-") + option + (tmpfs ? "-tmpfs" : "-limit")));
        QVERIFY(small.mkpath(QStringLiteral(".")));
        const QString mount = QStandardPaths::findExecutable(QStringLiteral("mount"));
        if (tmpfs) {
            if (::geteuid() != 0 || mount.isEmpty())
                QSKIP("a tmpfs needs root");
            if (QProcess::execute(mount,
                                  {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                   QStringLiteral("-o"), QStringLiteral("size=64k"),
                                   QStringLiteral("tmpfs"), small.path()})
                != 0)
                QSKIP("no tmpfs could be mounted here");
        }
        const auto unmount = qScopeGuard([&] {
            if (tmpfs)
                QProcess::execute(QStandardPaths::findExecutable(QStringLiteral("umount")),
                                  {small.path()});
        });
        const QString target = small.filePath(QStringLiteral("earlier.") + option);
        QVERIFY(WriteFile(target, "earlier"));
        if (tmpfs) {
            // The rest of the disk filled, up to its last block.
            QFile fill(small.filePath(QStringLiteral("fill")));
            QVERIFY(fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (fill.write(block) == block.size()) {}
        }
        const QStringList before = small.entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QProcess cli;
        if (!tmpfs) {
            // 100 bytes: less than any of the files.
            cli.setChildProcessModifier([] {
                const rlimit limit{100, 100};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        }
        cli.start(QStringLiteral(HPDCALC_CLI),
                  {QStringLiteral("--") + option, target,
                   QStringLiteral(HPDCALC_SOURCE_DIR "/docs/example.hpdproj")});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 2);
        QCOMPARE(ReadFile(target), QByteArray("earlier"));
        QCOMPARE(small.entryList(QDir::Files | QDir::Hidden, QDir::Name), before);
        // The program's own line: one prefix, then the system's reason in Chinese.
        QStringList own;
        for (const QString& line :
             QString::fromUtf8(cli.readAllStandardError()).split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("hpdcalc-cli: ")))
                own.append(line);
        const QString prefix = QStringLiteral("hpdcalc-cli: 无法写入“%1”：").arg(target);
        QCOMPARE(own.size(), 1);
        QVERIFY2(own.front().startsWith(prefix), qPrintable(own.front()));
        // The project file and the CSV are written here; the workbook and the PDF by
        // writers of their own, whose reasons are their own.
        if (option == QLatin1String("save") || option == QLatin1String("csv"))
            QCOMPARE(own.front(),
                     prefix
                         + (tmpfs ? QStringLiteral("磁盘空间不足")
                                  : QStringLiteral("文件超过了系统允许的大小")));
#endif
    }

    // What is not a regular file is no project file, and an endless stream is no CSV:
    // each is refused, at once, with status 2.
    void an_input_that_is_no_file_is_refused_at_once_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");    // fifo, or what the symlink points to
        QTest::addColumn<QString>("message"); // %1 for the input's path
        QTest::newRow("a FIFO as a project")
            << "fifo.hpdproj"
            << "fifo"
            << "hpdcalc-cli: 无法打开“%1”：不是普通文件（是命名管道）";
        QTest::newRow("/dev/zero as a project")
            << "zero.hpdproj"
            << "/dev/zero"
            << "hpdcalc-cli: 无法打开“%1”：不是普通文件（是字符设备）";
        QTest::newRow("/dev/zero as a CSV") << "zero.csv"
                                            << "/dev/zero"
                                            << "%1:1: 记录超过 1 MB 仍未结束，不是可读的 CSV 文件";
        QTest::newRow("a folder as a CSV") << "folder.csv"
                                           << "folder"
                                           << "hpdcalc-cli: 无法打开“%1”：是一个文件夹";
    }
    void an_input_that_is_no_file_is_refused_at_once()
    {
#ifdef Q_OS_WIN
        QSKIP("no FIFO or /dev/zero on Windows");
#else
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString path = dir_.filePath(name);
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir(dir_.path()).mkpath(name));
        else
            QVERIFY(QFile::link(kind, path));
        const Run run = RunCli({path}, {}, {}, 30000);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.ErrLines(), QStringList{message.arg(path)});
        QCOMPARE(run.out, QByteArray());
#endif
    }

    // A named pipe given as the CSV is a pipe like any other: read once its writer
    // comes, as cat reads it.
    void a_named_pipe_is_read_as_a_csv()
    {
        const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
#ifdef Q_OS_WIN
        QSKIP("no FIFO on Windows");
#else
        if (sh.isEmpty())
            QSKIP("no sh here to write into the pipe");
        const QString input = dir_.filePath(QStringLiteral("piped.csv"));
        QVERIFY(WriteFile(input, kRuleCsv));
        const QString fifo = dir_.filePath(QStringLiteral("pipe.csv"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QProcess run;
        run.start(sh,
                  {QStringLiteral("-c"), QStringLiteral("cat \"$1\" > \"$2\" & exec \"$0\" \"$2\""),
                   QStringLiteral(HPDCALC_CLI), input, fifo});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
        QCOMPARE(run.readAllStandardOutput(), RunCli({input}).out);
#endif
    }

    // A signal that ends a run leaves no staging file: the handler removes it, then the
    // program dies of the signal as it would have.
    void a_signal_during_a_run_leaves_no_staging_file_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("signal");
#ifndef Q_OS_WIN
        QTest::newRow("SIGTERM, --csv") << "csv" << SIGTERM;
        QTest::newRow("SIGINT, --csv") << "csv" << SIGINT;
        QTest::newRow("SIGHUP, --csv") << "csv" << SIGHUP;
        QTest::newRow("SIGTERM, --xlsx") << "xlsx" << SIGTERM;
#endif
    }
    void a_signal_during_a_run_leaves_no_staging_file()
    {
#ifdef Q_OS_WIN
        QSKIP("POSIX signals");
#else
        QFETCH(QString, option);
        QFETCH(int, signal);
        const QDir folder(
            dir_.filePath(QStringLiteral("signal-") + QString::number(signal) + option));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        const QString out = folder.filePath(QStringLiteral("out.") + option);
        QProcess cli;
        cli.start(QStringLiteral(HPDCALC_CLI),
                  {QStringLiteral("--") + option, out, QStringLiteral("-")});
        QVERIFY(cli.waitForStarted(60000));
        // A large input, still coming: the run is under way, its staging file made and
        // written to, when the signal comes.
        QByteArray rows = kHeader;
        for (int i = 0; i < 20000; ++i)
            rows += "源" + QByteArray::number(i) + ",氨,1000,3,0.15,无,,慢性,10\n";
        cli.write(rows);
        QVERIFY(cli.waitForBytesWritten(60000));
        QTRY_VERIFY_WITH_TIMEOUT(
            !folder.entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty(), 30000);
        if (option == QLatin1String("csv"))
            QTRY_VERIFY_WITH_TIMEOUT(cli.bytesAvailable() > 0, 30000);
        QCOMPARE(::kill(static_cast<pid_t>(cli.processId()), signal), 0);
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitStatus(), QProcess::CrashExit);
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList());
#endif
    }

    // A reader that takes what it wants and goes (`| head -2`) ends the run at once,
    // quietly and with status 0, as it ends a GNU tool's: a script under
    // `set -o pipefail` goes on.
    void a_reader_that_has_gone_ends_the_run_with_status_0_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("lines"); // what head takes
        QTest::newRow("the rows") << QStringList() << 2;
        QTest::newRow("the summary") << QStringList{QStringLiteral("--summary")} << 1;
    }
    void a_reader_that_has_gone_ends_the_run_with_status_0()
    {
#ifdef Q_OS_WIN
        QSKIP("POSIX shell");
#endif
        QFETCH(QStringList, options);
        QFETCH(int, lines);
        const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
        if (bash.isEmpty())
            QSKIP("no bash here for set -o pipefail");
        // Far more output than a pipe holds, rows and summary alike: a source a row.
        QByteArray csv = kHeader;
        for (int i = 0; i < 5000; ++i)
            csv += "源" + QByteArray::number(i) + ",氨,1000,3,0.15,无,,慢性,10\n";
        const QString input = dir_.filePath(QStringLiteral("gone.csv"));
        QVERIFY(WriteFile(input, csv));
        const QList<QByteArray> whole = RunCli(options + QStringList{input}).OutLines();
        QVERIFY(whole.size() > lines);
        QProcess run;
        run.start(
            bash,
            QStringList{QStringLiteral("-c"),
                        QStringLiteral("set -o pipefail; \"$0\" \"$@\" | head -n %1").arg(lines),
                        QStringLiteral(HPDCALC_CLI)}
                + options + QStringList{input});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.readAllStandardError(), QByteArray());
        QCOMPARE(run.exitCode(), 0);
        QCOMPARE(run.readAllStandardOutput(), whole.mid(0, lines).join('\n') + '\n');
    }

    // A reader that stops (`| head -1`) stops the run: an endless input ends with it.
    void a_reader_that_stops_stops_the_reading()
    {
#ifdef Q_OS_WIN
        QSKIP("POSIX shell and descriptors");
#endif
        const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
        if (sh.isEmpty())
            QSKIP("no sh here for an endless input");
        QProcess run;
        run.start(sh,
                  {QStringLiteral("-c"),
                   QStringLiteral(
                       "{ echo '%1'; i=0; while :; do echo \"源$i,氨,1000,3,0.15,无,,慢性,10\"; "
                       "i=$((i+1)); done; } | { \"$0\"; echo $? > \"$1\"; } | head -n 1")
                       .arg(QString::fromLatin1(kHeader.trimmed())),
                   QStringLiteral(HPDCALC_CLI), dir_.filePath(QStringLiteral("endless-status"))});
        QVERIFY2(run.waitForFinished(60000), "the program read on after its output had closed");
        QCOMPARE(run.readAllStandardOutput(), kStreamHeader + '\n');
        QCOMPARE(run.readAllStandardError(), QByteArray());
        QCOMPARE(ReadFile(dir_.filePath(QStringLiteral("endless-status"))), QByteArray("0\n"));
    }

    void warnings_name_their_own_source()
    {
        // P's rows differ in area only, Q's in wind only.
        const QString path = dir_.filePath(QStringLiteral("warnings.csv"));
        QVERIFY(WriteFile(path,
                          kHeader
                              + "P,氨,1000,3,0.15,无,,慢性,10\n"
                                "P,苯,2000,3,0.15,无,,慢性,10\n"
                                "Q,氨,1000,3,0.15,无,,慢性,10\n"
                                "Q,苯,1000,2,0.15,无,,慢性,10\n"));
        const Run run = RunCli({QStringLiteral("--summary"), path});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.ErrLines(),
                 (QStringList{path + QStringLiteral(": 注意：污染源“P”各行的面积不同"),
                              path + QStringLiteral(": 注意：污染源“Q”各行的风速不同")}));
    }

    void help_and_version()
    {
        const Run version = RunCli({QStringLiteral("--version")});
        QCOMPARE(version.status, 0);
        QCOMPARE(version.out, QByteArray("hpdcalc-cli " HPDCALC_VERSION "\n"));
        const Run help = RunCli({QStringLiteral("--help")});
        QCOMPARE(help.status, 0);
        for (const char* option : {"--summary", "--no-raise", "--pdf", "--xlsx", "--csv", "--save",
                                   "--receptors", "--kml", "--geojson", "--dxf"})
            QVERIFY2(help.out.contains(option), option);
        // In Chinese throughout, under the program's name rather than the path it was
        // started by: every option's line explains it in Chinese, and none of Qt's
        // English is left.
        const QString text = QString::fromUtf8(help.out);
        QVERIFY2(text.startsWith(QStringLiteral("用法：hpdcalc-cli [选项] [FILE]\n")),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral(HPDCALC_CLI)));
        for (const char* english : {"Usage", "Options", "Arguments", "Displays", "help-all"})
            QVERIFY2(!text.contains(QLatin1String(english)), english);
        static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
        int options = 0;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (!line.startsWith(QStringLiteral("  -")))
                continue;
            ++options;
            QVERIFY2(line.contains(chinese), qPrintable(line));
        }
        QCOMPARE(options, 15); // --help, --version and the thirteen of the table
        // The cap on --jobs, four threads a core, is said.
        QVERIFY(
            QString::fromUtf8(help.out).contains(QString::number(4 * QThread::idealThreadCount())));
    }

private:
    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
