// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "cli/input.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>
#include <variant>

#include "cli/csv_splitter.h"
#include "cli/messages.h"
#include "cli/row_pipeline.h"
#include "project/csv_reader.h"
#include "project/file_io.h"
#include "project/text_encoding.h"
#include "project/utf8.h"

namespace hpd::cli {

namespace {

// The input is read in pieces of about this size, each by a thread of its own: some
// dozen rows, a millisecond or two of calculation.
constexpr qsizetype kPieceBytes = 1 << 12;
// The longest record of a CSV input: a row of nine cells is some hundred bytes, and an
// endless input without line ends (/dev/zero) must end in a message, not fill memory.
constexpr qsizetype kMaxRecordBytes = qsizetype{1} << 20;

// The next bytes of the file, or of standard input when file is null: how many, 0 at
// the end, -1 (and a message) on an error.
qint64 ReadSome(const QString& name, QFile* file, QByteArray& chunk)
{
    if (file != nullptr) {
        errno = 0;
        const qint64 n = file->read(chunk.data(), chunk.size());
        if (n < 0) {
            ProgramMessage(Utf8("无法读取%1：%2")
                               .arg(QuotedPath(name),
                                    errno != 0 ? SystemErrorText(errno) : file->errorString()));
        }
        return n;
    }
    const std::size_t n =
        std::fread(chunk.data(), 1, static_cast<std::size_t>(chunk.size()), stdin);
    if (n == 0 && std::ferror(stdin) != 0) {
        ProgramMessage(Utf8("无法读取标准输入：%1").arg(SystemErrorText(errno)));
        return -1;
    }
    return static_cast<qint64>(n);
}

// Opens the named input, a file or a stream; false (and a message) when it cannot be.
bool OpenInput(const QString& name, QFile& file)
{
    // Any stream is read as a file is, a pipe (/dev/stdin, <(…), a named pipe, whose
    // opening waits for its writer as cat's does) or a device; the record bound ends
    // an endless one. Only a folder is refused here, before it is opened.
    if (QFileInfo(name).isDir()) {
        ProgramMessage(Utf8("无法打开%1：%2").arg(QuotedPath(name), SystemErrorText(EISDIR)));
        return false;
    }
    if (const auto why = OpenFile(file, QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        ProgramMessage(Utf8("无法打开%1：%2").arg(QuotedPath(name), *why));
        return false;
    }
    return true;
}

} // namespace

QString Where(const QString& name, bool project, qint64 line)
{
    return project ? name + QStringLiteral(":row %1").arg(line)
                   : name + QStringLiteral(":%1").arg(line);
}

namespace {

bool IsUtf16(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
}

// Feeds the regular file from its start to its end to decoder: whether it decoded
// cleanly. readFailed, and a message, when it could not be read.
bool DecodesWhole(const QString& name, QFile& file, QByteArray& chunk, TextDecoder& decoder,
                  bool& readFailed)
{
    if (readFailed)
        return false;
    if (!file.seek(0)) {
        ProgramMessage(Utf8("%1: 读取出错：%2").arg(name, file.errorString()));
        readFailed = true;
        return false;
    }
    for (;;) {
        const qint64 n = ReadSome(name, &file, chunk);
        readFailed = n < 0;
        if (n <= 0)
            return n == 0 && decoder.Finish();
        if (!decoder.Feed(QByteArrayView(chunk.constData(), n), nullptr))
            return false;
    }
}

// A regular file's encoding, judged from the whole file, which in UTF-16 is checked
// whole too, so that a file that does not decode cleanly gives no rows; the file is
// left at its start. Nothing, and a message, when it cannot be read or is refused.
std::optional<TextEncoding> FileEncoding(const QString& name, QFile& file, QByteArray& chunk)
{
    const qint64 n = ReadSome(name, &file, chunk);
    if (n < 0)
        return std::nullopt;
    bool readFailed = false;
    const TextEncoding encoding =
        JudgeEncoding(QByteArrayView(chunk.constData(), n), [&](TextDecoder& decoder) {
            return DecodesWhole(name, file, chunk, decoder, readFailed);
        });
    if (IsUtf16(encoding)) {
        TextDecoder check(encoding);
        if (!DecodesWhole(name, file, chunk, check, readFailed) && !readFailed) {
            Message(Where(name, false, check.Failure()->line) + QStringLiteral(": ")
                    + check.Failure()->reason);
            return std::nullopt;
        }
    }
    if (readFailed)
        return std::nullopt;
    if (!file.seek(0)) {
        ProgramMessage(Utf8("%1: 读取出错：%2").arg(name, file.errorString()));
        return std::nullopt;
    }
    return encoding;
}

// A stream's encoding, judged from its first bytes, which are read into head; a stream
// cannot be read twice. Nothing, and a message, when it cannot be read.
std::optional<TextEncoding> StreamEncoding(const QString& name, QFile* file, QByteArray& chunk,
                                           QByteArray& head)
{
    while (head.size() < kEncodingProbeBytes) {
        const qint64 n = ReadSome(name, file, chunk);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return JudgeEncoding(head, true);
        head.append(chunk.constData(), n);
    }
    return JudgeEncoding(head, false);
}

// The input's bytes as UTF-8 for the splitter: themselves, or decoded from another
// encoding, whose fault ends the reading at its line, after the rows before it.
class Utf8Input {
public:
    explicit Utf8Input(TextEncoding encoding) : encoding_(encoding), decoder_(encoding) {}

