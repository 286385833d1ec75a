// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "cli/csv_splitter.h"

#include <algorithm>
#include <utility>

namespace hpd::cli {

namespace {

// What a record that the reader skips as empty may hold: blanks, commas, quotes (of
// empty quoted fields) and line ends. The header is the first record with more.
bool Blank(char c)
{
    switch (c) {
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case '\v':
    case '\f':
    case ',':
    case '"': return true;
    default: return false;
    }
}

QString MegabytesText(qsizetype bytes)
{
    constexpr qsizetype kMegabyte = qsizetype{1} << 20;
    return bytes % kMegabyte == 0 ? QStringLiteral("%1 MB").arg(bytes / kMegabyte)
                                  : QStringLiteral("%1 字节").arg(bytes);
}

} // namespace

CsvSplitter::CsvSplitter(qsizetype pieceBytes, qsizetype maxRecordBytes)
    : pieceBytes_(pieceBytes), maxRecordBytes_(maxRecordBytes)
{}

std::optional<CsvPiece> CsvSplitter::TakePiece()
{
    if (pieces_.empty())
        return std::nullopt;
    CsvPiece piece = std::move(pieces_.front());
    pieces_.pop_front();
    return piece;
}

void CsvSplitter::TooLong()
{
    failure_ = InputFailure{recordLine_,
                            QString::fromUtf8("记录超过 %1 仍未结束，不是可读的 CSV 文件")
                                .arg(MegabytesText(maxRecordBytes_))};
}

void CsvSplitter::NoHeader()
{
    failure_ = InputFailure{
        1, QString::fromUtf8("文件开头 %1 内没有表头").arg(MegabytesText(maxRecordBytes_))};
}

void CsvSplitter::RecordEnd(qsizetype end)
{
    // The same bounds whether a record ends in the bytes fed at once or after them.
    if (end - recordBegin_ > maxRecordBytes_)
        return TooLong();
    if (!headerDone_ && end - begin_ > maxRecordBytes_)
        return NoHeader();
    recordBegin_ = end;
    if (headerDone_ ? end - begin_ >= pieceBytes_ : content_) {
        QByteArray bytes(pending_.constData() + begin_, end - begin_);
        begin_ = end;
        const qint64 lines = std::exchange(lines_, 0);
        if (headerDone_) {
            pieces_.push_back({std::move(bytes), line_});
        } else {
            headerDone_ = true;
            header_ = CsvHeader{std::move(bytes), lines};
        }
        line_ += lines;
    }
    recordLine_ = line_ + lines_;
}

void CsvSplitter::Step(qsizetype i, char c)
{
    if (crEnds_) {
        crEnds_ = false;
        // A CR alone ended the line, and a record with it.
        if (c != '\n')
            RecordEnd(i);
    }
    // LF, CR and CR LF are one line end each, inside quotes too.
    if (c == '\r' || (c == '\n' && !afterCr_))
        ++lines_;
    afterCr_ = c == '\r';
    if (c == '"')
        quoted_ = !quoted_;
    else if (!quoted_ && c == '\n')
        RecordEnd(i + 1);
    else if (!quoted_ && c == '\r')
        crEnds_ = true;
    if (!headerDone_ && !Blank(c))
        content_ = true;
}

bool CsvSplitter::Feed(QByteArrayView bytes)
{
    if (failure_)
        return false;
    pending_.append(bytes.data(), bytes.size());
    if (!started_) {
        // The reader takes a BOM off the start; it is no part of the header's text.
        if (pending_.size() < 3 && QByteArrayView("\xEF\xBB\xBF").startsWith(pending_))
            return true;
        started_ = true;
        if (pending_.startsWith("\xEF\xBB\xBF"))
            scanned_ = recordBegin_ = 3;
    }
    const char* data = pending_.constData();
    const qsizetype size = pending_.size();
    const auto special = [](char c) { return c == '"' || c == '\r' || c == '\n'; };
    for (qsizetype i = scanned_; i < size && !failure_; ++i) {
        // Once the header is in, a byte that is no quote and no line end, after one
        // that was no CR either, changes nothing but that the last byte was no CR: the
        // run of them is passed over at once.
        if (headerDone_ && !crEnds_ && !special(data[i])) {
            i = std::find_if(data + i, data + size, special) - data;
            afterCr_ = false;
            if (i == size)
                break;
        }
        Step(i, data[i]);
    }
    scanned_ = size;
    // What was handed on goes, at most once a feed.
    if (begin_ > 0) {
        pending_.remove(0, begin_);
        scanned_ -= begin_;
        recordBegin_ -= begin_;
        begin_ = 0;
    }
    // Blank lines and blank records before the header are held back with it.
    if (!failure_ && scanned_ - recordBegin_ > maxRecordBytes_)
        TooLong();
    else if (!failure_ && !headerDone_ && scanned_ > maxRecordBytes_)
        NoHeader();
    if (failure_) {
        pending_.clear();
        scanned_ = recordBegin_ = 0;
        return false;
    }
    return true;
}

void CsvSplitter::Finish()
{
    if (failure_)
        return;
    if (!started_) {
        // Fewer bytes than a BOM, and the start of one: they are text after all.
        started_ = true;
        (void)Feed({});
    }
    QByteArray rest = std::exchange(pending_, {}).sliced(begin_);
    begin_ = 0;
    if (!headerDone_) {
        headerDone_ = true;
        header_ = CsvHeader{std::move(rest), lines_};
    } else if (!rest.isEmpty()) {
        pieces_.push_back({std::move(rest), line_});
    }
}

void CsvSplitter::FinishRecords()
{
    if (failure_ || !headerDone_)
        return;
    if (crEnds_) {
        crEnds_ = false;
        RecordEnd(scanned_);
    }
    if (!failure_ && recordBegin_ > begin_)
        pieces_.push_back(
            {QByteArray(pending_.constData() + begin_, recordBegin_ - begin_), line_});
    pending_.clear();
    begin_ = scanned_ = recordBegin_ = 0;
}

} // namespace hpd::cli
