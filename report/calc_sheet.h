// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// How data moves through the report floor:
//
//   a calculation's hpd::CalcRecord (model/), with the texts its boxes showed
//     -> hpd::CalcSheet, the sheet's contents as plain data: a list of rows, each a
//        section heading or an item with its value, unit and note; every number is
//        written here, by the model's number texts, and nowhere above
//     -> the writers, each a function of those rows alone: Html() for word
//        processors, PlainText() for spreadsheets (QtCore), WriteSheetPdf() for an
//        A4 PDF set in SheetFont() (QtGui)
//     -> the front ends (window/, cli/), which only choose what to write and where.
//
// Nothing here includes a window header: a sheet is made the same way with or
// without a window on screen.
//
// The calculation sheet (计算书) is the whole of one calculation in Chinese, made from
// its hpd::CalcRecord and the texts the boxes show right now.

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
