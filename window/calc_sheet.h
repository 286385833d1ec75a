// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The calculation sheet (计算书): the whole of the last calculation in Chinese, made
// from its hpd::CalcRecord and the texts the boxes show right now. One list of rows
// feeds every form it takes: an HTML table for word processors, tab-separated text
// for spreadsheets, and an A4 PDF.

#include <QDateTime>
#include <QList>
#include <QString>

#include "model/calc_record.h"

namespace hpd {

// What the entry boxes show at the moment the sheet is made. A box whose text stands
// for another value than the calculation used is named in the sheet's notice.
struct BoxTexts {
    QString area;
    QString wind;
    QString limit;
    QString emission;
    QString distance;
};

class CalcSheet {
public:
    CalcSheet(const CalcRecord& record, const BoxTexts& boxes);

    // One line of the table: a section heading (item only) or an item with its
    // value, unit and note.
    struct Row {
        QString item;
        QString value;
        QString unit;
        QString note;
        bool heading = false;
    };

    [[nodiscard]] static QString Title();
    [[nodiscard]] const QList<Row>& Rows() const noexcept { return rows_; }
    // Whether a box shows another value than the calculation used.
    [[nodiscard]] bool HasNotice() const noexcept { return notice_; }

    // The title, then one table with a row per line of the sheet.
    [[nodiscard]] QString Html() const;
    // The title, then one line per row, cells separated by tabs, trailing empty
    // cells left out.
    [[nodiscard]] QString PlainText() const;

private:
    void Add(const QString& item, const QString& value = {}, const QString& unit = {},
             const QString& note = {});
    void Heading(const QString& text);
    void AddBasis(const CalcRecord& record);
    void AddNotice(const CalcRecord& record, const BoxTexts& boxes);
    void AddInputs(const CalcRecord& record);
    void AddClass(const CalcRecord& record);
    void AddDistanceWorking(const CalcRecord& record);
    void AddEmissionWorking(const CalcRecord& record);
    void AddDistanceResult(const CalcRecord& record);
    void AddEmissionResult(const CalcRecord& record);

    QList<Row> rows_;
    bool notice_ = false;
};

// The default file name for a sheet saved at the given time:
// 卫生防护距离计算书-YYYYMMDD-HHMM.pdf.
[[nodiscard]] QString DefaultPdfName(const QDateTime& at);

// Writes the sheet as an A4 PDF with its CJK font embedded, atomically: the file at
// path appears complete or not at all, and an earlier file of that name stays as it
// was when the write fails. On failure returns false with the reason in error.
bool WriteSheetPdf(const CalcSheet& sheet, const QString& path, QString* error);

} // namespace hpd
