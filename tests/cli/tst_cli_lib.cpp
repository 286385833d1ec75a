// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The command-line library called directly, without starting a process: its arguments
// and refusals, a run's exit status for good, bad and unsolved rows and for a repeated
// pair, and its options against --help and the manual page. Standard output and error
// are caught in files for the length of each call. And the row pipeline under them, fed
// and drained by the test: its order, its bound on what is under way, its threads.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "cli/arguments.h"
#include "cli/row_pipeline.h"
#include "project/utf8.h"
#include "project/project_file.h"
#include "project/file_io.h"

using hpd::cli::Arguments;
// The exit statuses as the test table's int column holds them.
constexpr int kAllGood = hpd::cli::kAllGood;
constexpr int kBadRows = hpd::cli::kBadRows;
constexpr int kFailure = hpd::cli::kFailure;

namespace {

QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// The C library's descriptor calls, by their names on each system.
#ifdef _WIN32
int Dup(int fd)
{
    return _dup(fd);
}
int Dup2(int from, int to)
{
    return _dup2(from, to);
}
int Close(int fd)
{
    return _close(fd);
}
int FileNumber(std::FILE* file)
{
    return _fileno(file);
}
#else
int Dup(int fd)
{
    return dup(fd);
}
int Dup2(int from, int to)
{
    return dup2(from, to);
}
int Close(int fd)
{
    return close(fd);
}
int FileNumber(std::FILE* file)
{
    return fileno(file);
}
#endif

struct Caught {
    int status = -1;
    QByteArray out;
    QString err;
};

// Runs call with standard output and standard error going to files of dir, then reads
// them back.
Caught Catch(const QString& dir, const std::function<int()>& call)
{
    const QByteArray outPath = QFile::encodeName(dir + QStringLiteral("/caught-out"));
    const QByteArray errPath = QFile::encodeName(dir + QStringLiteral("/caught-err"));
    std::FILE* out = std::fopen(outPath.constData(), "wb");
    std::FILE* err = std::fopen(errPath.constData(), "wb");
    if (out == nullptr || err == nullptr)
        qFatal("cannot make the files that catch the output");
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = Dup(1);
    const int savedErr = Dup(2);
    if (savedOut < 0 || savedErr < 0 || Dup2(FileNumber(out), 1) < 0
        || Dup2(FileNumber(err), 2) < 0)
        qFatal("cannot catch the output");
    Caught caught;
    caught.status = call();
    std::fflush(stdout);
    std::fflush(stderr);
    Dup2(savedOut, 1);
    Dup2(savedErr, 2);
    Close(savedOut);
    Close(savedErr);
    std::fclose(out);
    std::fclose(err);
    QFile outFile(QFile::decodeName(outPath));
    QFile errFile(QFile::decodeName(errPath));
    if (!outFile.open(QIODevice::ReadOnly) || !errFile.open(QIODevice::ReadOnly))
        qFatal("cannot read the caught output");
    caught.out = outFile.readAll();
    caught.err = QString::fromUtf8(errFile.readAll());
    return caught;
}

int LineCount(const QByteArray& text)
{
    return static_cast<int>(text.count('\n'));
}

const char* const kHeader = "source,gas,area,wind,limit,stack,share,index,emission\n";
// A good row: a positive emission over a positive limit, solved in the search's range.
QByteArray GoodRow(const char* source, const char* gas)
{
    return QByteArray(source) + ',' + gas + ",1000,3,0.15,有,大于,,10\n";
}

// Rows numbered from 1, one to a batch, so that batches read and rows delivered count
// alike; limit 0 for no end. Notes the threads it is asked on and, each time, how many
// batches it had handed out that were not delivered yet.
class CountingSource final : public hpd::cli::RowSource {
public:
    explicit CountingSource(qint64 limit, const std::atomic<qint64>& delivered)
        : limit_(limit), delivered_(delivered)
    {}