    // False at a fault; utf8 is what comes before it.
    bool Decode(QByteArrayView bytes, QByteArrayView& utf8)
    {
        if (encoding_ == TextEncoding::Utf8) {
            utf8 = bytes;
            return true;
        }
        decoded_.clear();
        const bool clean = decoder_.Feed(bytes, &decoded_);
        utf8 = decoded_;
        return clean || Failed();
    }
    // The end of the input.
    bool Finish() { return encoding_ == TextEncoding::Utf8 || decoder_.Finish() || Failed(); }

    [[nodiscard]] const std::optional<InputFailure>& Fault() const noexcept { return fault_; }

private:
    bool Failed()
    {
        fault_ = InputFailure{decoder_.Failure()->line, decoder_.Failure()->reason};
        return false;
    }

    TextEncoding encoding_;
    TextDecoder decoder_;
    QByteArray decoded_;
    std::optional<InputFailure> fault_;
};

// The input's encoding, told when it is not UTF-8: a regular file's judged whole, a
// stream's from its first bytes, read into head.
std::optional<TextEncoding> InputEncoding(const QString& name, QFile* file, QByteArray& chunk,
                                          QByteArray& head)
{
    const std::optional<TextEncoding> encoding = file != nullptr && QFileInfo(*file).isFile()
        ? FileEncoding(name, *file, chunk)
        : StreamEncoding(name, file, chunk, head);
    if (encoding && *encoding != TextEncoding::Utf8)
        Message(name + QStringLiteral(": ") + EncodingNotice(*encoding));
    return encoding;
}

// A CSV input read as the pipeline asks for pieces: a chunk of the file at a time into
// the splitter, which cuts it where records end; the pieces are read under the header,
// checked here first, by whichever thread takes them.
class CsvInput final : public RowSource {
public:
    explicit CsvInput(const QString& name) : name_(name), file_(name) {}

    // Opens the input and judges its encoding; false, and a message, when it cannot be.
    [[nodiscard]] bool Open();
    [[nodiscard]] bool Next(RowBatch& batch) override;
    // Once the run is over, with the fault of a malformed piece, if one was delivered:
    // false, and a message, when the input could not be read whole or is malformed.
    [[nodiscard]] bool Finish(std::optional<InputFailure> pieceFault);

private:
    // Reads and cuts the next chunk, or ends the input.
    void ReadMore();
    // Cuts the input's next UTF-8 text; clean is false when its encoding failed after it.
    void Cut(QByteArrayView utf8, bool clean);
    // The end of the input for the splitter: after a fault of its encoding, only the
    // records that ended before it.
    void End();
    void TakeHeader();

