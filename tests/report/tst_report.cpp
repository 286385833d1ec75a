// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The calculation sheet made from records of the model alone, as the table and the
// command line make it: what its notes say, the texts of its rows, and its PDF read
// back by poppler's pdftotext, pdffonts and pdfinfo.
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include "model/calc_record.h"
#include "model/calculation.h"
#include "model/number_text.h"
#include "model/random_source.h"
#include "report/calc_sheet.h"
#include "report/pdf.h"
#include "tests/model/fake_window.h"

namespace {

using hpd::test::kClassI;
using hpd::test::kClassIIByStack;

// The entries as the window's activation reads them, leniently and unchecked.
struct Entries {
    QString area = QStringLiteral("1000");
    QString wind = QStringLiteral("3");
    QString limit = QStringLiteral("0.15");
    QString emission = QStringLiteral("10");
};

double Read(const QString& text)
{
    return hpd::ReadNumber(text.toStdString());
}

hpd::CalcState StateOf(const Entries& e)
{
    hpd::CalcState state;
    state.Radius = hpd::RadiusFromArea(Read(e.area));
    state.WindSpeed = static_cast<float>(Read(e.wind));
    state.StdLimit = static_cast<float>(Read(e.limit));
    return state;
}

// A distance calculation from the entries, recorded as the window records it.
hpd::CalcRecord Distance(const Entries& e, hpd::Selections selections,
                         hpd::Trigger trigger = hpd::Trigger::Activation)
{
    hpd::CalcState state = StateOf(e);
    hpd::test::FakeWindow window(selections);
    hpd::RandomSource random;
    hpd::StageTrace trace;
    const auto emission = static_cast<float>(Read(e.emission));
    const hpd::CalcResult result =
        hpd::DistanceFromEmission(state, window, random, emission, &trace);
    return hpd::RecordDistance(trigger, {Read(e.area), state}, selections, emission, result, trace);
}

// An emission calculation from distance L with the start-up parameters.
hpd::CalcRecord Emission(float L)
{
    hpd::CalcState state = StateOf({});
    hpd::test::FakeWindow window(kClassI);
    const hpd::CalcResult result = hpd::EmissionFromDistance(state, window, L);
    return hpd::RecordEmission({1000.0, state}, kClassI, L, result);
}

// A distance result of exactly L, as a scripted search would end: one stage.
hpd::CalcRecord DistanceResult(float L)
{
    hpd::CalcRecord record = Distance({}, kClassI, hpd::Trigger::Forward);
    record.distance = L;
    record.level = hpd::LevelStepOf(L);
    return record;
}

// The boxes as the window shows them after the calculation: the entries as typed and
// the result as written.
hpd::BoxTexts BoxesOf(const Entries& e, const hpd::CalcRecord& record)
{
    return {e.area, e.wind, e.limit, e.emission, QString::fromStdString(hpd::ShownText(record))};
}

QStringList Lines(const hpd::CalcSheet& sheet)
{
    return sheet.PlainText().split(QLatin1Char('\n'));
}

// The lines of the 注意 section, its heading left out.
QStringList NoticeLines(const QStringList& lines)
{
    const qsizetype first = lines.indexOf(QStringLiteral("注意"));
    if (first < 0)
        return {};
    const qsizetype end = lines.indexOf(QStringLiteral("一、输入参数"));
    return lines.mid(first + 1, end - first - 1);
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

int PageCount(const QString& path)
{
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("\\nPages: +(\\d+)\\n"))
                                              .match(Run(QStringLiteral("pdfinfo"), {path}));
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

QString PageText(const QString& path, int page)
{
    const QString number = QString::number(page);
    return Run(QStringLiteral("pdftotext"),
               {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"), number,
                QStringLiteral("-l"), number, path, QStringLiteral("-")});
}

bool PopplerMissing()
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

} // namespace

class ReportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The lenient reading takes the leading number of a box and drops the rest; the
    // sheet names each box it did so for, with its text and the value used.
    void a_box_read_only_in_part_is_named_with_the_value_used_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("note");
        QTest::newRow("a comma in the area") << "area"
                                             << "1,000"
                                             << R"(面积框 "1,000" 按 1 读取)";
        QTest::newRow("a second point in the wind speed") << "wind"
                                                          << "2.5.3"
                                                          << R"(风速框 "2.5.3" 按 2.5 读取)";
        QTest::newRow("a unit after the limit") << "limit"
                                                << "0.15mg"
                                                << R"(浓度限值框 "0.15mg" 按 0.15 读取)";
        QTest::newRow("no number in the emission") << "emission"
                                                   << "abc"
                                                   << R"(排放量框 "abc" 按 0 读取)";
        QTest::newRow("an exponent letter with nothing after it") << "emission"
                                                                  << "10e"
                                                                  << R"(排放量框 "10e" 按 10 读取)";
        // Blanks count for nothing and "10." is a whole number: no note.
        QTest::newRow("blanks inside the area") << "area"
                                                << "1 000" << QString();
        QTest::newRow("a trailing point") << "emission"
                                          << "10." << QString();
    }
    void a_box_read_only_in_part_is_named_with_the_value_used()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, note);
        Entries entries;
        (box == QLatin1String("area")        ? entries.area
             : box == QLatin1String("wind")  ? entries.wind
             : box == QLatin1String("limit") ? entries.limit
                                             : entries.emission) = text;
        const hpd::CalcRecord record = Distance(entries, kClassI);
        const hpd::CalcSheet sheet(record, BoxesOf(entries, record));
        const QStringList notices = NoticeLines(Lines(sheet));
        QCOMPARE(sheet.HasNotice(), !note.isEmpty());
        if (note.isEmpty())
            return;
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices[0].contains(note), qPrintable(notices[0]));
    }

    // A box that shows another value than the calculation used gets the stale-box note,
    // not a note on how its text reads: that text was never read.
    void a_box_changed_since_is_flagged_as_not_yet_taken()
    {
        const Entries entries;
        const hpd::CalcRecord record = Distance(entries, kClassI);
        hpd::BoxTexts boxes = BoxesOf(entries, record);
        boxes.area = QStringLiteral("1,000");
        const QStringList notices = NoticeLines(Lines(hpd::CalcSheet(record, boxes)));
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices[0].startsWith(
                     QStringLiteral("面积框\t1,000\t\t框中的值与本次计算所用的 1000 m² 不同")),
                 qPrintable(notices[0]));
    }

    // An area of 1e40 passes its check (it is greater than 0, and its radius
    // sqrt(1e40 / 3.1415927) = 5.64e19 fits a single), though as a single it would be
    // infinite. The sheet gives it as read.
    void an_area_past_the_single_range_is_shown_as_read()
    {
        Entries entries;
        entries.area = QStringLiteral("1e40");
        const hpd::CalcRecord record = Distance(entries, kClassI);
        QCOMPARE(record.area, 1e40);
        const hpd::CalcSheet sheet(record, BoxesOf(entries, record));
        const QStringList lines = Lines(sheet);
        QVERIFY(lines.contains(QStringLiteral("无组织排放源面积 S\t1e+40\tm²")));
        QVERIFY2(!sheet.PlainText().contains(QStringLiteral("inf")), qPrintable(sheet.PlainText()));
        QVERIFY(NoticeLines(lines).isEmpty());
    }

    // The band a solved L promises its root in is 1 m or 0.1 % of L, whichever is
    // wider; where it reaches across 1000 m or 2000 m, the coefficients on the two sides
    // differ (B is 0.021, 0.036 and 0.036 with A 700, 700 and 380 for class I at u = 3).
    void a_distance_within_the_tolerance_of_a_range_boundary_is_noted_data()
    {
        QTest::addColumn<bool>("backward");
        QTest::addColumn<float>("L");
        QTest::addColumn<QString>("boundary");
        // [999.4, 1001.4]
        QTest::newRow("1000.4 by →") << false << 1000.4f << "1000";
        // [998.2, 1000.2]
        QTest::newRow("999.2 by →") << false << 999.2f << "1000";
        // 1001.2 - 1 = 1000.2 and 1001.2 / 1.001 = 1000.2: the band stays above 1000
        QTest::newRow("1001.2 by →") << false << 1001.2f << QString();
        // 2001.9 / 1.001 = 1999.9: 0.1 % reaches further than 1 m here
        QTest::newRow("2001.9 by →") << false << 2001.9f << "2000";
        // 2002.1 / 1.001 = 2000.1
        QTest::newRow("2002.1 by →") << false << 2002.1f << QString();
        QTest::newRow("1500 by →") << false << 1500.0f << QString();
        // ← at exactly the boundary: its emission gives back, by →, a root in that band.
        QTest::newRow("1000 by ←") << true << 1000.0f << "1000";
    }
    void a_distance_within_the_tolerance_of_a_range_boundary_is_noted()
    {
        QFETCH(bool, backward);
        QFETCH(float, L);
        QFETCH(QString, boundary);
        const hpd::CalcRecord record = backward ? Emission(L) : DistanceResult(L);
        const hpd::CalcSheet sheet(record, QStringLiteral("项目汇总表第 1 行"));
        const QStringList notices = NoticeLines(Lines(sheet));
        if (boundary.isEmpty()) {
            QVERIFY2(notices.isEmpty(), qPrintable(notices.join(QLatin1Char('\n'))));
            return;
        }
        QCOMPARE(notices.size(), 1);
        QVERIFY2(
            notices[0].startsWith(QStringLiteral("系数分段边界\t%1 m\t\tL = %2 m 与分段边界 %1 m")
                                      .arg(boundary, QString::number(L, 'f', 2))),
            qPrintable(notices[0]));
    }

    // The rows whose comparisons a slip of < for ≤ would move.
    void the_sheet_names_the_range_the_class_and_the_level_exactly_data()
    {
        QTest::addColumn<QString>("wind");
        QTest::addColumn<float>("backwardFrom");
        QTest::addColumn<float>("result");
        QTest::addColumn<QString>("line");
        QTest::newRow("u = 3 is the middle wind class")
            << "3" << 0.0f << 0.0f << "风速分级\t2 ≤ u < 4\tm/s\tu = 3 m/s";
        QTest::newRow("u = 2 is the middle wind class")
            << "2" << 0.0f << 0.0f << "风速分级\t2 ≤ u < 4\tm/s\tu = 2 m/s";
        QTest::newRow("u = 4 is the high wind class")
            << "4" << 0.0f << 0.0f << "风速分级\tu ≥ 4\tm/s\tu = 4 m/s";
        QTest::newRow("← at exactly 1000 takes the range up to 1000")
            << "3" << 1000.0f << 0.0f << "距离分段\tL ≤ 1000 m 段";
        QTest::newRow("← at 1000.0001 takes the range above 1000")
            << "3" << 1000.0001f << 0.0f << "距离分段\t1000 m < L ≤ 2000 m 段";
        // Levels are 100 m apart up to 1000: the next one at or above 999.5 is 1000.
        QTest::newRow("999.5 is adopted at 1000")
            << "3" << 0.0f << 999.5f << "卫生防护距离采用值\t1000\tm";
        // Above 1000 they are 200 m apart: 1000.5 goes to 1200.
        QTest::newRow("1000.5 is adopted at 1200")
            << "3" << 0.0f << 1000.5f << "卫生防护距离采用值\t1200\tm";
    }
    void the_sheet_names_the_range_the_class_and_the_level_exactly()
    {
        QFETCH(QString, wind);
        QFETCH(float, backwardFrom);
        QFETCH(float, result);
        QFETCH(QString, line);
        Entries entries;
        entries.wind = wind;
        hpd::CalcRecord record = backwardFrom > 0.0f ? Emission(backwardFrom)
            : result > 0.0f                          ? DistanceResult(result)
                                                     : Distance(entries, kClassI);
        const QStringList lines = Lines(hpd::CalcSheet(record, QStringLiteral("测试")));
        bool found = false;
        for (const QString& l : lines)
            found = found || l.startsWith(line);
        QVERIFY2(found, qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // A sheet made without a window names where it came from, compares no box, and
    // shows no box: a table row has no distance box whose rounding it could report.
    void a_sheet_without_a_window_names_its_origin()
    {
        Entries entries;
        entries.area = QStringLiteral("1,000"); // read as 1, but no box to name
        const hpd::CalcSheet sheet(Distance(entries, kClassI), QStringLiteral("项目汇总表第 3 行"));
        const QStringList lines = Lines(sheet);
        QVERIFY(lines.contains(
            QStringLiteral("计算内容\t由排放量计算卫生防护距离(项目汇总表第 3 行)")));
        QVERIFY(!sheet.HasNotice());
        for (const hpd::CalcSheet& without :
             {sheet, hpd::CalcSheet(Emission(500.0f), QStringLiteral("项目汇总表第 4 行"))}) {
            for (const hpd::CalcSheet::Row& row : without.Rows())
                QVERIFY2(!row.item.contains(QStringLiteral("框")), qPrintable(row.item));
        }
    }

    void the_default_file_name_carries_the_date_and_the_24_hour_time_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("name");
        QTest::newRow("07:30") << QDateTime(QDate(2026, 12, 22), QTime(7, 30))
                               << "卫生防护距离计算书-20261222-0730.pdf";
        // Minutes and months differ here, and the hour is past noon.
        QTest::newRow("19:05 in March") << QDateTime(QDate(2026, 3, 9), QTime(19, 5, 59))
                                        << "卫生防护距离计算书-20260309-1905.pdf";
    }
    void the_default_file_name_carries_the_date_and_the_24_hour_time()
    {
        QFETCH(QDateTime, at);
        QFETCH(QString, name);
        QCOMPARE(hpd::DefaultPdfName(at), name);
    }

    // One calculation, one A4 page, in a face whose text copies back as the ideographs.
    void each_sheet_fits_one_a4_page_in_a_song_face_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("start-up case, two stages") << 0;
        // Emission 30.5, class II: stages end near 1979.81, 2019.32 and 1991.93.
        QTest::newRow("three stages") << 1;
        QTest::newRow("emission from a distance") << 2;
        QTest::newRow("every box flagged and a range boundary") << 3;
    }
    void each_sheet_fits_one_a4_page_in_a_song_face()
    {
        QFETCH(int, kind);
        if (PopplerMissing())
            QSKIP("poppler's tools are Linux programs, which the Windows build cannot start");
        Entries entries;
        hpd::CalcRecord record;
        hpd::BoxTexts boxes;
        if (kind == 1) {
            entries.emission = QStringLiteral("30.5");
            record = Distance(entries, kClassIIByStack);
            QCOMPARE(record.trace.count, std::size_t{3});
            boxes = BoxesOf(entries, record);
        } else if (kind == 2) {
            record = Emission(1331.0f);
            boxes = {entries.area, entries.wind, entries.limit,
                     QString::fromStdString(hpd::ShownText(record)), QStringLiteral("1331")};
        } else if (kind == 3) {
            entries.area = QStringLiteral("1,000");
            record = DistanceResult(1000.4f);
            boxes = {entries.area, QStringLiteral("3.5"), QStringLiteral("0.2"),
                     QStringLiteral("12"), QStringLiteral("999")};
        } else {
            record = Distance(entries, kClassI);
            boxes = BoxesOf(entries, record);
        }
        const hpd::CalcSheet sheet(record, boxes);
        QCOMPARE(sheet.HasNotice(), kind == 3);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("计算书.pdf"));
        const hpd::WriteError error = hpd::WriteSheetPdf(sheet, path);
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        QCOMPARE(PageCount(path), 1);
        QVERIFY(Run(QStringLiteral("pdfinfo"), {path}).contains(QStringLiteral("(A4)")));

        // "卫生" as U+536B U+751F: a face sharing its glyphs with the Kangxi radicals
        // gives back U+2F63 for the second.
        const QString text = PageText(path, 1);
        QVERIFY2(text.contains(QStringLiteral("卫生防护距离计算书")), qPrintable(text));
        QVERIFY(!text.contains(QChar(0x2F63)));
        for (const QString& expected :
             {QStringLiteral("第 1 页 共 1 页"), QStringLiteral("计算:"), QStringLiteral("校核:"),
              QStringLiteral("审核:"), QStringLiteral("日期:")})
            QVERIFY2(text.contains(expected),
                     qPrintable(expected + QStringLiteral(" not in:\n") + text));
        // The formula on one line, its exponents set as superscripts, not as "^".
        QVERIFY2(text.contains(QStringLiteral("Qc/Cm = (1/A)·(B·LC + 0.25·r2)0.5·LD")),
                 qPrintable(text));

        const QString fonts = Run(QStringLiteral("pdffonts"), {path});
        const QStringList faces = fonts.split(QLatin1Char('\n')).mid(2);
        QStringList embedded;
        for (const QString& line : faces) {
            const QStringList columns = line.simplified().split(QLatin1Char(' '));
            if (columns.size() >= 7 && columns[columns.size() - 5] == QLatin1String("yes"))
                embedded << columns[0];
        }
        // AR PL UMing CN embeds as UMingCN, AR PL SungtiL GB as BousungEG-Light-GB.
        QVERIFY2(embedded.size() == 1
                     && QRegularExpression(QStringLiteral("UMing|Bousung|SimSun"))
                            .match(embedded[0])
                            .hasMatch(),
                 qPrintable(fonts));
    }

    // A table longer than a page: its header row heads every page, and every page
    // says which it is of how many.
    void a_long_table_repeats_its_header_on_every_page()
    {
        if (PopplerMissing())
            QSKIP("poppler's tools are Linux programs, which the Windows build cannot start");
        QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" width=\"100%\">"
                                      "<thead><tr><th>污染源表头</th><th>数值</th></tr></thead>");
        for (int row = 1; row <= 150; ++row)
            html += QStringLiteral("<tr><td>第 %1 行</td><td>%1</td></tr>").arg(row);
        html += QStringLiteral("</table>");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("long.pdf"));
        const hpd::WriteError error = hpd::WriteHtmlPdf(QStringLiteral("长表"), html, path);
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        const int pages = PageCount(path);
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        for (int page = 1; page <= pages; ++page) {
            const QString text = PageText(path, page);
            QVERIFY2(text.count(QStringLiteral("污染源表头")) == 1, qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("第 %1 页 共 %2 页").arg(page).arg(pages)),
                     qPrintable(text));
        }
        QVERIFY(PageText(path, pages).contains(QStringLiteral("第 150 行")));
    }
};

QTEST_MAIN(ReportTest)
#include "tst_report.moc"
