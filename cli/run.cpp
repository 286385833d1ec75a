// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "cli/run.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "cli/input.h"
#include "cli/messages.h"
#include "cli/outputs.h"
#include "cli/platform.h"
#include "cli/row_pipeline.h"
#include "project/file_io.h"
#include "project/project_file.h"
#include "project/repeated_pairs.h"
#include "project/utf8.h"
#include "report/csv_writer.h"
#include "report/site_report.h"
#include "report/terms.h"

namespace hpd::cli {

std::array<SiteOutput, 5> SiteOutputs(const Options& options)
{
    return {{{&options.receptors, "--receptors", false},
             {&options.plan, "--plan", false},
             {&options.kml, "--kml", true},
             {&options.geojson, "--geojson", true},
             {&options.dxf, "--dxf", false}}};
}

namespace {

// A row's output line. The writer numbers rows in an int; a stream past 2^31 lines gets
// its own line number put in front of the line written with 0.
QByteArray RowLine(qint64 line, const RowInput& input, const CalcRecord& record, CsvFlavour flavour)
{
    if (line <= std::numeric_limits<int>::max())
        return CsvRowLine(static_cast<int>(line), input, record, flavour);
    return QByteArray::number(line) + CsvRowLine(0, input, record, flavour).sliced(1);
}

bool AnySiteOutput(const Options& options)
{
    const auto outputs = SiteOutputs(options);
    return std::any_of(outputs.begin(), outputs.end(),
                       [](const SiteOutput& output) { return !output.path->isEmpty(); });
}

class Runner final : public RowSink {
public:
    explicit Runner(const Options& options)
        : options_(options), name_(options.input), project_(IsProjectInput(options.input)),
          keep_(options.summary || !options.pdf.isEmpty() || !options.xlsx.isEmpty()
                || !options.save.isEmpty() || AnySiteOutput(options)),
          receptorsOut_(options.receptors == QLatin1String("-")),
          rowsOut_(!options.summary && !receptorsOut_)
    {}

    int Exec();

    void PrepareBatch(RowBatch& batch) const override;
    void DeliverBatch(RowBatch& batch) override;
    [[nodiscard]] bool Stopped() const override { return outputFailed_.load(); }

private:
    [[nodiscard]] int Jobs() const
    {
        return options_.jobs > 0 ? options_.jobs : QThread::idealThreadCount();
    }
    [[nodiscard]] QString Where(qint64 line) const { return cli::Where(name_, project_, line); }
    // A row's work before its lines are joined: the cells it needs no more freed, its
    // lines into the batch's buffers.
    void Prepare(PipelineItem& item, RowBatch& batch) const;
    void Deliver(PipelineItem& item, QByteArrayView streamLine, QByteArrayView fileLine);
    // A message line about a row, after the rows' lines before it: a reader of both
    // streams on a terminal sees them in order. None once standard output's reader has
    // gone.
    void RowMessage(const QString& text);
    // The good rows' lines held back to go out together, the header first.
    void WriteHeldLines();
    // Standard output's bytes, noting when they fail.
    void WriteOut(QByteArrayView bytes);
    // A failed write to standard output, with its errno value: the run stops.
    void StdoutFailed(int error);
    [[nodiscard]] bool WritesFiles() const
    {
        return !options_.csv.isEmpty() || !options_.pdf.isEmpty() || !options_.xlsx.isEmpty()
            || !options_.save.isEmpty() || !options_.plan.isEmpty() || !options_.kml.isEmpty()
            || !options_.geojson.isEmpty() || !options_.dxf.isEmpty()
            || (!options_.receptors.isEmpty() && !receptorsOut_);
    }
    // Whether the project file has what the outputs asked for need: a site for the
    // receptor table. Refused before any row is read.
    [[nodiscard]] bool Accept(const ProjectParts& parts) const;
    [[nodiscard]] std::optional<QString> SiteRefusal(const Site& site) const;
    // The project file's rows through the pipeline; false when the file cannot be read
    // or lacks what an output needs.
    [[nodiscard]] bool RunProject();

    void WriteStreamHeader();
    // What standard output gets once every row is in: the summary, the receptor table,
    // or the rows' header when no row gave a line. result: when the rows were kept.
    void WriteEndOfOutput(const ProjectResult* result);
    void WarnOfDifferences(const ProjectResult& result) const;

    const Options& options_;
    QString name_; // the input as messages name it: the path as given, or "-"
    bool project_;
    bool keep_;         // the rows are kept for the summary and the files
    bool receptorsOut_; // the receptor table goes to standard output
    bool rowsOut_;      // each good row's line goes to standard output
    int status_ = kAllGood;
    bool headerWritten_ = false;
    qint64 rowNumber_ = 0; // the delivered row's number in the table, from 1

    // A CSV input's are the defaults: no information, the rule on, no site.
    ProjectParts parts_;