    bool Next(hpd::cli::RowBatch& batch) override
    {
        threads.insert(std::this_thread::get_id());
        mostUnderWay = std::max(mostUnderWay, read_ - delivered_.load());
        if (limit_ != 0 && read_ == limit_)
            return false;
        hpd::cli::PipelineItem item;
        item.line = ++read_;
        batch.items.push_back(std::move(item));
        return true;
    }

    std::set<std::thread::id> threads; // never asked twice at once
    qint64 mostUnderWay = 0;

private:
    qint64 limit_;
    const std::atomic<qint64>& delivered_;
    qint64 read_ = 0;
};

// Keeps the lines delivered. Its work on a row takes a time that varies from row to row,
// so that rows finish out of order, and its delivery is slower still, so that the reading
// would run ahead without a bound. throwAt, when not 0, is the line whose work throws.
class SlowSink final : public hpd::cli::RowSink {
public:
    explicit SlowSink(qint64 throwAt = 0) : throwAt_(throwAt) {}

    void Prepare(hpd::cli::PipelineItem& item) const override
    {
        Note();
        if (item.line == throwAt_)
            throw std::runtime_error("a row's work failed");
        std::this_thread::sleep_for(std::chrono::microseconds(item.line * 37 % 200));
    }
    void Deliver(hpd::cli::PipelineItem&& item) override
    {
        Note();
        lines.push_back(item.line);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        delivered.store(item.line);
    }
    [[nodiscard]] bool Stopped() const override { return false; }

    std::vector<qint64> lines;
    std::atomic<qint64> delivered{0};
    // The threads Prepare and Deliver ran on.
    [[nodiscard]] std::set<std::thread::id> Threads() const
    {
        const std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    void Note() const
    {
        const std::lock_guard lock(mutex_);
        threads_.insert(std::this_thread::get_id());
    }

    qint64 throwAt_;
    mutable std::mutex mutex_;
    mutable std::set<std::thread::id> threads_;
};

} // namespace

class TestCliLibrary : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    [[nodiscard]] QString Path(const char* name) const { return dir_.filePath(Utf8(name)); }

    [[nodiscard]] QString WriteFile(const char* name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the test input");
        return file.fileName();
    }

