// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace hpd {

// The nine input columns of a project row, in the table's order. The table window,
// the project file, CSV, .xlsx and the command line all take their keys, names and
// order from kColumns, so a column is added or renamed in one place.
enum class Column : int { Source, Gas, Area, Wind, Limit, Stack, Share, Index, Emission };

inline constexpr std::size_t kColumnCount = 9;

struct ColumnSpec {
    Column column;
    std::string_view key;  // the file's and CSV's key: "wind"
    std::string_view name; // the Chinese name (UTF-8): "风速"
    std::string_view unit; // the unit (UTF-8), empty for text and choices: "m/s"
};

inline constexpr std::array<ColumnSpec, kColumnCount> kColumns{{
    {Column::Source, "source", "污染源", ""},
    {Column::Gas, "gas", "污染物", ""},
    {Column::Area, "area", "面积", "m²"},
    {Column::Wind, "wind", "风速", "m/s"},
    {Column::Limit, "limit", "浓度限值", "mg/m³"},
    {Column::Stack, "stack", "排气筒", ""},
    {Column::Share, "share", "排放量比例", ""},
    {Column::Index, "index", "反应指标", ""},
    {Column::Emission, "emission", "排放量", "kg/h"},
}};

[[nodiscard]] constexpr std::size_t IndexOf(Column c) noexcept
{
    return static_cast<std::size_t>(c);
}

[[nodiscard]] constexpr const ColumnSpec& SpecOf(Column c) noexcept
{
    return kColumns[IndexOf(c)];
}

// The Chinese name, the key and the unit as QString.
[[nodiscard]] QString ColumnName(Column c);
[[nodiscard]] QString ColumnKey(Column c);
[[nodiscard]] QString ColumnUnit(Column c);

// A header as the table shows it: the name, and the unit in parentheses when there is
// one ("风速 (m/s)").
[[nodiscard]] QString ColumnHeader(Column c);

// The ways a number column's unit is written, in a header's parentheses and after a
// cell's number alike: as printed, as typed without superscripts, or in words. The
// ASCII ones are taken in any case.
struct UnitSpelling {
    Column column;
    std::string_view text; // UTF-8
};

inline constexpr std::array<UnitSpelling, 10> kUnitSpellings{{
    {Column::Area, "m²"},
    {Column::Area, "㎡"},
    {Column::Area, "m2"},
    {Column::Area, "m^2"},
    {Column::Area, "平方米"},
    {Column::Wind, "m/s"},
    {Column::Limit, "mg/m³"},
    {Column::Limit, "mg/m3"},
    {Column::Limit, "mg/m^3"},
    {Column::Emission, "kg/h"},
}};

// Whether unit is one of c's spellings (kUnitSpellings), after trimming. A column
// without a unit takes any text.
[[nodiscard]] bool IsUnitOf(Column c, QStringView unit);

// The column a header names: its key (any case), its Chinese name, or either followed
// by the column's unit in parentheses, ASCII or full width ("面积 (m²)", "面积（m2）"),
// after trimming. Nothing for any other header, such as the computed columns', and
// nothing for a number column headed with another unit ("排放量 (t/a)").
[[nodiscard]] std::optional<Column> ColumnOfHeader(QStringView header);

// The column a header's name or key names, whatever unit follows it: with
// ColumnOfHeader, tells a header of a wrong unit from one of no column at all.
[[nodiscard]] std::optional<Column> ColumnOfHeaderName(QStringView header);

// The three choice columns take these words; the first of each pair is also what the
// table and the exports write. The English words (any case) and the other words are
// accepted on input.
struct ChoiceSpec {
    Column column;
    std::string_view yes;        // 有, 大于, 急性: the answer that gives the higher class
    std::string_view no;         // 无, 小于, 慢性
    std::string_view yesEnglish; // yes, more, acute
    std::string_view noEnglish;  // no, less, chronic
    // Other words taken on input for the same answers, or empty: 是, 否 for the stack,
    // as a spreadsheet's yes/no column holds them.
    std::string_view yesAlso = {};
    std::string_view noAlso = {};
};

inline constexpr std::array<ChoiceSpec, 3> kChoices{{
    {Column::Stack, "有", "无", "yes", "no", "是", "否"},
    {Column::Share, "大于", "小于", "more", "less"},
    {Column::Index, "急性", "慢性", "acute", "chronic"},
}};

// The choice words of a choice column; nullptr for any other column.
[[nodiscard]] const ChoiceSpec* ChoiceOf(Column c) noexcept;

// The project information at the head of every export, in the order of its dialog.
struct ProjectInfo {
    QString name;       // 项目名称
    QString client;     // 建设单位
    QString assessor;   // 评价单位
    QString calculated; // 计算
    QString checked;    // 校核
    QString approved;   // 审核
    QString date;       // 日期, as typed

    friend bool operator==(const ProjectInfo&, const ProjectInfo&) = default;
};

struct InfoFieldSpec {
    std::string_view key;  // the file's key
    std::string_view name; // the Chinese label (UTF-8)
    QString ProjectInfo::*member;
};

inline constexpr std::array<InfoFieldSpec, 7> kInfoFields{{
    {"name", "项目名称", &ProjectInfo::name},
    {"client", "建设单位", &ProjectInfo::client},
    {"assessor", "评价单位", &ProjectInfo::assessor},
    {"calculated", "计算", &ProjectInfo::calculated},
    {"checked", "校核", &ProjectInfo::checked},
    {"approved", "审核", &ProjectInfo::approved},
    {"date", "日期", &ProjectInfo::date},
}};

// How long a text may be. A cell (a name, a number, a choice) holds at most
// kMaxCellLength characters and a project information field kMaxInfoLength, counted as
// QString counts them (UTF-16 code units; one each for the Chinese characters). A
// longer text still opens and is kept as it is, but as a flagged cell (名称过长), and
// every front end shows it cut (ShownText): laying out a text of megabytes whole would
// freeze a window or a PDF for minutes. Only a file over the size bound of
// ReadWholeFile is refused.
inline constexpr qsizetype kMaxCellLength = 200;
inline constexpr qsizetype kMaxInfoLength = 2000;
// How much of an over-long text is shown.
inline constexpr qsizetype kShownLength = 40;

// A text as it may be laid out: itself when it has at most limit characters, else its
// first kShownLength characters (a surrogate pair is not cut) and "…（共 N 个字符）".
[[nodiscard]] QString ShownText(const QString& text, qsizetype limit = kMaxCellLength);

// The first character that no cell and no information field may hold: a control
// character, U+0000 to U+001F, other than tab, line feed and carriage return, which
// names pasted from a spreadsheet or imported from CSV carry. A NUL in a name would
// also make two different rows look the same where names are joined.
[[nodiscard]] std::optional<char16_t> ForbiddenControl(QStringView text);
// "U+0000": how a message names a character that cannot be shown.
[[nodiscard]] QString CodePointName(char16_t c);

} // namespace hpd
