// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "report/xlsx_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <optional>
#include <iterator>
#include <system_error>

#include "project/file_io.h"
#include "report/project_report.h"
#include "report/terms.h"
#include "project/utf8.h"

namespace hpd {

namespace {

// The most characters a cell holds in Excel, counted as it counts them, in UTF-16 units.
constexpr qsizetype kMaxCellCharacters = 32767;

// The cell's name as Excel shows it ("B5").
QString CellName(lxw_row_t row, lxw_col_t col)
{
    char name[LXW_MAX_CELL_NAME_LENGTH] = {};
    lxw_rowcol_to_cell(name, row, col);
    return QString::fromLatin1(name);
}

// A worksheet that keeps its first failure and the cell it was in. `where` names a cell
// for the user ("第 4 行的“污染源”").
class Sheet {
public:
    using Where = QString (*)(lxw_row_t row, lxw_col_t col, const QStringList& header);

    Sheet(lxw_workbook* book, const char* name, Where where)
        : sheet_(workbook_add_worksheet(book, name)), where_(where)
    {}
    [[nodiscard]] bool Valid() const noexcept { return sheet_ != nullptr; }
    [[nodiscard]] lxw_worksheet* Get() const noexcept { return sheet_; }
    void SetHeader(const QStringList& header) { header_ = header; }

    void Text(lxw_row_t row, lxw_col_t col, const QString& text, lxw_format* format = nullptr)
    {
        if (text.isEmpty() && !format)
            return;
        // Refused here rather than by the library, which would print its own warning
        // and give no cell.
        if (text.size() > kMaxCellCharacters) {
            if (failure_.isEmpty())
                failure_ = QStringLiteral("%1有 %2 个字符，超过 Excel 单元格的上限 %3 个字符")
                               .arg(where_(row, col, header_))
                               .arg(text.size())
                               .arg(kMaxCellCharacters);
            return;
        }
        Track(worksheet_write_string(sheet_, row, col, text.toUtf8().constData(), format), row,
              col);
    }
    void Number(lxw_row_t row, lxw_col_t col, double value, lxw_format* format)
    {
        Track(worksheet_write_number(sheet_, row, col, value, format), row, col);
    }
    void Width(lxw_col_t col, double width)
    {
        Track(worksheet_set_column(sheet_, col, col, width, nullptr), 0, col);
    }
    // Why the sheet is not complete, empty when it is.
    [[nodiscard]] const QString& Failure() const noexcept { return failure_; }

private:
    void Track(lxw_error e, lxw_row_t row, lxw_col_t col)
    {
        if (e != LXW_NO_ERROR && failure_.isEmpty())
            failure_ = QStringLiteral("%1未能写入（%2）")
                           .arg(where_(row, col, header_), QString::fromUtf8(lxw_strerror(e)));
    }
    lxw_worksheet* sheet_;
    Where where_;
    QStringList header_;
    QString failure_;
};

QString SummaryCell(lxw_row_t row, lxw_col_t col, const QStringList& /*header*/)
{
    return QStringLiteral("工作表“汇总”的单元格 %1 ").arg(CellName(row, col));
}

// The sheet's row r is the project's row r: the header takes row 0.
QString RowsCell(lxw_row_t row, lxw_col_t col, const QStringList& header)
{
    return QStringLiteral("第 %1 行的“%2”（工作表“计算明细”的单元格 %3）")
        .arg(row)
        .arg(header.value(static_cast<qsizetype>(col)), CellName(row, col));
}

struct Formats {
    lxw_format* title;
    lxw_format* header;
    lxw_format* general;     // inputs, Qc/Cm, A-D: all their digits, as the table shows them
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
    sheet.Text(0, 0,
               info.name.isEmpty() ? ProjectReport::Title()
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
        notes.append(r.outcome == Outcome::Fault ? FaultNoResultText() : Utf8(kNoRootText));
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
    QStringList header{Utf8(kRowNumberName), ColumnName(Column::Source), ColumnName(Column::Gas)};
    for (const Column c : {Column::Area, Column::Wind, Column::Limit, Column::Stack, Column::Share,
                           Column::Index, Column::Emission})
        header.append(ColumnHeader(c));
    for (const ResultTerms& terms : kResultTerms)
        header.append(Utf8(terms.name));
    header << Utf8(kNotesName);
    sheet.SetHeader(header);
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
    const double widths[] = {6, 16, 14, 11, 10, 14, 8,  11, 10, 13,
                             6, 11, 10, 10, 10, 10, 11, 9,  30};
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

// Why libxlsxwriter could not finish the workbook. Its own words are English; the
// system's reason, where its failed call left one, is the one users meet (a full disk).
QString LibraryFailure(lxw_error error, int systemError)
{
    switch (systemError) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
    case EIO:
    case EROFS:
    case EACCES:
    case EPERM:
        return QStringLiteral("Excel 文件的临时文件未能写完：%1").arg(SystemErrorText(systemError));
    default: break;
    }
    return QStringLiteral("Excel 文件未能生成（%1）").arg(QString::fromUtf8(lxw_strerror(error)));
}

// Where libxlsxwriter writes the workbook before its bytes are put in place.
class WorkbookFile {
public:
    explicit WorkbookFile(const QFileInfo& target)
        : temporary_(target.absoluteDir().filePath(target.fileName()
                                                   + QStringLiteral(".hpdcalc-XXXXXX.xlsx.part")))
    {}
    ~WorkbookFile() { Remove(); }
    WorkbookFile(const WorkbookFile&) = delete;
    WorkbookFile& operator=(const WorkbookFile&) = delete;