    [[nodiscard]] std::pair<Arguments, Caught> Parse(const QStringList& arguments) const
    {
        Arguments parsed;
        Caught caught = Catch(dir_.path(), [&] {
            parsed =
                hpd::cli::ParseArguments(QStringList{QStringLiteral("hpdcalc-cli")} + arguments);
            return parsed.status;
        });
        return {parsed, caught};
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void arguments_give_the_options()
    {
        const auto [parsed, caught] =
            Parse({"--summary", "--no-raise", "--sheets", "--pdf", "o.pdf", "--xlsx", "o.xlsx",
                   "--csv", "o.csv", "--save=o.hpdproj", "--jobs", "3", "in.csv"});
        QVERIFY2(parsed.options.has_value(), qPrintable(caught.err));
        const hpd::cli::Options& o = *parsed.options;
        QCOMPARE(o.input, QStringLiteral("in.csv"));
        QVERIFY(o.summary && o.noRaise && o.sheets);
        QCOMPARE(o.pdf, QStringLiteral("o.pdf"));
        QCOMPARE(o.xlsx, QStringLiteral("o.xlsx"));
        QCOMPARE(o.csv, QStringLiteral("o.csv"));
        QCOMPARE(o.save, QStringLiteral("o.hpdproj"));
        QCOMPARE(o.jobs, 3);
        QVERIFY(caught.out.isEmpty() && caught.err.isEmpty());

        const auto [plain, none] = Parse({"-"});
        QVERIFY(plain.options.has_value());
        QCOMPARE(plain.options->input, QStringLiteral("-"));
        QVERIFY(!plain.options->summary && !plain.options->noRaise && !plain.options->sheets);
        QVERIFY(plain.options->pdf.isEmpty() && plain.options->csv.isEmpty());
        QCOMPARE(plain.options->jobs, 0);

        // At most four threads per core: a larger count is taken as that many.
        const auto [many, unused] = Parse({"--jobs", "100000", "in.csv"});
        QVERIFY(many.options.has_value());
        QCOMPARE(many.options->jobs, 4 * std::max(1, QThread::idealThreadCount()));
    }

    void help_and_version_end_the_command_with_status_0()
    {
        const auto [help, helpOut] = Parse({"--help"});
        QVERIFY(!help.options.has_value());
        QCOMPARE(help.status, kAllGood);
        QVERIFY(helpOut.out.contains("--summary"));
        const auto [version, versionOut] = Parse({"--version"});
        QVERIFY(!version.options.has_value());
        QCOMPARE(version.status, kAllGood);
        QVERIFY(versionOut.out.startsWith("hpdcalc-cli "));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message"); // the refusal's line, after the name
        const QString in = WriteFile("in.csv", kHeader);
        QDir(dir_.path()).mkdir(QStringLiteral("sub"));
        QTest::newRow("two files") << QStringList{"a.csv", "b.csv"} << Utf8("只能给出一个输入文件");
        QTest::newRow("unknown option")
            << QStringList{"--bogus", "a.csv"} << Utf8("未知的选项“--bogus”");
        QTest::newRow("unknown option that would drive the terminal")
            << QStringList{"--\x1b[2J", "a.csv"} << Utf8("未知的选项“--\\x1b[2J”");
        QTest::newRow("unknown short option")
            << QStringList{"-hx", "a.csv"} << Utf8("未知的选项“-x”");
        QTest::newRow("Qt's own help")
            << QStringList{"--help-all"} << Utf8("未知的选项“--help-all”");
        QTest::newRow("value missing")
            << QStringList{"a.csv", "--pdf"} << Utf8("--pdf 须给出文件名");
        QTest::newRow("jobs missing")
            << QStringList{"a.csv", "--jobs"} << Utf8("--jobs 须给出线程数");
        QTest::newRow("a value to a switch")
            << QStringList{"--summary=yes", "a.csv"} << Utf8("--summary 不带参数");
        QTest::newRow("--sheets without --pdf")
            << QStringList{"--sheets", "--xlsx", "o.xlsx", "a.csv"}
            << Utf8("--sheets 须与 --pdf 一起使用");
        QTest::newRow("empty file name")
            << QStringList{"a.csv", "--csv="} << Utf8("--csv 须给出文件名");
        QTest::newRow("jobs 0") << QStringList{"--jobs", "0", "a.csv"}
                                << Utf8("--jobs 须为正整数：0");
        QTest::newRow("jobs negative")
            << QStringList{"--jobs=-2", "a.csv"} << Utf8("--jobs 须为正整数：-2");
        QTest::newRow("jobs not a number")
            << QStringList{"--jobs", "4x", "a.csv"} << Utf8("--jobs 须为正整数：4x");
        const QString spelt = dir_.path() + QStringLiteral("/sub/../in.csv");
        QTest::newRow("output is the input")
            << QStringList{in, "--csv", spelt}
            << Utf8("--csv %1: 与输入文件 %2 是同一个文件").arg(spelt, in);
        const QString out = Path("out.x");
        QTest::newRow("two outputs in one file")
            << QStringList{in, "--xlsx", out, "--save", out}
            << Utf8("--save %1: 与 --xlsx %1 是同一个文件").arg(out);
        // The receptor table is a project file's: a CSV has no site, and on standard
        // output it would run into the summary.
        QTest::newRow("--receptors from a CSV")
            << QStringList{in, "--receptors", "-"}
            << Utf8("--receptors 须与 .hpdproj 项目文件一起使用");
        QTest::newRow("--receptors from standard input")
            << QStringList{"--receptors", "r.csv", "-"}
            << Utf8("--receptors 须与 .hpdproj 项目文件一起使用");
        QTest::newRow("--receptors - with --summary")
            << QStringList{"p.hpdproj", "--summary", "--receptors", "-"}
            << Utf8("--summary 与 --receptors - 都写到标准输出，不能同时使用");
        const QString project = WriteFile("same.hpdproj", "{}");
        QTest::newRow("--receptors into the input")
            << QStringList{project, "--receptors", project}
            << Utf8("--receptors %1: 与输入文件 %1 是同一个文件").arg(project);
        QTest::newRow("--receptors into another output")
            << QStringList{project, "--csv", out, "--receptors", out}
            << Utf8("--receptors %1: 与 --csv %1 是同一个文件").arg(out);
        QTest::newRow("--receptors without a name")
            << QStringList{project, "--receptors="} << Utf8("--receptors 须给出文件名");
    }

    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const auto [parsed, caught] = Parse(arguments);
        QVERIFY(!parsed.options.has_value());
        QCOMPARE(parsed.status, kFailure);
        QVERIFY(caught.out.isEmpty());
        // One line saying what is wrong, then where to look, as GNU tools do; not the
        // whole help.
        QCOMPARE(caught.err,
                 QStringLiteral("hpdcalc-cli: ") + message + Utf8("\n用 --help 查看用法\n"));
    }

