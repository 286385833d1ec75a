// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "cli/run.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "cli/csv_splitter.h"
#include "cli/row_pipeline.h"
#include "cli/staged_file.h"
#include "project/csv_reader.h"
#include "project/project_file.h"
#include "report/calc_sheet.h"
#include "report/csv_writer.h"
#include "report/project_pdf.h"
#include "report/project_report.h"
#include "report/xlsx_writer.h"

namespace hpd::cli {

namespace {

QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

void Write(std::FILE* stream, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

// One message line on standard error.
void Message(const QString& text)
{
    Write(stderr, (text + QLatin1Char('\n')).toUtf8());
}

void ProgramMessage(const QString& text)
{
    Message(QStringLiteral("hpdcalc-cli: ") + text);
}

// A cell's text in a message: quoted, with what would break the line or the quotes
// escaped, so that one message stays one line.
QString QuotedValue(const QString& text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(QLatin1Char('"'));
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': quoted.append(QLatin1String("\\\"")); break;
        case '\\': quoted.append(QLatin1String("\\\\")); break;
        case '\n': quoted.append(QLatin1String("\\n")); break;
        case '\r': quoted.append(QLatin1String("\\r")); break;
        case '\t': quoted.append(QLatin1String("\\t")); break;
        default: quoted.append(c);
        }
    }
    quoted.append(QLatin1Char('"'));
    return quoted;
}

// Why a good row has no distance or no level, or nothing when it has both.
std::optional<QString> ResultProblem(const CalcRecord& record)
{
    switch (record.outcome) {
    case Outcome::Fault: return Utf8("计算出错：%1，没有结果").arg(FaultText(*record.fault));
    case Outcome::Unsolved: return Utf8("搜索未能求得距离的根，没有结果");
    case Outcome::Result: break;
    }
    if (!record.level.defined)
        return Utf8("计算距离不大于 0，没有级别");
    return std::nullopt;
}

// The messages of a malformed CSV start with the line already given before them.
// The input is read in pieces of about this size, each by a worker of its own: some
// dozen rows, a millisecond or two of calculation.
constexpr qsizetype kPieceBytes = 1 << 12;

QString WithoutLinePrefix(const CsvFailure& failure)
{
    const QString prefix = Utf8("第 %1 行：").arg(failure.line);
    return failure.message.startsWith(prefix) ? failure.message.mid(prefix.size())
                                              : failure.message;
}

class Runner {
public:
    explicit Runner(const Options& options)
        : options_(options),
          name_(options.input),
          project_(options.input != QLatin1String("-")
                   && QFileInfo(options.input).suffix().compare(
                          FromUtf8View(kProjectSuffix), Qt::CaseInsensitive) == 0),
          keep_(options.summary || !options.pdf.isEmpty() || !options.xlsx.isEmpty()
                || !options.save.isEmpty())
    {
    }

    int Exec();

private:
    [[nodiscard]] int Jobs() const
    {
        return options_.jobs > 0 ? options_.jobs : QThread::idealThreadCount();
    }
    [[nodiscard]] QString Where(int line) const
    {
        return project_ ? name_ + QStringLiteral(":row %1").arg(line)
                        : name_ + QStringLiteral(":%1").arg(line);
    }

    bool StageOutputs();
    bool ReadCsvInput(RowPipeline& pipeline);
    // The next bytes of the file, or of standard input when file is null: how many, 0 at
    // the end, -1 (and a message) on an error.
    qint64 ReadSome(QFile* file, QByteArray& chunk) const;
    bool ReadProjectInput(RowPipeline& pipeline);
    void Prepare(PipelineItem& item) const;
    void Deliver(PipelineItem&& item);
    void WriteStreamHeader();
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
    QHash<QString, int> firstOfPair_;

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
        if (file != &csvFile_)
            (*file)->Release();
    }
    if (csvFile_)
        csvFile_->File().write(CsvRowHeader(CsvFlavour::File));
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
        item.streamLine = CsvRowLine(item.line, input, record, CsvFlavour::Stream);
    if (csvFile_)
        item.fileLine = CsvRowLine(item.line, input, record, CsvFlavour::File);
}

void Runner::WriteStreamHeader()
{
    if (headerWritten_ || options_.summary)
        return;
    headerWritten_ = true;
    Write(stdout, CsvRowHeader(CsvFlavour::Stream));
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
            Write(stdout, item.streamLine);
        }
        if (csvFile_)
            csvFile_->File().write(item.fileLine);
    }

    if (keep_) {
        rows_.push_back(std::move(item.row));
        outcomes_.push_back(std::move(item.outcome));
    }
}

