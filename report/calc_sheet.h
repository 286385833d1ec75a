// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// How data moves through the report floor:
//
//   a calculation's hpd::CalcRecord (model/), with the texts its boxes showed
//     -> hpd::CalcSheet, the sheet's contents as plain data: a list of rows, each a
//        section heading or an item with its value, unit and note; every number is
//        written here, by the model's number texts, and nowhere above
//     -> the writers, each a function of those rows alone: SheetHtml() (html_writer.h)
//        for word processors, PlainText() for spreadsheets (QtCore), WriteSheetPdf()
//        for an A4 PDF set in SheetFont() (QtGui)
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
#include "report/write_error.h"

namespace hpd {

// What the entry boxes show at the moment the sheet is made. A box whose text stands
// for another value than the calculation used, or that the lenient reading took only
// in part, is named in the sheet's 注意 section.
struct BoxTexts {
    QString area;
    QString wind;
    QString limit;
    QString emission;
    QString distance;
};

// A stretch of a formula's text, set on the line or raised as a superscript.
struct TextRun {
    QString text;
    bool superscript = false;
};

class CalcSheet {
public:
    // The window's sheet, checked against what its boxes show.
    CalcSheet(const CalcRecord& record, const BoxTexts& boxes);
    // A sheet made without a window, whose 计算内容 names where the calculation comes
    // from ("项目汇总表第 3 行"); no box is compared with it.
    CalcSheet(const CalcRecord& record, const QString& origin);

    // One line of the table: a section heading (item only) or an item with its
    // value, unit and note.
    struct Row {
        QString item;
        QString value;
        QString unit;
        QString note;
        // The exact single behind a value shown at a report's precision (17.841242
        // behind 17.84), for a checker; only the plain text carries it.
        QString exact;
        // The value as set on paper where plain text cannot set it (superscripts); it
        // then takes the unit and note columns too.
        QList<TextRun> formula;
        bool heading = false;
    };

    [[nodiscard]] static QString Title();
    [[nodiscard]] const QList<Row>& Rows() const noexcept { return rows_; }
    // Whether the sheet has a 注意 section: a box that shows another value than the
    // calculation used or was read only in part, or a result at a range boundary.
    [[nodiscard]] bool HasNotice() const noexcept { return notice_; }
    // The roles that sign the sheet, in order: 计算, 校核, 审核.
    [[nodiscard]] static QStringList Signatures();
    // The date the signature block carries: the day of the calculation.
    [[nodiscard]] QString Date() const { return date_; }

    // The title, then one line per row, cells separated by tabs (项目, 数值, 单位, 说明,
    // 精确值), trailing empty cells left out, then the signature lines.
    [[nodiscard]] QString PlainText() const;

private:
    CalcSheet(const CalcRecord& record, const BoxTexts* boxes, const QString& origin);
    void Add(const QString& item, const QString& value = {}, const QString& unit = {},
             const QString& note = {}, const QString& exact = {});
    void Heading(const QString& text);
    void AddBasis(const CalcRecord& record, const QString& origin);
    void AddNotice(const CalcRecord& record, const BoxTexts* boxes);
    void AddInputs(const CalcRecord& record);
    void AddClass(const CalcRecord& record);
    void AddDistanceWorking(const CalcRecord& record);
    void AddEmissionWorking(const CalcRecord& record);
    void AddDistanceResult(const CalcRecord& record, bool window);
    void AddEmissionResult(const CalcRecord& record, bool window);

    QList<Row> rows_;
    QString date_;
    bool notice_ = false;
};

// The default file name for a sheet saved at the given time:
// 卫生防护距离计算书-YYYYMMDD-HHMM.pdf.
[[nodiscard]] QString DefaultPdfName(const QDateTime& at);

// Writes the sheet as an A4 PDF (WriteHtmlPdf): its CJK font embedded, the table's
// header on every page, the page numbers at the foot, and atomically: the file at path
// appears complete or not at all, and an earlier file of that name stays as it was
// when the write fails. On failure returns false with the reason in error.
[[nodiscard]] WriteError WriteSheetPdf(const CalcSheet& sheet, const QString& path);

} // namespace hpd