    // A file that cannot be read or written is named, with the system's reason in
    // Chinese; what is wrong inside a project file names the file as a bad cell does.
    void files_that_cannot_be_used_data()
    {
        QTest::addColumn<QStringList>("arguments"); // %1 for the test's folder
        QTest::addColumn<QString>("message");       // %1 for the test's folder
        QDir(dir_.path()).mkpath(QStringLiteral("folder.csv"));
        QDir(dir_.path()).mkpath(QStringLiteral("folder.hpdproj"));
        (void)WriteFile("damaged.hpdproj", "{\"format\": \"hpdcalc-project\" \"version\": 1}");
        (void)WriteFile("fine.csv", kHeader);
        QTest::newRow("no such CSV")
            << QStringList{"%1/none.csv"}
            << Utf8("hpdcalc-cli: 无法打开“%1/none.csv”：文件或文件夹不存在");
        QTest::newRow("no such project")
            << QStringList{"%1/none.hpdproj"}
            << Utf8("hpdcalc-cli: 无法打开“%1/none.hpdproj”：文件或文件夹不存在");
        QTest::newRow("a folder as a CSV")
            << QStringList{"%1/folder.csv"}
            << Utf8("hpdcalc-cli: 无法打开“%1/folder.csv”：是一个文件夹");
        QTest::newRow("a folder as a project")
            << QStringList{"%1/folder.hpdproj"}
            << Utf8("hpdcalc-cli: 无法打开“%1/folder.hpdproj”：是一个文件夹");
        // Qt's reader stops just past the second key's opening quote, which 29 ASCII
        // characters come before: 30 read, column 31.
        QTest::newRow("a damaged project")
            << QStringList{"%1/damaged.hpdproj"}
            << Utf8("%1/damaged.hpdproj: 不是有效的 JSON（第 1 行第 31 列：对象未正确结束）");
        QTest::newRow("an output in no folder")
            << QStringList{"--csv", "%1/none/out.csv", "%1/fine.csv"}
            << Utf8("hpdcalc-cli: 无法写入“%1/none/out.csv”：文件或文件夹不存在");
#ifndef _WIN32
        // Root reads every file: the case needs an ordinary user.
        if (::geteuid() != 0) {
            const QString locked = WriteFile("locked.csv", kHeader);
            QFile::setPermissions(locked, QFileDevice::WriteOwner);
            QTest::newRow("no permission")
                << QStringList{"%1/locked.csv"}
                << Utf8("hpdcalc-cli: 无法打开“%1/locked.csv”：没有权限");
        }
#endif
    }

