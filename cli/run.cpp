// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "cli/run.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "cli/csv_splitter.h"
#include "cli/row_pipeline.h"
#include "cli/staged_file.h"
#include "project/csv_reader.h"
#include "project/file_io.h"
#include "project/project_file.h"
#include "project/utf8.h"
#include "report/terms.h"
#include "report/csv_writer.h"
#include "report/project_pdf.h"
#include "report/project_report.h"
#include "report/xlsx_writer.h"

namespace hpd::cli {

namespace {

// Whether all of bytes went out.
bool Write(std::FILE* stream, const QByteArray& bytes)
{
    const auto size = static_cast<std::size_t>(bytes.size());
    return std::fwrite(bytes.constData(), 1, size, stream) == size;
}

// A character that a terminal would act on rather than show, or that would break a
// message's line: the C0 and C1 controls, DEL, the line and paragraph separators, and
// the marks that reorder the text shown after them.
bool Control(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x200E
        || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void AppendEscape(QString& out, char32_t c)
{
    out.append(c <= 0xFF
                   ? QStringLiteral("\\x%1").arg(static_cast<uint>(c), 2, 16, QLatin1Char('0'))
                   : QStringLiteral("\\u%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')));
}

// Text from a file, made safe to show: every control character as its escape (\x1b),
// the rest as it is.
QString Escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (Control(c))
            AppendEscape(out, c);
        else
            out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

// One message line on standard error; whatever control characters came into it from
// the input are escaped, so that it stays one line and cannot drive the terminal.
void Message(const QString& text)
{
    (void)Write(stderr, (Escaped(text) + QLatin1Char('\n')).toUtf8());
}

void ProgramMessage(const QString& text)
{
    Message(QStringLiteral("hpdcalc-cli: ") + text);
}

// A quoted value shows at most this many characters of its cell, then "…" and the
// cell's length: enough to find the cell, and a 10 MB cell stays one readable line.
constexpr qsizetype kQuotedCharacters = 80;

// A cell's text in a message: quoted, with what would break the line, the quotes or
// the terminal escaped, so that one message stays one line; a long one cut short.
QString QuotedValue(const QString& text)
{
    const QList<uint> characters = text.toUcs4();
    QString quoted;
    quoted.append(QLatin1Char('"'));
    for (qsizetype i = 0; i < characters.size() && i < kQuotedCharacters; ++i) {
        const char32_t c = characters[i];
        switch (c) {
        case '"': quoted.append(QLatin1String("\\\"")); break;
        case '\\': quoted.append(QLatin1String("\\\\")); break;
        case '\n': quoted.append(QLatin1String("\\n")); break;
        case '\r': quoted.append(QLatin1String("\\r")); break;
        case '\t': quoted.append(QLatin1String("\\t")); break;
        default:
            if (Control(c))
                AppendEscape(quoted, c);
            else
                quoted.append(QString::fromUcs4(&c, 1));
        }
    }
    if (characters.size() > kQuotedCharacters)
        return quoted + Utf8("…\"（共 %1 个字符）").arg(characters.size());
    return quoted + QLatin1Char('"');
}

// A name in a message's own quotes (“…”): cut short as a quoted value is; the control
// characters are escaped with the whole message.
QString ShownName(const QString& name)
{
    const QList<uint> characters = name.toUcs4();
    if (characters.size() <= kQuotedCharacters)
        return Utf8("“%1”").arg(name);
    QString shown;
    for (qsizetype i = 0; i < kQuotedCharacters; ++i) {
        const char32_t c = characters[i];
        shown.append(QString::fromUcs4(&c, 1));
    }
    return Utf8("“%1…”（共 %2 个字符）").arg(shown).arg(characters.size());
}

// Why a good row has no distance or no level, or nothing when it has both.
std::optional<QString> ResultProblem(const CalcRecord& record)
{
    switch (record.outcome) {
    case Outcome::Fault: return FaultNoResultText(*record.fault);
    case Outcome::Unsolved: return NoRootNoResultText();
    case Outcome::Result: break;
    }
    if (!record.level.defined)
        return NoLevelText();
    return std::nullopt;
}

// The input is read in pieces of about this size, each by a worker of its own: some
// dozen rows, a millisecond or two of calculation.
constexpr qsizetype kPieceBytes = 1 << 12;
// The longest record of a CSV input: a row of nine cells is some hundred bytes, and an
// endless input without line ends (/dev/zero) must end in a message, not fill memory.
constexpr qsizetype kMaxRecordBytes = qsizetype{1} << 20;

// A row's output line. The writer numbers rows in an int; a stream past 2^31 lines gets
// its own line number put in front of the line written with 0.
QByteArray RowLine(qint64 line, const RowInput& input, const CalcRecord& record, CsvFlavour flavour)
{
    if (line <= std::numeric_limits<int>::max())
        return CsvRowLine(static_cast<int>(line), input, record, flavour);
    return QByteArray::number(line) + CsvRowLine(0, input, record, flavour).sliced(1);
}

class Runner {
public:
    explicit Runner(const Options& options)
        : options_(options), name_(options.input),
          project_(options.input != QLatin1String("-")
                   && QFileInfo(options.input)
                           .suffix()
                           .compare(Utf8(kProjectSuffix), Qt::CaseInsensitive)
                       == 0),
          keep_(options.summary || !options.pdf.isEmpty() || !options.xlsx.isEmpty()
                || !options.save.isEmpty())
    {}

    int Exec();

private:
    [[nodiscard]] int Jobs() const
    {
        return options_.jobs > 0 ? options_.jobs : QThread::idealThreadCount();
    }
    [[nodiscard]] QString Where(qint64 line) const
    {
        return project_ ? name_ + QStringLiteral(":row %1").arg(line)
                        : name_ + QStringLiteral(":%1").arg(line);
    }
    // Whether the reading goes on: not once an output has failed, since nothing more
    // of the run can be delivered then (`| head -1`, a full disk under --csv).
    [[nodiscard]] bool OutputFailed() const noexcept { return outputFailed_.load(); }
    // Standard output's line, noting when it fails.
    void WriteOut(const QByteArray& bytes);

    bool StageOutputs();
    bool ReadCsvInput(RowPipeline& pipeline);
    // The next bytes of the file, or of standard input when file is null: how many, 0 at
    // the end, -1 (and a message) on an error.
    qint64 ReadSome(QFile* file, QByteArray& chunk) const;
    bool ReadProjectInput(RowPipeline& pipeline);
    void Prepare(PipelineItem& item) const;
    void Deliver(PipelineItem&& item);
    void WriteStreamHeader();
    void WarnOfDifferences(const ProjectResult& result) const;
    // Opens the named input, a file or a stream; false (and a message) when it cannot be.
    bool OpenInput(QFile& file) const;
    bool WriteFiles(const ProjectResult* result);

    const Options& options_;
    QString name_; // the input as messages name it: the path as given, or "-"
    bool project_;
    bool keep_; // the rows are kept for the summary and the files
    int status_ = kAllGood;
    bool headerWritten_ = false;

    ProjectInfo info_;
    bool raiseRule_ = true;

    // The first line of each source-and-gas pair, to flag a later repeat.
    QHash<QString, qint64> firstOfPair_;
    std::atomic<bool> outputFailed_{false};
    int stdoutError_ = 0; // errno of the first failed write to standard output

    std::vector<Row> rows_;
    std::vector<RowOutcome> outcomes_;

    std::unique_ptr<StagedFile> csvFile_;
    std::unique_ptr<StagedFile> pdfFile_;
    std::unique_ptr<StagedFile> xlsxFile_;
    std::unique_ptr<StagedFile> saveFile_;
};

bool Runner::StageOutputs()
{
    const std::pair<const QString*, std::unique_ptr<StagedFile>*> outputs[] = {
        {&options_.csv, &csvFile_},
        {&options_.pdf, &pdfFile_},
        {&options_.xlsx, &xlsxFile_},
        {&options_.save, &saveFile_},
    };
    for (const auto& [path, file] : outputs) {
        if (path->isEmpty())
            continue;
        *file = std::make_unique<StagedFile>(*path);
        if (const auto error = (*file)->Create()) {
            ProgramMessage(Utf8("%1: 无法写入：%2").arg(*path, *error));
            return false;
        }
    }
    if (csvFile_)
        csvFile_->Write(CsvRowHeader(CsvFlavour::File));
    return true;
}

void Runner::Prepare(PipelineItem& item) const
{
    // A row that is not kept needs no more of its cells than a message may quote: the
    // gas, for a repeat, when all of them are good. The others are freed here, on the
    // worker that read them, rather than by the delivery thread from this worker's
    // memory, where the two would contend for it.
    if (!keep_ && item.outcome.errors.empty()) {
        for (const ColumnSpec& spec : kColumns) {
            if (spec.column != Column::Gas)
                item.row[spec.column] = QString();
        }
    }
    if (!item.outcome.record)
        return;
    const RowInput& input = *item.outcome.input;
    const CalcRecord& record = *item.outcome.record;
    if (!options_.summary)
        item.streamLine = RowLine(item.line, input, record, CsvFlavour::Stream);
    if (csvFile_)
        item.fileLine = RowLine(item.line, input, record, CsvFlavour::File);
}

void Runner::WriteOut(const QByteArray& bytes)
{
    if (stdoutError_ != 0)
        return;
    errno = 0;
    if (!Write(stdout, bytes)) {
        stdoutError_ = errno != 0 ? errno : EIO;
        outputFailed_.store(true);
    }
}

void Runner::WriteStreamHeader()
{
    if (headerWritten_ || options_.summary)
        return;
    headerWritten_ = true;
    WriteOut(CsvRowHeader(CsvFlavour::Stream));
}

void Runner::Deliver(PipelineItem&& item)
{
    const Row& row = item.row;
    for (const CellError& error : item.outcome.errors) {
        Message(Where(item.line) + QStringLiteral(": ") + ColumnName(error.column)
                + QLatin1Char('(') + ColumnKey(error.column) + QStringLiteral("): ")
                + QuotedValue(row[error.column]) + QLatin1Char(' ') + error.reason);
    }
    // A repeated source-and-gas pair is the later row's fault.
    bool repeat = false;
    if (!item.pair.isEmpty()) {
        const auto earlier = firstOfPair_.constFind(item.pair);
        if (earlier == firstOfPair_.constEnd()) {
            firstOfPair_.insert(item.pair, item.line);
        } else {
            repeat = true;
            Message(Where(item.line) + QStringLiteral(": ") + ColumnName(Column::Gas)
                    + QLatin1Char('(') + ColumnKey(Column::Gas) + QStringLiteral("): ")
                    + QuotedValue(row[Column::Gas])
                    + Utf8(" 与第 %1 行的污染源和污染物重复").arg(*earlier));
        }
    }

    if (!item.outcome.errors.empty() || repeat) {
        status_ = kBadRows;
    } else if (item.outcome.record) {
        if (const auto problem = ResultProblem(*item.outcome.record)) {
            status_ = kBadRows;
            Message(Where(item.line) + QStringLiteral(": ") + *problem);
        }
        if (!item.streamLine.isEmpty()) {
            WriteStreamHeader();
            WriteOut(item.streamLine);
        }
        if (csvFile_) {
            csvFile_->Write(item.fileLine);
            if (csvFile_->Error() != 0)
                outputFailed_.store(true);
        }
    }

    if (keep_) {
        rows_.push_back(std::move(item.row));
        outcomes_.push_back(std::move(item.outcome));
    }
}

qint64 Runner::ReadSome(QFile* file, QByteArray& chunk) const
{
    if (file != nullptr) {
        errno = 0;
        const qint64 n = file->read(chunk.data(), chunk.size());
        if (n < 0) {
            ProgramMessage(
                Utf8("%1: 读取出错：%2")
                    .arg(name_, errno != 0 ? SystemErrorText(errno) : file->errorString()));
        }
        return n;
    }
    const std::size_t n =
        std::fread(chunk.data(), 1, static_cast<std::size_t>(chunk.size()), stdin);
    if (n == 0 && std::ferror(stdin) != 0) {
        ProgramMessage(Utf8("%1: 读取出错：%2").arg(name_, SystemErrorText(errno)));
        return -1;
    }
    return static_cast<qint64>(n);
}

bool Runner::OpenInput(QFile& file) const
{
    // Any stream is read as a file is, a pipe (/dev/stdin, <(…), a named pipe, whose
    // opening waits for its writer as cat's does) or a device; the record bound ends
    // an endless one. Only a folder is refused here, before it is opened.
    if (QFileInfo(name_).isDir()) {
        ProgramMessage(Utf8("%1: 无法打开：%2").arg(name_, SystemErrorText(EISDIR)));
        return false;
    }
    errno = 0;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        ProgramMessage(Utf8("%1: 无法打开：%2")
                           .arg(name_, errno != 0 ? SystemErrorText(errno) : file.errorString()));
        return false;
    }
    return true;
}

bool Runner::ReadCsvInput(RowPipeline& pipeline)
{
    // Standard input is read through the C library, which ends a pipe's input as the end
    // of the file on every system; Qt's file engine takes a Windows pipe's end for an
    // error.
    const bool fromStdin = name_ == QLatin1String("-");
    QFile file(name_);
    if (!fromStdin && !OpenInput(file))
        return false;
    // The reading is shared out too: the splitter cuts the input where records end, and
    // the workers read the pieces under the header, checked here first.
    std::optional<InputFailure> failure;
    CsvSplitter splitter(
        kPieceBytes, kMaxRecordBytes,
        [&](QByteArray header, qint64 lineEnds) {
            CsvReader check([](CsvRecord&&) {});
            if (!check.Feed(header) || !check.Finish())
                failure = FileFailure(*check.Failure(), 0);
            else
                pipeline.SetCsvHeader(std::move(header), lineEnds);
        },
        [&](QByteArray piece, qint64 firstLine) {
            if (!failure)
                pipeline.AddCsv(std::move(piece), firstLine);
        });
    constexpr qint64 kChunk = 1 << 16;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = ReadSome(fromStdin ? nullptr : &file, chunk);
        if (n < 0) {
            pipeline.Finish();
            return false;
        }
        if (n == 0)
            break;
        if (!splitter.Feed(QByteArrayView(chunk.constData(), n)))
            failure = splitter.Failure();
        if (failure || pipeline.Stopped() || OutputFailed())
            break;
    }
    if (!failure && !pipeline.Stopped() && !OutputFailed())
        splitter.Finish();
    // The rows read before a malformed line still go out: they may have gone already
    // had the workers been quicker, and the exit status says the run failed.
    pipeline.Finish();
    if (!failure)
        failure = pipeline.Failure();
    if (failure) {
        Message(Where(failure->line) + QStringLiteral(": ") + failure->message);
        return false;
    }
    return true;
}

bool Runner::ReadProjectInput(RowPipeline& pipeline)
{
    ProjectReading reading = ReadProjectFile(name_);
    if (!reading.document) {
        Message(name_ + QStringLiteral(": ") + reading.error);
        return false;
    }
    ProjectDocument& document = *reading.document;
    info_ = document.info;
    raiseRule_ = document.raiseRule;
    for (std::size_t i = 0; i < document.rows.size() && !OutputFailed(); ++i)
        pipeline.Add(static_cast<qint64>(i) + 1, std::move(document.rows[i]));
    pipeline.Finish();
    return true;
}

bool Runner::WriteFiles(const ProjectResult* result)
{
    // Every file is written before any is put in place: a run that fails on one of
    // them leaves no other behind.
    const ProjectDocument document{info_, raiseRule_, std::exchange(rows_, {})};
    const auto failed = [](const StagedFile& file, const QString& error) {
        ProgramMessage(Utf8("%1: 无法写入：%2").arg(file.Target(), error));
        return false;
    };
    // The PDF and the workbook writers take a path and replace the (empty) staging
    // file at it whole; the project file is streamed into the staging file here.
    if (pdfFile_) {
        const ProjectReport report(document, *result);
        pdfFile_->HandOver();
        if (const auto error = WriteProjectPdf(report, options_.sheets, pdfFile_->StagingPath()))
            return failed(*pdfFile_, *error);
    }
    if (xlsxFile_) {
        xlsxFile_->HandOver();
        if (const auto error = WriteProjectXlsx(document, *result, xlsxFile_->StagingPath()))
            return failed(*xlsxFile_, *error);
    }
    if (saveFile_)
        saveFile_->Write(ProjectJson(document));
    for (StagedFile* file : {csvFile_.get(), pdfFile_.get(), xlsxFile_.get(), saveFile_.get()}) {
        if (file == nullptr)
            continue;
        if (const auto error = file->Place())
            return failed(*file, *error);
    }
    return true;
}

void Runner::WarnOfDifferences(const ProjectResult& result) const
{
    for (const SourceResult& source : result.sources) {
        if (source.areaDiffers)
            Message(name_ + Utf8(": 注意：污染源%1各行的面积不同").arg(ShownName(source.name)));
        if (source.windDiffers)
            Message(name_ + Utf8(": 注意：污染源%1各行的风速不同").arg(ShownName(source.name)));
    }
}

int Runner::Exec()
{
    if (!StageOutputs())
        return kFailure;
    bool read = false;
    {
        RowPipeline pipeline(
            Jobs(), [this](PipelineItem& item) { Prepare(item); },
            [this](PipelineItem&& item) { Deliver(std::move(item)); });
        read = project_ ? ReadProjectInput(pipeline) : ReadCsvInput(pipeline);
    }
    if (!read) {
        std::fflush(stdout);
        return kFailure;
    }
    if (csvFile_ && csvFile_->Error() != 0) {
        ProgramMessage(
            Utf8("%1: 无法写入：%2").arg(csvFile_->Target(), SystemErrorText(csvFile_->Error())));
        return kFailure;
    }
    if (options_.noRaise)
        raiseRule_ = false;

    std::optional<ProjectResult> result;
    if (keep_) {
        result = Summarize(std::exchange(outcomes_, {}), raiseRule_);
        WarnOfDifferences(*result);
    }
    if (options_.summary) {
        WriteOut(CsvSummaryHeader(CsvFlavour::Stream));
        for (const SourceResult& source : result->sources)
            WriteOut(CsvSummaryLine(source, *result, CsvFlavour::Stream));
    } else {
        WriteStreamHeader();
    }
    // Standard output is complete before any file is put in place, so that a full disk
    // or a closed pipe there leaves no file behind either.
    errno = 0;
    if (stdoutError_ == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout) != 0))
        stdoutError_ = errno != 0 ? errno : EIO;
    if (stdoutError_ != 0) {
        ProgramMessage(Utf8("无法写入标准输出：%1")
                           .arg(stdoutError_ == EPIPE ? Utf8("读取输出的程序已退出")
                                                      : SystemErrorText(stdoutError_)));
        return kFailure;
    }
    if (!WriteFiles(result ? &*result : nullptr))
        return kFailure;
    return status_;
}

} // namespace

int Run(const Options& options)
{
    return Runner(options).Exec();
}

} // namespace hpd::cli
