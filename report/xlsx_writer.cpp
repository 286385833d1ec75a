// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "report/xlsx_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <charconv>
#include <iterator>
#include <system_error>

#include "model/number_text.h"
#include "report/csv_writer.h"
#include "report/project_report.h"
#include "report/utf8.h"

namespace hpd {

namespace {

// The double a single stands for: the one its shortest text reads as. libxlsxwriter
// prints a double with 16 significant digits, so the single 0.036f itself would be
// written 0.03599999845.
double AsWritten(float value)
{
    const QByteArray text = ShortestText(value).toLatin1();
    double result = 0.0;
    std::from_chars(text.constData(), text.constData() + text.size(), result);
    return result;
}

class Sheet {
public:
    Sheet(lxw_workbook* book, const char* name) : sheet_(workbook_add_worksheet(book, name)) {}
    [[nodiscard]] bool Valid() const noexcept { return sheet_ != nullptr; }
    [[nodiscard]] lxw_worksheet* Get() const noexcept { return sheet_; }

    void Text(lxw_row_t row, lxw_col_t col, const QString& text, lxw_format* format = nullptr)
    {
        if (text.isEmpty() && !format)
            return;
        Track(worksheet_write_string(sheet_, row, col, text.toUtf8().constData(), format));
    }
    void Number(lxw_row_t row, lxw_col_t col, double value, lxw_format* format)
    {
        Track(worksheet_write_number(sheet_, row, col, value, format));
    }
    void Width(lxw_col_t col, double width)
    {
        Track(worksheet_set_column(sheet_, col, col, width, nullptr));
    }
    [[nodiscard]] lxw_error Error() const noexcept { return error_; }

private:
    void Track(lxw_error e)
    {
        if (error_ == LXW_NO_ERROR)
            error_ = e;
    }
    lxw_worksheet* sheet_;
    lxw_error error_ = LXW_NO_ERROR;
};

struct Formats {
    lxw_format* title;
    lxw_format* header;
    lxw_format* general; // inputs, Qc/Cm, A-D: all their digits, as the table shows them
    lxw_format* twoDecimals; // L
    lxw_format* whole;       // levels and distances adopted
};

Formats MakeFormats(lxw_workbook* book)
{
    Formats f{};
    f.title = workbook_add_format(book);
    format_set_bold(f.title);
    format_set_font_size(f.title, 14);
    f.header = workbook_add_format(book);
    format_set_bold(f.header);
    format_set_text_wrap(f.header);
    format_set_align(f.header, LXW_ALIGN_CENTER);
    format_set_align(f.header, LXW_ALIGN_VERTICAL_CENTER);
    format_set_border(f.header, LXW_BORDER_THIN);
    format_set_bg_color(f.header, 0xE8E8E8);
    f.general = workbook_add_format(book);
    f.twoDecimals = workbook_add_format(book);
    format_set_num_format(f.twoDecimals, "0.00");
    f.whole = workbook_add_format(book);
    format_set_num_format(f.whole, "0");
    return f;
}

void WriteHeader(Sheet& sheet, lxw_row_t row, const QStringList& header, const Formats& f)
{
    for (qsizetype c = 0; c < header.size(); ++c)
        sheet.Text(row, static_cast<lxw_col_t>(c), header[c], f.header);
}

void WriteSummary(Sheet& sheet, const ProjectDocument& document, const ProjectResult& result,
                  const ProjectReport& report, const Formats& f)
{
    const ProjectInfo& info = document.info;
    sheet.Text(0, 0, info.name.isEmpty() ? ProjectReport::Title()
                                         : info.name + QStringLiteral("　") + ProjectReport::Title(),
               f.title);
    QStringList first;
    QStringList second;
    const QList<std::pair<QString, QString>>& fields = report.InfoSection().fields;
    for (qsizetype i = 1; i < fields.size(); ++i)
        (i <= 2 || fields[i].first == QStringLiteral("日期") ? first : second)
            .append(fields[i].first + QStringLiteral("：") + fields[i].second);
    sheet.Text(1, 0, first.join(QStringLiteral("　")));
    sheet.Text(2, 0, second.join(QStringLiteral("　")));

    const lxw_row_t top = 3;
    WriteHeader(sheet, top, report.SourceSection().table.header, f);
    worksheet_freeze_panes(sheet.Get(), top + 1, 1);
    lxw_row_t row = top + 1;
    for (const SourceResult& source : result.sources) {
        sheet.Text(row, 0, source.name);
        sheet.Number(row, 1, static_cast<double>(source.rows.size()), f.whole);
        if (source.governingRow) {
            sheet.Text(row, 2, result.rows[*source.governingRow].input->gas);
            sheet.Number(row, 3, AsWritten(source.distance), f.twoDecimals);
            if (source.level > 0.0)
                sheet.Number(row, 4, source.level, f.whole);
        }
        sheet.Text(row, 5, source.raised ? QStringLiteral("是") : QStringLiteral("否"));
        if (source.adopted)
            sheet.Number(row, 6, *source.adopted, f.whole);
        ++row;
    }
    ++row;
    for (const QString& note : report.SourceSection().notes)
        sheet.Text(row++, 0, note);
    const double widths[] = {18, 10, 16, 16, 10, 10, 18};
    for (std::size_t c = 0; c < std::size(widths); ++c)
        sheet.Width(static_cast<lxw_col_t>(c), widths[c]);
}

// A computed row's class and results, columns K to R; why it has none goes to notes.
void WriteResults(Sheet& sheet, lxw_row_t row, const CalcRecord& r, const Formats& f,
                  QStringList& notes)
{
    sheet.Text(row, 10, Utf8(ClassName(r.sourceClass)));
    if (r.HasRatio())
        sheet.Number(row, 11, AsWritten(r.L0), f.general);
    if (!r.HasResult()) {
        notes.append(r.outcome == Outcome::Fault ? QStringLiteral("计算出错，没有结果")
                                                 : QStringLiteral("在搜索范围内未找到卫生防护距离"));
        return;
    }
    sheet.Number(row, 12, AsWritten(r.coefficients.A), f.general);
    sheet.Number(row, 13, AsWritten(r.coefficients.B), f.general);
    sheet.Number(row, 14, AsWritten(r.coefficients.C), f.general);
    sheet.Number(row, 15, AsWritten(r.coefficients.D), f.general);
    sheet.Number(row, 16, AsWritten(r.distance), f.twoDecimals);
    if (r.level.defined)
        sheet.Number(row, 17, r.level.adopted, f.whole);
}

void WriteRows(Sheet& sheet, const ProjectDocument& document, const ProjectResult& result,
               const Formats& f)
{
    QStringList header{QStringLiteral("行号"), QStringLiteral("污染源"), QStringLiteral("污染物")};
    for (const Column c : {Column::Area, Column::Wind, Column::Limit, Column::Stack, Column::Share,
                           Column::Index, Column::Emission})
        header.append(ColumnHeader(c));
    header << QStringLiteral("类别") << QStringLiteral("Qc/Cm") << QStringLiteral("A")
           << QStringLiteral("B") << QStringLiteral("C") << QStringLiteral("D")
           << QStringLiteral("L (m)") << QStringLiteral("级别 (m)") << QStringLiteral("说明");
    WriteHeader(sheet, 0, header, f);
    worksheet_freeze_panes(sheet.Get(), 1, 3);

    for (std::size_t i = 0; i < result.rows.size(); ++i) {
        const auto row = static_cast<lxw_row_t>(i + 1);
        const RowOutcome& outcome = result.rows[i];
        sheet.Number(row, 0, static_cast<double>(i + 1), f.whole);
        QStringList notes;
        for (const CellError& error : outcome.errors)
            notes.append(error.Message());
        if (outcome.input) {
            const RowInput& in = *outcome.input;
            sheet.Text(row, 1, in.source);
            sheet.Text(row, 2, in.gas);
            sheet.Number(row, 3, in.area, f.general);
            sheet.Number(row, 4, in.wind, f.general);
            sheet.Number(row, 5, in.limit, f.general);
            sheet.Text(row, 6, ChoiceText(Column::Stack, in.selections));
            sheet.Text(row, 7, ChoiceText(Column::Share, in.selections));
            sheet.Text(row, 8, ChoiceText(Column::Index, in.selections));
            sheet.Number(row, 9, in.emission, f.general);
        } else {
            // The cells as typed, so that the sheet shows what to mend.
            for (std::size_t c = 0; c < kColumnCount; ++c)
                sheet.Text(row, static_cast<lxw_col_t>(c + 1), document.rows[i].cells[c]);
        }
        if (outcome.Good())
            WriteResults(sheet, row, *outcome.record, f, notes);
        sheet.Text(row, 18, notes.join(QStringLiteral("；")));
    }
    const double widths[] = {6, 16, 14, 11, 10, 14, 8, 11, 10, 13, 6, 11, 10, 10, 10, 10, 11, 9, 30};
    for (std::size_t c = 0; c < std::size(widths); ++c)
        sheet.Width(static_cast<lxw_col_t>(c), widths[c]);
}

// A path as libxlsxwriter opens it: it takes UTF-8 on Windows (and widens it there), and
// passes the bytes to fopen elsewhere.
QByteArray LibraryPath(const QString& path)
{
#ifdef _WIN32
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

QString Failure(lxw_error error)
{
    return QStringLiteral("无法写入 Excel 文件：%1").arg(QString::fromUtf8(lxw_strerror(error)));
}

} // namespace

std::optional<QString> WriteProjectXlsx(const ProjectDocument& document, const ProjectResult& result,
                                        const QString& path)
{
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        return QStringLiteral("文件夹不存在：%1").arg(QDir::toNativeSeparators(folder.path()));
    // A name reserved in the target's folder, so that the rename below stays on one file
    // system and is atomic; an ASCII name, so that only the folder's own name depends on
    // how the library opens paths.
    QTemporaryFile temporary(folder.filePath(QStringLiteral(".hpdcalc-XXXXXX.xlsx")));
    if (!temporary.open())
        return temporary.errorString();
    const QString temporaryName = temporary.fileName();
    temporary.close();
    const QByteArray temporaryPath = LibraryPath(temporaryName);

    const ProjectReport report(document, result);
    lxw_workbook_options options{};
#ifdef _WIN32
    // tmpfile() on Windows makes its files in the drive's root, where a user may not write.
    QByteArray tmpdir = LibraryPath(QDir::toNativeSeparators(folder.path()));
    options.tmpdir = tmpdir.data();
#endif
    lxw_workbook* book = workbook_new_opt(temporaryPath.constData(), &options);
    if (!book)
        return Failure(LXW_ERROR_MEMORY_MALLOC_FAILED);
    const Formats formats = MakeFormats(book);
    Sheet summary(book, "汇总");
    Sheet rows(book, "计算明细");
    lxw_error error = LXW_NO_ERROR;
    if (summary.Valid() && rows.Valid()) {
        WriteSummary(summary, document, result, report, formats);
        WriteRows(rows, document, result, formats);
        error = summary.Error() != LXW_NO_ERROR ? summary.Error() : rows.Error();
    } else {
        error = LXW_ERROR_MEMORY_MALLOC_FAILED;
    }
    const lxw_error closed = workbook_close(book);
    if (error == LXW_NO_ERROR)
        error = closed;
    if (error != LXW_NO_ERROR)
        return Failure(error);

    // Put in place by QSaveFile, as the PDF and the CSV are: its rename is atomic too, and
    // the file gets the permissions of the one it replaces, or those of any new file,
    // where a rename of the temporary file would leave its owner-only ones.
    QFile written(temporaryName);
    if (!written.open(QIODevice::ReadOnly))
        return Failure(LXW_ERROR_CREATING_TMPFILE);
    const QByteArray bytes = written.readAll();
    written.close();
    QSaveFile file(target.absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("无法写入 %1：%2")
            .arg(QDir::toNativeSeparators(path), file.errorString());
    return std::nullopt;
}

} // namespace hpd