qint64 Runner::ReadSome(QFile* file, QByteArray& chunk) const
{
    if (file != nullptr) {
        const qint64 n = file->read(chunk.data(), chunk.size());
        if (n < 0)
            ProgramMessage(Utf8("%1: 读取出错：%2").arg(name_, file->errorString()));
        return n;
    }
    const std::size_t n = std::fread(chunk.data(), 1, static_cast<std::size_t>(chunk.size()), stdin);
    if (n == 0 && std::ferror(stdin) != 0) {
        ProgramMessage(Utf8("%1: 读取出错：%2").arg(name_, QString::fromLocal8Bit(std::strerror(errno))));
        return -1;
    }
    return static_cast<qint64>(n);
}

bool Runner::ReadCsvInput(RowPipeline& pipeline)
{
    // Standard input is read through the C library, which ends a pipe's input as the end
    // of the file on every system; Qt's file engine takes a Windows pipe's end for an
    // error.
    const bool fromStdin = name_ == QLatin1String("-");
    QFile file(name_);
    if (!fromStdin && !file.open(QIODevice::ReadOnly)) {
        ProgramMessage(Utf8("%1: 无法打开：%2").arg(name_, file.errorString()));
        return false;
    }
    // The reading is shared out too: the splitter cuts the input where records end, and
    // the workers read the pieces under the header, checked here first.
    std::optional<CsvFailure> failure;
    CsvSplitter splitter(
        kPieceBytes,
        [&](QByteArray header, int lineEnds) {
            CsvReader check([](CsvRecord&&) {});
            if (!check.Feed(header) || !check.Finish())
                failure = *check.Failure();
            else
                pipeline.SetCsvHeader(std::move(header), lineEnds);
        },
        [&](QByteArray piece, int firstLine) {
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
        splitter.Feed(QByteArrayView(chunk.constData(), n));
        if (failure || pipeline.Stopped())
            break;
    }
    if (!failure && !pipeline.Stopped())
        splitter.Finish();
    // The rows read before a malformed line still go out: they may have gone already
    // had the workers been quicker, and the exit status says the run failed.
    pipeline.Finish();
    if (!failure)
        failure = pipeline.Failure();
    if (failure) {
        Message(Where(failure->line) + QStringLiteral(": ") + WithoutLinePrefix(*failure));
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
    for (std::size_t i = 0; i < document.rows.size(); ++i)
        pipeline.Add(static_cast<int>(i + 1), std::move(document.rows[i]));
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
    if (pdfFile_) {
        const ProjectReport report(document, *result);
        if (const auto error = WriteProjectPdf(report, options_.sheets, pdfFile_->StagingPath()))
            return failed(*pdfFile_, *error);
    }
    if (xlsxFile_) {
        if (const auto error = WriteProjectXlsx(document, *result, xlsxFile_->StagingPath()))
            return failed(*xlsxFile_, *error);
    }
    if (saveFile_) {
        if (const auto error = WriteProjectFile(saveFile_->StagingPath(), document))
            return failed(*saveFile_, *error);
    }
    for (StagedFile* file : {csvFile_.get(), pdfFile_.get(), xlsxFile_.get(), saveFile_.get()}) {
        if (file == nullptr)
            continue;
        if (const auto error = file->Place())
            return failed(*file, *error);
    }
    return true;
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
    if (options_.noRaise)
        raiseRule_ = false;

    std::optional<ProjectResult> result;
    if (keep_) {
        result = Summarize(std::exchange(outcomes_, {}), raiseRule_);
        for (const SourceResult& source : result->sources) {
            if (source.areaDiffers)
                Message(name_ + Utf8(": 注意：污染源“%1”各行的面积不同").arg(source.name));
            if (source.windDiffers)
                Message(name_ + Utf8(": 注意：污染源“%1”各行的风速不同").arg(source.name));
        }
    }
    if (options_.summary) {
        Write(stdout, CsvSummaryHeader(CsvFlavour::Stream));
        for (const SourceResult& source : result->sources)
            Write(stdout, CsvSummaryLine(source, *result, CsvFlavour::Stream));
    } else {
        WriteStreamHeader();
    }
    // Standard output is complete before any file is put in place, so that a full disk
    // or a closed pipe there leaves no file behind either.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        ProgramMessage(Utf8("无法写入标准输出"));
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