    std::optional<QString> Open()
    {
#ifdef __linux__
        memory_ = memfd_create("hpdcalc-workbook", MFD_CLOEXEC);
        if (memory_ >= 0 && QFileInfo::exists(QStringLiteral("/proc/self/fd/%1").arg(memory_))) {
            path_ = QStringLiteral("/proc/self/fd/%1").arg(memory_);
            return std::nullopt;
        }
        if (memory_ >= 0)
            ::close(memory_);
        memory_ = -1;
#endif
        errno = 0;
        if (!temporary_.open())
            return errno != 0 ? SystemErrorText(errno) : temporary_.errorString();
        path_ = temporary_.fileName();
        // Removed by a signal's handler should one end the program while it exists.
        guard_.emplace(path_);
        temporary_.close();
        return std::nullopt;
    }

    [[nodiscard]] const QString& Path() const noexcept
    {
        return path_;
    }

    void Remove()
    {
#ifdef __linux__
        if (memory_ >= 0)
            ::close(memory_);
        memory_ = -1;
#endif
        if (guard_) {
            temporary_.remove();
            guard_.reset();
        }
    }

private:
    QTemporaryFile temporary_;
    std::optional<TemporaryFileGuard> guard_;
    QString path_;
#ifdef __linux__
    int memory_ = -1;
#endif
};

} // namespace

std::optional<QString> WriteProjectXlsx(const ProjectDocument& document,
                                        const ProjectResult& result, const QString& path)
{
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        return SystemErrorText(ENOENT);
    // libxlsxwriter writes only to a path, and prints its own lines when a write fails.
    // On Linux that path is a file in memory, so that a full disk meets only the checked
    // WriteWholeFile below and nothing is left on disk by a kill. Elsewhere (or without
    // memfd) the workbook is made in a temporary file beside the target, created
    // exclusively under an unpredictable name, and named for what it is, so that one a
    // kill -9 left behind is recognised and not hidden.
    WorkbookFile working(target);
    if (auto why = working.Open())
        return why;
    const QByteArray temporaryPath = LibraryPath(working.Path());
    const auto removeTemporary = [&working] { working.Remove(); };

    const ProjectReport report(document, result);
    lxw_workbook_options options{};
#ifdef _WIN32
    // tmpfile() on Windows makes its files in the drive's root, where a user may not write.
    QByteArray tmpdir = LibraryPath(QDir::toNativeSeparators(folder.path()));
    options.tmpdir = tmpdir.data();
#endif
    lxw_workbook* book = workbook_new_opt(temporaryPath.constData(), &options);
    if (!book) {
        removeTemporary();
        return LibraryFailure(LXW_ERROR_MEMORY_MALLOC_FAILED, 0);
    }
    const Formats formats = MakeFormats(book);
    Sheet summary(book, "汇总", SummaryCell);
    Sheet rows(book, "计算明细", RowsCell);
    QString failure;
    if (summary.Valid() && rows.Valid()) {
        WriteSummary(summary, document, result, report, formats);
        WriteRows(rows, document, result, formats);
        failure = !summary.Failure().isEmpty() ? summary.Failure() : rows.Failure();
    } else {
        failure = LibraryFailure(LXW_ERROR_MEMORY_MALLOC_FAILED, 0);
    }
    errno = 0;
    const lxw_error closed = workbook_close(book);
    const int closeErrno = errno;
    if (failure.isEmpty() && closed != LXW_NO_ERROR)
        failure = LibraryFailure(closed, closeErrno);
    if (!failure.isEmpty()) {
        removeTemporary();
        return failure;
    }

    // Put in place by WriteWholeFile, as every other file is: every write checked, the
    // data synced before the rename, and the permissions of the file it replaces kept
    // (a rename of the temporary file would leave its owner-only ones).
    auto bytes = ReadWholeFile(working.Path());
    removeTemporary();
    if (const auto* why = std::get_if<QString>(&bytes))
        return QStringLiteral("Excel 文件的临时文件未能读回：%1").arg(*why);
    return WriteWholeFile(path, std::get<QByteArray>(bytes));
}

} // namespace hpd
