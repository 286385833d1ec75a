// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// hpdcalc-cli: the project table from the command line. See run.h for how data moves
// through it and hpdcalc-cli.1 for its use.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/platform.h"
#include "cli/run.h"
#include "cli/staged_file.h"
#include "project/utf8.h"

namespace {

using hpd::Utf8;

// Whether --pdf is asked for, known before Qt reads the arguments: the PDF needs QtGui's
// fonts, and so a QGuiApplication, where everything else runs on QtCore alone. The
// option's name is ASCII, so the raw arguments show it on every system.
bool WantsPdf(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--")
            return false;
        if (arg == "--pdf" || arg.starts_with("--pdf="))
            return true;
    }
    return false;
}

void Print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

// Qt's warning that a session gives no runtime folder, which QtGui asks for at start-up:
// true of every cron job and container, and nothing a user of the command line must act
// on. Every other message goes where Qt sends it.
QtMessageHandler qtHandler = nullptr;

void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg
        && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    qtHandler(type, context, message);
}

// More threads than this many per core only cost memory: the work is calculation.
constexpr int kJobsPerCore = 4;

int MaxJobs()
{
    return kJobsPerCore * std::max(1, QThread::idealThreadCount());
}

// What a path names, for telling whether two paths are one file: the file's identity
// when it exists; for a file still to be made, its folder's canonical path and its
// name (a symlink that leads nowhere yet, by where it leads).
struct FileKey {
    std::optional<hpd::cli::FileIdentity> identity;
    QString name;
    friend bool operator==(const FileKey&, const FileKey&) = default;
};

FileKey KeyOf(const QString& path)
{
    if (path == QLatin1String("-")) {
        if (auto identity = hpd::cli::StandardInputIdentity())
            return {identity, {}};
        return {std::nullopt, path};
    }
    if (auto identity = hpd::cli::IdentityOf(path))
        return {identity, {}};
    const QFileInfo target(hpd::cli::WriteTarget(path));
    const QString folder = QFileInfo(target.absolutePath()).canonicalFilePath();
    QString name =
        (folder.isEmpty() ? target.absolutePath() : folder) + QLatin1Char('/') + target.fileName();
    if (hpd::cli::NamesIgnoreCase())
        name = name.toCaseFolded();
    return {std::nullopt, name};
}

// An output that is the input would replace what is being read (a project turned
// into a workbook, a CSV without its bad rows), and two outputs into one file would
// overwrite each other: refused before anything is read or written, by the files'
// identities, so that another spelling of the same file is found too. False (and a
// message) when two are one.
template <typename Outputs>
bool OutputsAreOtherFiles(const QString& inputPath, const Outputs& outputs)
{
    const FileKey input = KeyOf(inputPath);
    std::vector<std::pair<FileKey, QString>> taken;
    for (const auto& [option, path] : outputs) {
        if (path->isEmpty())
            continue;
        const QString shown = QStringLiteral("--%1 %2").arg(option->names().front(), *path);
        const FileKey key = KeyOf(*path);
        if (key == input) {
            Print(stderr,
                  Utf8("hpdcalc-cli: %1: 与输入文件 %2 是同一个文件\n").arg(shown, inputPath));
            return false;
        }
        for (const auto& [other, otherShown] : taken) {
            if (key == other) {
                Print(stderr, Utf8("hpdcalc-cli: %1: 与 %2 是同一个文件\n").arg(shown, otherShown));
                return false;
            }
        }
        taken.emplace_back(key, shown);
    }
    return true;
}

int Usage(const QCommandLineParser& parser, const QString& error)
{
    if (!error.isEmpty())
        Print(stderr, QStringLiteral("hpdcalc-cli: ") + error + QLatin1Char('\n'));
    Print(stderr, parser.helpText());
    return hpd::cli::kFailure;
}

} // namespace