    void files_that_cannot_be_used()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        for (QString& argument : arguments)
            argument = argument.arg(dir_.path());
        const Caught caught = Catch(dir_.path(), [&] {
            return hpd::cli::RunCommand(QStringList{QStringLiteral("hpdcalc-cli")} + arguments);
        });
        QCOMPARE(caught.status, kFailure);
        QCOMPARE(caught.err, message.arg(dir_.path()) + QLatin1Char('\n'));
        QCOMPARE(caught.out, QByteArray());
    }

    // A run's status and what it wrote, with one worker and with several: the delivery
    // in input order makes them the same.
    void run_status_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("outLines");    // with the header
        QTest::addColumn<QString>("message"); // a part of the standard error, or empty for none
        QTest::newRow("good") << kHeader + GoodRow("a", "g") + GoodRow("b", "g") << kAllGood << 3
                              << QString();
        QTest::newRow("bad cell") << kHeader + GoodRow("a", "g") + "b,g,abc,3,0.15,有,大于,,10\n"
                                  << kBadRows << 2 << Utf8(":3: 面积(area): \"abc\" ");
        // 10000 / 1e-40 = 1e44 lies beyond the single range: the calculation overflows.
        // The row's cells are good, so its line goes out.
        QTest::newRow("faulted") << kHeader + QByteArray("a,g,1000,3,1e-40,有,大于,,10000\n")
                                 << kBadRows << 2 << Utf8(":2: 计算出错：");
        // L0 = 10000 / 0.0001 = 1e8: the root, about 7.42 million m, is beyond the
        // search's reach.
        QTest::newRow("unsolved") << kHeader + QByteArray("a,g,1000,3,0.0001,有,大于,,10000\n")
                                  << kBadRows << 2 << Utf8(":2: ");
        QTest::newRow("malformed header")
            << QByteArray("source,gas\na,g\n") << kFailure << 0 << Utf8(":1: ");
        // The empty line 3 is skipped but counted: the messages name the file's lines.
        QTest::newRow("repeated pair")
            << kHeader + GoodRow("a", "g") + "\n" + GoodRow("b", "g") + GoodRow("a", "g")
            << kBadRows << 3
            << Utf8(":5: 污染物(gas): \"g\" 与第 2 行重复（污染源、污染物均相同）");
        QTest::newRow("names are trimmed")
            << kHeader + GoodRow("a", "g") + GoodRow(" a ", "g ") << kBadRows << 2
            << Utf8(":3: 污染物(gas): \"g\" 与第 2 行重复（污染源、污染物均相同）");
        QTest::newRow("one pair's names run into another's") << kHeader + GoodRow("a", "bc")
                + GoodRow("ab", "c") + GoodRow("1", ":ab")
                + GoodRow("1:a", "b") << kAllGood << 5 << QString();
        QTest::newRow("same gas in another source, same source with another gas")
            << kHeader + GoodRow("a", "g") + GoodRow("b", "g") + GoodRow("a", "h") << kAllGood << 4
            << QString();
    }

    void run_status()
    {
        QFETCH(QByteArray, csv);
        QFETCH(int, status);
        QFETCH(int, outLines);
        QFETCH(QString, message);
        const QString input = WriteFile("run.csv", csv);
        for (const char* jobs : {"1", "3"}) {
            const Caught caught = Catch(dir_.path(), [&] {
                return hpd::cli::RunCommand({"hpdcalc-cli", "--jobs", jobs, input});
            });
            QCOMPARE(caught.status, status);
            QCOMPARE(LineCount(caught.out), outLines);
            if (message.isEmpty()) {
                QVERIFY2(caught.err.isEmpty(), qPrintable(caught.err));
            } else {
                QVERIFY2(caught.err.startsWith(input + message), qPrintable(caught.err));
                QCOMPARE(caught.err.count(QLatin1Char('\n')), 1);
            }
        }
    }

    // A repeat in a project file names the earlier row by the project's own row numbers.
    void project_rows_are_numbered_from_1()
    {
        const QString csv = WriteFile("rows.csv", kHeader + GoodRow("a", "g") + GoodRow("a", "g"));
        const QString project = Path("rows.hpdproj");
        const Caught saved = Catch(dir_.path(), [&] {
            return hpd::cli::RunCommand({"hpdcalc-cli", csv, "--save", project});
        });
        QCOMPARE(saved.status, kBadRows);
        const Caught read = Catch(dir_.path(), [&] {
            return hpd::cli::RunCommand({"hpdcalc-cli", project});
        });
        QCOMPARE(read.status, kBadRows);
        QCOMPARE(read.err,
                 project
                     + Utf8(":row 2: 污染物(gas): \"g\" 与第 1 行重复（污染源、污染物均相同）\n"));
    }

    // A project's site gives an empty area cell its footprint's area, in the command line
    // as in the table: a 30 m by 40 m footprint is 1200 m², and the row computes as one
    // typed with 1200. --save keeps the site, so the saved file computes the same again.
    void a_footprint_gives_an_empty_area_its_area()
    {
        hpd::ProjectDocument document;
        hpd::Row row;
        const std::pair<hpd::Column, const char*> cells[] = {
            {hpd::Column::Source, "a"},   {hpd::Column::Gas, "g"},      {hpd::Column::Area, ""},
            {hpd::Column::Wind, "3"},     {hpd::Column::Limit, "0.15"}, {hpd::Column::Stack, "有"},
            {hpd::Column::Share, "大于"}, {hpd::Column::Emission, "10"}};
        for (const auto& [column, text] : cells)
            row[column] = Utf8(text);
        document.rows = {row};
        document.site.footprints = {{QStringLiteral("a"), {{0, 0}, {30, 0}, {30, 40}, {0, 40}}}};
        const QString project = Path("site.hpdproj");
        QVERIFY(!hpd::WriteWholeFile(project, hpd::ProjectJson(document)));
        const QString typed =
            WriteFile("typed.csv", kHeader + QByteArray("a,g,1200,3,0.15,有,大于,,10\n"));
        const QString saved = Path("saved.hpdproj");
        // The fields after the line number: the inputs as read and every figure.
        const auto figures = [](const QByteArray& out) {
            const QList<QByteArray> lines = out.split('\n');
            return lines.value(1).mid(lines.value(1).indexOf(','));
        };
        const Caught fromTyped = Catch(dir_.path(), [&] {
            return hpd::cli::RunCommand({"hpdcalc-cli", typed});
        });
        QCOMPARE(fromTyped.status, kAllGood);
        for (const QStringList& arguments : {QStringList{"hpdcalc-cli", project, "--save", saved},
                                             QStringList{"hpdcalc-cli", saved}}) {
            const Caught caught =
                Catch(dir_.path(), [&] { return hpd::cli::RunCommand(arguments); });
            QCOMPARE(caught.status, kAllGood);
            QVERIFY2(caught.err.isEmpty(), qPrintable(caught.err));
            QCOMPARE(figures(caught.out), figures(fromTyped.out));
        }
    }

    // The receptor table from a project file's site. 宿舍 stands inside the 30 m by 40 m
    // outline (0 m: inside whatever the distance adopted); 远村 is 5000 m east of its
    // east edge (x = 30), far past any distance the table gives, and 4990 m from the
    // 厂界's (x = 40), due east of the plant's centre (15, 20), where 宿舍 is (no
    // bearing). A receptor inside is a finding, and the run's status stays 0.
    void receptors_come_from_the_project_files_site()
    {
        hpd::ProjectDocument document;
        hpd::Row row;
        const std::pair<hpd::Column, const char*> cells[] = {
            {hpd::Column::Source, "a"},   {hpd::Column::Gas, "g"},      {hpd::Column::Area, ""},
            {hpd::Column::Wind, "3"},     {hpd::Column::Limit, "0.15"}, {hpd::Column::Stack, "有"},
            {hpd::Column::Share, "大于"}, {hpd::Column::Emission, "10"}};
        for (const auto& [column, text] : cells)
            row[column] = Utf8(text);
        document.rows = {row};
        document.site.boundary = {{-10, -10}, {40, -10}, {40, 50}, {-10, 50}};
        document.site.footprints = {{QStringLiteral("a"), {{0, 0}, {30, 0}, {30, 40}, {0, 40}}}};
        document.site.receptors = {{Utf8("宿舍"), Utf8("居民区"), {{15, 20}}},
                                   {Utf8("远村"), Utf8("学校"), {{5030, 20}}}};
        const QString project = Path("receptors.hpdproj");
        QVERIFY(!hpd::WriteWholeFile(project, hpd::ProjectJson(document)));
        const auto run = [&](const QStringList& arguments) {
            return Catch(dir_.path(), [&] {
                return hpd::cli::RunCommand(QStringList{QStringLiteral("hpdcalc-cli")} + arguments);
            });
        };
        // The adopted distance as the summary gives it, its last field.
        const Caught summary = run({project, "--summary"});
        QCOMPARE(summary.status, kAllGood);
        const QByteArray adopted = summary.out.split('\n').value(1).split(',').last();
        QVERIFY(!adopted.isEmpty());

        const Caught streamed = run({project, "--receptors", "-"});
        QCOMPARE(streamed.status, kAllGood);
        QVERIFY2(streamed.err.isEmpty(), qPrintable(streamed.err));
        QCOMPARE(streamed.out,
                 "name,kind,x,y,bearing,nearest_unit,nearest_distance,adopted,inside,"
                 "boundary_distance\n宿舍,居民区,15,20,,a,0,"
                     + adopted + ",yes,0\n远村,学校,5030,20,东,a,5000," + adopted + ",no,4990\n");

        // To a file, the table for people, and the rows on standard output as ever.
        const QString table = Path("receptors.csv");
        const Caught filed = run({project, "--receptors", table});
        QCOMPARE(filed.status, kAllGood);
        QCOMPARE(LineCount(filed.out), 2);
        QVERIFY(filed.out.startsWith("line,source,gas,"));
        QFile written(table);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(),
                 "\xEF\xBB\xBF名称,类别,东 x,北 y,方位,最近生产单元,距最近生产单元 (m),"
                 "卫生防护距离 (m),是否位于卫生防护距离内,距厂界距离 (m)\r\n宿舍,居民区,15.0,"
                 "20.0,,a,0.0,"
                     + adopted + ",是,0.0\r\n远村,学校,5030.0,20.0,东,a,5000.0," + adopted
                     + ",否,4990.0\r\n");

        // A project file without a site is refused before any row is computed, and no
        // file is written.
        document.site = {};
        const QString bare = Path("bare.hpdproj");
        QVERIFY(!hpd::WriteWholeFile(bare, hpd::ProjectJson(document)));
        for (const char* target : {"-", "bare-receptors.csv"}) {
            const QString rows = Path("bare-rows.csv");
            const Caught refused = run({bare, "--csv", rows, "--receptors", target});
            QCOMPARE(refused.status, kFailure);
            QVERIFY(refused.out.isEmpty());
            QCOMPARE(refused.err, bare + Utf8(": 项目文件中没有总平面图，无法输出 --receptors\n"));
            QVERIFY(!QFile::exists(rows));
            QVERIFY(!QFile::exists(Path("bare-receptors.csv")));
        }
    }

    // The options are defined once, in the library's table. --help is built from it; the
    // manual page is English prose written by hand, so this checks that it names the
    // same options with the same value names, and that --help shows no other.
    void the_pipeline_delivers_in_order_with_a_bounded_number_under_way_data()
    {
        QTest::addColumn<int>("jobs");
        QTest::newRow("one job") << 1;
        QTest::newRow("three") << 3;
        QTest::newRow("more than the cores") << 2 * std::max(1, QThread::idealThreadCount());
    }
    void the_pipeline_delivers_in_order_with_a_bounded_number_under_way()
    {
        // Fifty times the batches that may be under way: an unbounded reading would run
        // far ahead of the slow delivery.
        QFETCH(int, jobs);
        const auto rows = static_cast<qint64>(50 * hpd::cli::BatchesInFlight(jobs));
        SlowSink sink;
        CountingSource source(rows, sink.delivered);
        QVERIFY(!hpd::cli::RunRows(jobs, source, sink).has_value());
        std::vector<qint64> expected(static_cast<std::size_t>(rows));
        for (std::size_t i = 0; i < expected.size(); ++i)
            expected[i] = static_cast<qint64>(i) + 1;
        QVERIFY(sink.lines == expected);
        QVERIFY2(source.mostUnderWay < static_cast<qint64>(hpd::cli::BatchesInFlight(jobs)),
                 qPrintable(QString::number(source.mostUnderWay)));
        // One job is the caller's thread alone, for the reading, the work and the delivery.
        if (jobs == 1) {
            const std::set<std::thread::id> caller{std::this_thread::get_id()};
            QVERIFY(source.threads == caller);
            QVERIFY(sink.Threads() == caller);
        }
    }

    void a_rows_failed_work_comes_back_to_the_caller_data()
    {
        QTest::addColumn<int>("jobs");
        QTest::newRow("one job") << 1;
        QTest::newRow("four") << 4;
    }
    void a_rows_failed_work_comes_back_to_the_caller()
    {
        // An endless input: the run ends only because the failure stops it, and what was
        // delivered before is the rows before the failing one, in order.
        QFETCH(int, jobs);
        SlowSink sink(300);
        CountingSource source(0, sink.delivered);
        QString what;
        try {
            (void)hpd::cli::RunRows(jobs, source, sink);
        } catch (const std::runtime_error& error) {
            what = QString::fromUtf8(error.what());
        }
        QCOMPARE(what, QStringLiteral("a row's work failed"));
        QVERIFY(sink.lines.size() < 300);
        for (std::size_t i = 0; i < sink.lines.size(); ++i)
            QCOMPARE(sink.lines[i], static_cast<qint64>(i) + 1);
    }

    void help_and_manual_name_the_same_options()
    {
        std::map<QString, QString> defined; // name -> value name
        for (const hpd::cli::OptionSpec& spec : hpd::cli::OptionSpecs())
            defined[QString::fromLatin1(spec.name)] = QString::fromLatin1(spec.valueName);
        // Besides the table.
        defined[QStringLiteral("help")] = QString();
        defined[QStringLiteral("version")] = QString();

        const auto [parsed, caught] = Parse({"--help"});
        std::map<QString, QString> help;
        static const QRegularExpression helpOption(QStringLiteral("--([a-z-]+)(?: <([^>]+)>)?"));
        for (auto m = helpOption.globalMatch(QString::fromUtf8(caught.out)); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            help[match.captured(1)] = match.captured(2);
        }
        QCOMPARE(help, defined);

        QFile file(QStringLiteral(HPDCALC_SOURCE_DIR "/cli/hpdcalc-cli.1"));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString manual = QString::fromUtf8(file.readAll());
        const QString options = QLatin1Char('\n')
            + manual.section(QStringLiteral("\n.SH OPTIONS\n"), 1)
                  .section(QStringLiteral("\n.SH "), 0, 0);
        QVERIFY(options.size() > 1);
        // Each option is the line after a .TP: .B --name, .BI --name " VALUE", or
        // .BR -h ", " --help.
        std::map<QString, QString> named;
        static const QRegularExpression tagged(QStringLiteral("\\n\\.TP\\n\\.B[IR]? ([^\\n]*)"));
        static const QRegularExpression manualOption(
            QStringLiteral("--([a-z-]+)(?: \" ([^\"]+)\")?"));
        for (auto t = tagged.globalMatch(options); t.hasNext();) {
            QString line = t.next().captured(1);
            line.replace(QStringLiteral("\\-"), QStringLiteral("-"));
            for (auto m = manualOption.globalMatch(line); m.hasNext();) {
                const QRegularExpressionMatch match = m.next();
                named[match.captured(1)] = match.captured(2);
            }
        }
        QCOMPARE(named, defined);
    }
};

QTEST_GUILESS_MAIN(TestCliLibrary)
#include "tst_cli_lib.moc"