    // The first line of each source-and-gas pair, to flag a later repeat.
    RepeatedPairs pairs_;
    // The standard-output lines of the batch being delivered that have not gone out yet:
    // the lines of consecutive good rows lie together in its buffer.
    QByteArrayView held_;
    // Set once an output has failed, which stops the reading: nothing more of the run
    // can be delivered then (`| head -1`, a full disk under --csv). Read by the
    // pipeline's reading, which may be on another thread than its delivery.
    std::atomic<bool> outputFailed_{false};
    int stdoutError_ = 0; // errno of the first failed write to standard output
    // Standard output's reader has gone (`| head -2`): it took what it wanted, and the
    // run ends quietly, delivering nothing more.
    bool readerGone_ = false;

    std::vector<Row> rows_;
    std::vector<RowOutcome> outcomes_;

    OutputFiles files_;
};

void Runner::PrepareBatch(RowBatch& batch) const
{
    for (PipelineItem& item : batch.items)
        Prepare(item, batch);
}

void Runner::Prepare(PipelineItem& item, RowBatch& batch) const
{
    // A row that is not kept needs no more of its cells than a message may quote: the
    // gas, for a repeat, when all of them are good. The others are freed here, by the
    // threads that share out the work, rather than at the delivery, which cannot.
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
    const auto append = [](QByteArray& lines, const QByteArray& line) {
        lines.append(line);
        return line.size();
    };
    if (rowsOut_)
        item.streamLineSize =
            append(batch.streamLines, RowLine(item.line, input, record, CsvFlavour::Stream));
    // The file's 行号 is the row's number in the table, which only the delivery in
    // input order knows: the line is written with 0 there, and Deliver puts it in.
    if (files_.Csv() != nullptr)
        item.fileLineSize = append(batch.fileLines, CsvRowLine(0, input, record, CsvFlavour::File));
}

void Runner::WriteOut(QByteArrayView bytes)
{
    if (stdoutError_ != 0)
        return;
    errno = 0;
    if (!Write(stdout, bytes))
        StdoutFailed(errno != 0 ? errno : EIO);
}

void Runner::StdoutFailed(int error)
{
    readerGone_ = ReaderHasGone(error);
    stdoutError_ = error;
    outputFailed_.store(true);
}

void Runner::WriteStreamHeader()
{
    if (headerWritten_ || !rowsOut_)
        return;
    headerWritten_ = true;
    WriteOut(CsvRowHeader(CsvFlavour::Stream));
}

void Runner::DeliverBatch(RowBatch& batch)
{
    // The rows' lines lie in the buffers in the rows' order.
    QByteArrayView streamLines(batch.streamLines);
    QByteArrayView fileLines(batch.fileLines);
    for (PipelineItem& item : batch.items) {
        Deliver(item, streamLines.first(item.streamLineSize), fileLines.first(item.fileLineSize));
        streamLines = streamLines.sliced(item.streamLineSize);
        fileLines = fileLines.sliced(item.fileLineSize);
    }
    WriteHeldLines();
}

void Runner::WriteHeldLines()
{
    if (held_.isEmpty())
        return;
    WriteStreamHeader();
    WriteOut(std::exchange(held_, {}));
}

void Runner::RowMessage(const QString& text)
{
    WriteHeldLines();
    if (!readerGone_)
        Message(text);
}

void Runner::Deliver(PipelineItem& item, QByteArrayView streamLine, QByteArrayView fileLine)
{
    if (readerGone_)
        return;
    ++rowNumber_;
    const Row& row = item.row;
    for (const CellError& error : item.outcome.errors) {
        RowMessage(Where(item.line) + QStringLiteral(": ") + ColumnName(error.column)
                   + QLatin1Char('(') + ColumnKey(error.column) + QStringLiteral("): ")
                   + QuotedValue(row[error.column]) + QLatin1Char(' ') + error.reason);
    }
    // A repeated source-and-gas pair is the later row's fault.
    const auto earlier = pairs_.Add(item.pair, item.line);
    const bool repeat = earlier.has_value();
    if (repeat) {
        RowMessage(Where(item.line) + QStringLiteral(": ") + ColumnName(Column::Gas)
                   + QLatin1Char('(') + ColumnKey(Column::Gas) + QStringLiteral("): ")
                   + QuotedValue(row[Column::Gas]) + QLatin1Char(' ')
                   + RepeatedPairs::RepeatText(*earlier));
    }

    if (!item.outcome.errors.empty() || repeat) {
        status_ = kBadRows;
    } else if (item.outcome.record) {
        if (const auto problem = ResultProblem(*item.outcome.record)) {
            status_ = kBadRows;
            RowMessage(Where(item.line) + QStringLiteral(": ") + *problem);
        }
        if (readerGone_)
            return;
        if (!streamLine.isEmpty()) {
            // The lines of consecutive good rows lie together in the batch's buffer.
            if (!held_.isEmpty() && held_.data() + held_.size() != streamLine.data())
                WriteHeldLines();
            held_ = held_.isEmpty()
                ? streamLine
                : QByteArrayView(held_.data(), held_.size() + streamLine.size());
        }
        if (files_.Csv() != nullptr) {
            files_.Csv()->Write(QByteArray::number(rowNumber_));
            files_.Csv()->Write(fileLine.sliced(1));
            if (files_.Csv()->Error() != 0)
                outputFailed_.store(true);
        }
    }

    if (keep_) {
        rows_.push_back(std::move(item.row));
        outcomes_.push_back(std::move(item.outcome));
    }
}

bool Runner::Accept(const ProjectParts& parts) const
{
    const std::optional<QString> refusal = SiteRefusal(parts.site);
    if (refusal)
        Message(*refusal);
    return !refusal;
}

std::optional<QString> Runner::SiteRefusal(const Site& site) const
{
    // Each is drawn from the site, and a map file from its geo-reference too: without
    // them there is nothing to write, and the run ends before any row is computed or any
    // file written.
    for (const auto& [given, name, onTheMap] : SiteOutputs(options_)) {
        if (given->isEmpty())
            continue;
        if (site.Empty())
            return name_ + QStringLiteral(": ")
                + Utf8("项目文件中没有%1，无法输出 %2")
                      .arg(Utf8(kSitePlanName), QLatin1String(name));
        if (onTheMap && !site.geo)
            return QStringLiteral("%1: %2: ").arg(name_, QLatin1String(name))
                + Utf8(kNoGeoReferenceText);
    }
    return std::nullopt;
}

void Runner::WriteEndOfOutput(const ProjectResult* result)
{
    if (options_.summary) {
        WriteOut(CsvSummaryHeader(CsvFlavour::Stream));
        for (const SourceResult& source : result->sources)
            WriteOut(CsvSummaryLine(source, *result, CsvFlavour::Stream));
    } else if (receptorsOut_) {
        // A receptor inside a zone is a finding of the table, not a failure of the run:
        // the status stays the rows'.
        WriteOut(ReceptorCsv(MakeSiteReport(parts_.site, *result), CsvFlavour::Stream));
    } else {
        WriteStreamHeader();
    }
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

bool Runner::RunProject()
{
    std::optional<std::vector<Row>> rows = ReadProjectInput(name_, parts_);
    // What the file lacks for an output asked for is refused before any row's work.
    if (!rows || !Accept(parts_))
        return false;
    ProjectRows source(std::move(*rows));
    // A project's rows are read already: no piece of them can be malformed.
    (void)RunRows(Jobs(), source, *this, &parts_.site);
    return true;
}

int Runner::Exec()
{
    if (!files_.Stage(options_))
        return kFailure;
    const bool read = project_ ? RunProject() : RunCsvInput(name_, Jobs(), *this);
    // A reader that has taken what it wanted (`hpdcalc-cli x.csv | head -2`) ends the
    // run as it ends a GNU tool's, but without the death by SIGPIPE that fails a script
    // under `set -o pipefail`: status 0 at once. With output files asked for, though, the
    // run did not get through, and none is written.
    if (readerGone_)
        return WritesFiles() ? kFailure : kAllGood;
    if (!read) {
        std::fflush(stdout);
        return kFailure;
    }
    if (files_.Csv() != nullptr && files_.Csv()->Error() != 0) {
        ProgramMessage(
            Utf8("无法写入%1：%2")
                .arg(QuotedPath(files_.Csv()->Target()), SystemErrorText(files_.Csv()->Error())));
        return kFailure;
    }
    if (options_.noRaise)
        parts_.raiseRule = false;

    std::optional<ProjectResult> result;
    if (keep_) {
        result = Summarize(std::exchange(outcomes_, {}), parts_.raiseRule, parts_.site);
        WarnOfDifferences(*result);
    }
    WriteEndOfOutput(result ? &*result : nullptr);
    // Standard output is complete before any file is put in place, so that a full disk
    // or a closed pipe there leaves no file behind either.
    errno = 0;
    if (stdoutError_ == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout) != 0))
        StdoutFailed(errno != 0 ? errno : EIO);
    if (readerGone_)
        return WritesFiles() ? kFailure : kAllGood;
    if (stdoutError_ != 0) {
        ProgramMessage(Utf8("无法写入标准输出：%1").arg(SystemErrorText(stdoutError_)));
        return kFailure;
    }
    const ProjectDocument document{parts_.info, parts_.raiseRule, std::exchange(rows_, {}),
                                   parts_.site};
    if (!files_.WriteAndPlace(document, result ? &*result : nullptr, options_.sheets))
        return kFailure;
    return status_;
}

} // namespace

int Run(const Options& options)
{
    return Runner(options).Exec();
}

} // namespace hpd::cli