int main(int argc, char** argv)
{
    if (!hpd::cli::OpenClosedStandardStreams())
        return hpd::cli::kFailure;
    hpd::cli::PrepareConsole();
    std::unique_ptr<QCoreApplication> app;
    if (WantsPdf(argc, argv)) {
        // The PDF is drawn, never shown: Qt's offscreen platform needs no display,
        // whatever QT_QPA_PLATFORM the caller's session has set.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qtHandler = qInstallMessageHandler(QuietHandler);
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("hpdcalc-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HPDCALC_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(Utf8(
        "按 GB/T 13201-91 计算项目汇总表中每个污染源、每种污染物的卫生防护距离。\n"
        "读入 CSV 或 .hpdproj 项目文件，每行结果以 CSV 写到标准输出。\n"
        "退出状态：0 全部正确；1 有错误、计算出错或未求得结果的行；2 用法错误、"
        "文件无法读取或格式有误、输出无法写入。\n"
        "以状态 0 或 1 结束时写出全部输出文件；以状态 2 结束时不写出任何文件，已有文件保持原样。"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption summary(QStringLiteral("summary"),
                                     Utf8("每个污染源输出一行汇总，而不是每行输出一行。"));
    const QCommandLineOption noRaise(QStringLiteral("no-raise"),
                                     Utf8("不执行多种有害气体提高一级的规定，不论文件如何设置。"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), Utf8("写出 PDF 报告。"),
                                 QStringLiteral("OUT.pdf"));
    const QCommandLineOption xlsx(QStringLiteral("xlsx"), Utf8("写出 Excel 工作簿。"),
                                  QStringLiteral("OUT.xlsx"));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 Utf8("写出逐行结果的 CSV 文件（带 BOM、CRLF、中文表头）。"),
                                 QStringLiteral("OUT.csv"));
    const QCommandLineOption save(QStringLiteral("save"), Utf8("把各行保存为项目文件。"),
                                  QStringLiteral("OUT.hpdproj"));
    const QCommandLineOption sheets(QStringLiteral("sheets"),
                                    Utf8("PDF 报告中附上每一行的计算书（默认只有汇总和明细）。"));
    const QCommandLineOption jobs(
        QStringLiteral("jobs"),
        Utf8("计算用的线程数（默认每个处理器核一个，最多为处理器核数的 %1 倍，即 %2）。")
            .arg(kJobsPerCore)
            .arg(MaxJobs()),
        QStringLiteral("N"));
    parser.addOptions({summary, noRaise, pdf, sheets, xlsx, csv, save, jobs});
    parser.addPositionalArgument(
        QStringLiteral("FILE"), Utf8("输入的 .csv 或 .hpdproj 文件；“-”或省略时从标准输入读 CSV。"),
        QStringLiteral("[FILE]"));

    if (!parser.parse(QCoreApplication::arguments()))
        return Usage(parser, parser.errorText());
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        Print(stdout, parser.helpText());
        return hpd::cli::kAllGood;
    }
    if (parser.isSet(version)) {
        Print(stdout,
              QStringLiteral("hpdcalc-cli %1\n").arg(QCoreApplication::applicationVersion()));
        return hpd::cli::kAllGood;
    }

    hpd::cli::Options options;
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return Usage(parser, Utf8("只能给出一个输入文件"));
    if (files.isEmpty()) {
        // Nothing to read from a terminal: waiting for typed CSV would look like a hang.
        if (hpd::cli::StdinIsTerminal())
            return Usage(parser, {});
        options.input = QStringLiteral("-");
    } else {
        options.input = files.front();
    }
    options.summary = parser.isSet(summary);
    options.noRaise = parser.isSet(noRaise);
    options.sheets = parser.isSet(sheets);
    const std::pair<const QCommandLineOption*, QString*> outputs[] = {
        {&pdf, &options.pdf}, {&xlsx, &options.xlsx}, {&csv, &options.csv}, {&save, &options.save}};
    for (const auto& [option, path] : outputs) {
        *path = parser.value(*option);
        if (parser.isSet(*option) && path->isEmpty())
            return Usage(parser, Utf8("--%1 须给出文件名").arg(option->names().front()));
    }
    if (parser.isSet(jobs)) {
        bool ok = false;
        options.jobs = parser.value(jobs).toInt(&ok);
        if (!ok || options.jobs < 1)
            return Usage(parser, Utf8("--jobs 须为正整数：%1").arg(parser.value(jobs)));
        options.jobs = std::min(options.jobs, MaxJobs());
    }
    if (!OutputsAreOtherFiles(options.input, outputs))
        return hpd::cli::kFailure;
    return hpd::cli::Run(options);
}
