// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "cli/arguments.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QList>
#include <QThread>

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "cli/messages.h"
#include "cli/platform.h"
#include "cli/staged_file.h"
#include "project/utf8.h"

namespace hpd::cli {

namespace {

// More threads than this many per core only cost memory: the work is calculation.
constexpr int kJobsPerCore = 4;

int MaxJobs()
{
    return kJobsPerCore * std::max(1, QThread::idealThreadCount());
}

enum OptionIndex : std::size_t { kSummary, kNoRaise, kPdf, kSheets, kXlsx, kCsv, kSave, kJobs };

constexpr std::array<OptionSpec, 8> kOptions{{
    {"summary", "", "每个污染源输出一行汇总，而不是每行输出一行。"},
    {"no-raise", "", "不执行多种有害气体提高一级的规定，不论文件如何设置。"},
    {"pdf", "OUT.pdf", "写出 PDF 报告。"},
    {"sheets", "", "PDF 报告中附上每一行的计算书（默认只有汇总和明细）。"},
    {"xlsx", "OUT.xlsx", "写出 Excel 工作簿。"},
    {"csv", "OUT.csv", "写出逐行结果的 CSV 文件（带 BOM、CRLF、中文表头）。"},
    {"save", "OUT.hpdproj", "把各行保存为项目文件。"},
    // The bound is shown with this system's figures.
    {"jobs", "N", "计算用的线程数（默认每个处理器核一个，最多为处理器核数的 %1 倍，即 %2）。"},
}};

QCommandLineOption MakeOption(std::size_t index)
{
    const OptionSpec& spec = kOptions.at(index);
    QString help = Utf8(spec.help);
    if (index == kJobs)
        help = help.arg(kJobsPerCore).arg(MaxJobs());
    return {QString::fromLatin1(spec.name), help, QString::fromLatin1(spec.valueName)};
}

void Print(std::FILE* stream, const QString& text)
{
    (void)Write(stream, text.toUtf8());
}

// What a path names, for telling whether two paths are one file: the file's identity
// when it exists; for a file still to be made, its folder's canonical path and its
// name (a symlink that leads nowhere yet, by where it leads).
struct FileKey {
    std::optional<FileIdentity> identity;
    QString name;
    friend bool operator==(const FileKey&, const FileKey&) = default;
};

FileKey KeyOf(const QString& path)
{
    if (path == QLatin1String("-")) {
        if (auto identity = StandardInputIdentity())
            return {identity, {}};
        return {std::nullopt, path};
    }
    if (auto identity = IdentityOf(path))
        return {identity, {}};
    const QFileInfo target(WriteTarget(path));
    const QString folder = QFileInfo(target.absolutePath()).canonicalFilePath();
    QString name =
        (folder.isEmpty() ? target.absolutePath() : folder) + QLatin1Char('/') + target.fileName();
    if (NamesIgnoreCase())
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

// A refusal: its reason, then the usage, on standard error.
Arguments Refused(const QCommandLineParser& parser, const QString& error)
{
    if (!error.isEmpty())
        Print(stderr, QStringLiteral("hpdcalc-cli: ") + error + QLatin1Char('\n'));
    Print(stderr, parser.helpText());
    return {std::nullopt, kFailure};
}

} // namespace

std::span<const OptionSpec> OptionSpecs() noexcept
{
    return kOptions;
}

Arguments ParseArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(Utf8(
        "按 GB/T 13201-91 计算项目汇总表中每个污染源、每种污染物的卫生防护距离。\n"
        "读入 CSV 或 .hpdproj 项目文件，每行结果以 CSV 写到标准输出。\n"
        "退出状态：0 全部正确；1 有错误、计算出错或未求得结果的行；2 用法错误、"
        "文件无法读取或格式有误、输出无法写入。\n"
        "以状态 0 或 1 结束时写出全部输出文件；以状态 2 结束时不写出任何文件，已有文件保持原样。"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    QList<QCommandLineOption> defined;
    for (std::size_t i = 0; i < kOptions.size(); ++i)
        defined.push_back(MakeOption(i));
    parser.addOptions(defined);
    parser.addPositionalArgument(
        QStringLiteral("FILE"), Utf8("输入的 .csv 或 .hpdproj 文件；“-”或省略时从标准输入读 CSV。"),
        QStringLiteral("[FILE]"));

    if (!parser.parse(arguments))
        return Refused(parser, parser.errorText());
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        Print(stdout, parser.helpText());
        return {std::nullopt, kAllGood};
    }
    if (parser.isSet(version)) {
        Print(stdout,
              QStringLiteral("hpdcalc-cli %1\n").arg(QCoreApplication::applicationVersion()));
        return {std::nullopt, kAllGood};
    }

    Options options;
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return Refused(parser, Utf8("只能给出一个输入文件"));
    if (files.isEmpty()) {
        // Nothing to read from a terminal: waiting for typed CSV would look like a hang.
        if (StdinIsTerminal())
            return Refused(parser, {});
        options.input = QStringLiteral("-");
    } else {
        options.input = files.front();
    }
    options.summary = parser.isSet(defined[kSummary]);
    options.noRaise = parser.isSet(defined[kNoRaise]);
    options.sheets = parser.isSet(defined[kSheets]);
    const std::pair<const QCommandLineOption*, QString*> outputs[] = {
        {&defined[kPdf], &options.pdf},
        {&defined[kXlsx], &options.xlsx},
        {&defined[kCsv], &options.csv},
        {&defined[kSave], &options.save}};
    for (const auto& [option, path] : outputs) {
        *path = parser.value(*option);
        if (parser.isSet(*option) && path->isEmpty())
            return Refused(parser, Utf8("--%1 须给出文件名").arg(option->names().front()));
    }
    if (parser.isSet(defined[kJobs])) {
        bool ok = false;
        options.jobs = parser.value(defined[kJobs]).toInt(&ok);
        if (!ok || options.jobs < 1)
            return Refused(parser, Utf8("--jobs 须为正整数：%1").arg(parser.value(defined[kJobs])));
        options.jobs = std::min(options.jobs, MaxJobs());
    }
    if (!OutputsAreOtherFiles(options.input, outputs))
        return {std::nullopt, kFailure};
    return {options, kAllGood};
}

int RunCommand(const QStringList& arguments)
{
    const Arguments parsed = ParseArguments(arguments);
    return parsed.options ? Run(*parsed.options) : parsed.status;
}

} // namespace hpd::cli