    QString name_;
    QFile file_;
    // Standard input is read through the C library, which ends a pipe's input as the
    // end of the file on every system; Qt's file engine takes a Windows pipe's end for
    // an error.
    QFile* source_ = nullptr;
    QByteArray chunk_{qsizetype{1} << 16, Qt::Uninitialized};
    QByteArray head_; // a stream's first bytes, read to judge its encoding
    bool headCut_ = false;
    std::optional<Utf8Input> text_;
    CsvSplitter splitter_{kPieceBytes, kMaxRecordBytes};
    CsvHeader header_; // set once, before any piece is handed out
    bool ended_ = false;
    bool readFailed_ = false;
    std::optional<InputFailure> failure_; // of the splitter or the header
};

bool CsvInput::Open()
{
    if (name_ != QLatin1String("-")) {
        if (!OpenInput(name_, file_))
            return false;
        source_ = &file_;
    }
    const std::optional<TextEncoding> encoding = InputEncoding(name_, source_, chunk_, head_);
    if (!encoding)
        return false;
    text_.emplace(*encoding);
    return true;
}

bool CsvInput::Next(RowBatch& batch)
{
    for (;;) {
        if (std::optional<CsvPiece> piece = splitter_.TakePiece()) {
            batch.csv = std::move(piece->bytes);
            batch.firstLine = piece->firstLine;
            batch.header = &header_;
            return true;
        }
        if (ended_ || failure_)
            return false;
        ReadMore();
    }
}

void CsvInput::ReadMore()
{
    if (!headCut_) {
        headCut_ = true;
        QByteArrayView utf8;
        const bool clean = text_->Decode(head_, utf8);
        return Cut(utf8, clean);
    }
    const qint64 n = ReadSome(name_, source_, chunk_);
    if (n < 0) {
        readFailed_ = ended_ = true;
        return;
    }
    if (n == 0) {
        (void)text_->Finish();
        return End();
    }
    QByteArrayView utf8;
    const bool clean = text_->Decode(QByteArrayView(chunk_.constData(), n), utf8);
    Cut(utf8, clean);
}

void CsvInput::Cut(QByteArrayView utf8, bool clean)
{
    const bool fed = utf8.isEmpty() || splitter_.Feed(utf8);
    TakeHeader();
    // A record past the bound is the fault told, even after a header that does not read.
    if (!fed)
        failure_ = splitter_.Failure();
    if (!clean && !failure_)
        End();
}

void CsvInput::End()
{
    ended_ = true;
    if (text_->Fault())
        splitter_.FinishRecords();
    else
        splitter_.Finish();
    TakeHeader();
}

void CsvInput::TakeHeader()
{
    std::optional<CsvHeader> header = splitter_.TakeHeader();
    if (!header)
        return;
    CsvReader check([](CsvRecord&&) {});
    if (!check.Feed(header->bytes) || !check.Finish()) {
        failure_ = FileFailure(*check.Failure(), 0);
        // The pieces cut after a header that does not read are none of the run's.
        while (splitter_.TakePiece()) {}
        return;
    }
    header_ = std::move(*header);
    // A header ended by a CR alone would join a piece's leading LF into one CR LF, and
    // every line of that piece would be counted one short: as CR LF it ends the same.
    if (header_.bytes.endsWith('\r'))
        header_.bytes.append('\n');
}

bool CsvInput::Finish(std::optional<InputFailure> pieceFault)
{
    if (readFailed_)
        return false;
    // The rows read before a malformed line still went out: they may have gone already
    // had the other threads been quicker, and the exit status says the run failed.
    std::optional<InputFailure> failure = failure_;
    if (!failure)
        failure = std::move(pieceFault);
    if (!failure)
        failure = text_->Fault();
    if (failure) {
        Message(Where(name_, false, failure->line) + QStringLiteral(": ") + failure->message);
        return false;
    }
    return true;
}

} // namespace

bool RunCsvInput(const QString& name, int jobs, RowSink& sink)
{
    CsvInput input(name);
    if (!input.Open())
        return false;
    std::optional<InputFailure> pieceFault = RunRows(jobs, input, sink);
    return input.Finish(std::move(pieceFault));
}

bool IsProjectInput(const QString& name)
{
    return name != QLatin1String("-")
        && QFileInfo(name).suffix().compare(Utf8(kProjectSuffix), Qt::CaseInsensitive) == 0;
}

std::optional<std::vector<Row>> ReadProjectInput(const QString& name, ProjectParts& parts)
{
    // A file that cannot be read is the program's message; what is wrong inside one
    // names the file as a bad cell does.
    auto bytes = ReadWholeFile(name);
    if (const auto* why = std::get_if<QString>(&bytes)) {
        ProgramMessage(Utf8("无法打开%1：%2").arg(QuotedPath(name), *why));
        return std::nullopt;
    }
    ProjectReading reading = ParseProjectJson(std::get<QByteArray>(bytes));
    if (!reading.document) {
        Message(name + QStringLiteral(": ") + reading.error);
        return std::nullopt;
    }
    ProjectDocument& document = *reading.document;
    parts.info = document.info;
    parts.raiseRule = document.raiseRule;
    parts.site = std::move(document.site);
    return std::move(document.rows);
}

bool ProjectRows::Next(RowBatch& batch)
{
    const std::size_t end = std::min(rows_.size(), next_ + kBatchRows);
    batch.items.resize(end - next_);
    for (PipelineItem& item : batch.items) {
        item.line = static_cast<qint64>(next_) + 1;
        item.row = std::move(rows_[next_++]);
    }
    return !batch.items.empty();
}

} // namespace hpd::cli
