// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "cli/csv_splitter.h"

#include <utility>

namespace hpd::cli {

namespace {

// What a record that the reader skips as empty may hold: blanks, commas, quotes (of
// empty quoted fields) and line ends. The header is the first record with more.
bool Blank(char c)
{
    switch (c) {
    case ' ': case '\t': case '\r': case '\n': case '\v': case '\f': case ',': case '"': return true;
    default: return false;
    }
}

} // namespace

CsvSplitter::CsvSplitter(qsizetype pieceBytes, Header header, Piece piece)
    : pieceBytes_(pieceBytes), header_(std::move(header)), piece_(std::move(piece))
{
}

void CsvSplitter::RecordEnd(qsizetype end)
{
    if (headerDone_ ? end - begin_ < pieceBytes_ : !content_)
        return;
    QByteArray bytes(pending_.constData() + begin_, end - begin_);
    begin_ = end;
    const int lines = std::exchange(lines_, 0);
    if (headerDone_) {
        piece_(std::move(bytes), line_);
    } else {
        headerDone_ = true;
        header_(std::move(bytes), lines);
    }
    line_ += lines;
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

void CsvSplitter::Feed(QByteArrayView bytes)
{
    pending_.append(bytes.data(), bytes.size());
    if (!started_) {
        // The reader takes a BOM off the start; it is no part of the header's text.
        if (pending_.size() < 3 && QByteArrayView("\xEF\xBB\xBF").startsWith(pending_))
            return;
        started_ = true;
        if (pending_.startsWith("\xEF\xBB\xBF"))
            scanned_ = 3;
    }
    const char* data = pending_.constData();
    const qsizetype size = pending_.size();
    for (qsizetype i = scanned_; i < size; ++i)
        Step(i, data[i]);
    scanned_ = size;
    // What was handed on goes, at most once a feed.
    if (begin_ > 0) {
        pending_.remove(0, begin_);
        scanned_ -= begin_;
        begin_ = 0;
    }
}

void CsvSplitter::Finish()
{
    if (!started_) {
        // Fewer bytes than a BOM, and the start of one: they are text after all.
        started_ = true;
        Feed({});
    }
    QByteArray rest = std::exchange(pending_, {}).sliced(begin_);
    begin_ = 0;
    if (!headerDone_) {
        headerDone_ = true;
        header_(std::move(rest), lines_);
    } else if (!rest.isEmpty()) {
        piece_(std::move(rest), line_);
    }
}

} // namespace hpd::cli
