// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "project/row.h"

#include <QAnyStringView>
#include <QLatin1StringView>
#include <QUtf8StringView>

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "model/calculation.h"
#include "model/number_text.h"
#include "model/random_source.h"
#include "model/stage_trace.h"
#include "project/utf8.h"

namespace hpd {

namespace {

// The calculation needs the class selections from somewhere and writes a report that
// a row does not show: the row's own answers, and no report.
class RowPort final : public CalcPort {
public:
    explicit RowPort(Selections s) : selections_(s) {}
    [[nodiscard]] Selections CurrentSelections() const override { return selections_; }
    void ReplaceReport(std::string_view /*text*/) override {}

private:
    Selections selections_;
};

bool Storable(float value)
{
    return std::isfinite(value) && value != 0.0f;
}

QString Reason(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The characters a number's text is made of, as the strict reading takes them, and the
// comma of a thousands separator.
bool NumberChar(char16_t u)
{
    return (u >= u'0' && u <= u'9') || u == u'.' || u == u',' || u == u'+' || u == u'-' || u == u'e'
        || u == u'E';
}

// An input method in full-width mode types the digits, the point and the comma full
// width ("１２．５"); they stand for the ASCII ones.
char16_t HalfWidth(char16_t u)
{
    if (u >= u'０' && u <= u'９')
        return static_cast<char16_t>(u'0' + (u - u'０'));
    if (u == u'．')
        return u'.';
    if (u == u'，')
        return u',';
    return u;
}

// Whether the commas of number are thousands separators as spreadsheets show them: in
// the whole part only, after a first group of one to three digits that does not begin
// with 0, before groups of three ("1,200", "-12,345.6"). "1,2", "0,5" (a decimal
// comma) and "1,2345" are not.
bool GroupedInThousands(std::string_view number)
{
    std::size_t i = number.starts_with('+') || number.starts_with('-') ? 1 : 0;
    const std::size_t whole = number.find_first_of(".eE", i);
    const std::string_view part =
        number.substr(i, whole == std::string_view::npos ? whole : whole - i);
    if (whole != std::string_view::npos && number.find(',', whole) != std::string_view::npos)
        return false;
    std::size_t group = 0; // digits in the group under way
    bool first = true;
    for (const char c : part) {
        if (c == ',') {
            if (group == 0 || group > 3 || (!first && group != 3))
                return false;
            first = false;
            group = 0;
        } else if (c >= '0' && c <= '9') {
            if (first && group == 0 && c == '0')
                return false;
            ++group;
        } else {
            return false;
        }
    }
    return !first && group == 3;
}

// The strict reading of a number cell: the number, with commas as thousands separators,
// full-width digits and the column's own unit after it (kUnitSpellings). The value, or
// the reason it has none; number is the text the value was read from, in ASCII.
std::optional<double> ReadCell(Column c, const QString& cell, std::string& number, QString& reason)
{
    const QStringView text = QStringView(cell).trimmed();
    number.clear();
    qsizetype i = 0;
    bool digit = false;
    for (; i < text.size(); ++i) {
        const char16_t u = HalfWidth(text[i].unicode());
        if (!NumberChar(u))
            break;
        digit = digit || (u >= u'0' && u <= u'9');
        number.push_back(static_cast<char>(u));
    }
    if (const QStringView rest = text.sliced(i).trimmed(); !rest.isEmpty()) {
        // Letters or signs after a number are a unit, right or wrong; anything else
        // ("1 200", "abc") is no number at all.
        if (!digit || NumberChar(HalfWidth(rest.front().unicode()))) {
            reason = Reason("须为一个数");
            return std::nullopt;
        }
        if (!IsUnitOf(c, rest)) {
            reason = Reason("单位应为 ") + ColumnUnit(c);
            return std::nullopt;
        }
    }
    if (number.find(',') != std::string::npos) {
        if (!GroupedInThousands(number)) {
            reason = Reason("逗号只能作千位分隔符");
            return std::nullopt;
        }
        std::erase(number, ',');
    }
    const StrictNumber n = ReadNumberStrict(number);
    if (n.ok())
        return n.value;
    switch (*n.error) {
    case StrictNumberError::Empty: reason = Reason("不能为空"); break;
    case StrictNumberError::NotANumber: reason = Reason("须为一个数"); break;
    case StrictNumberError::OutOfRange: reason = Reason("超出数值范围"); break;
    }
    return std::nullopt;
}

// Whether a number's text (one the strict reading took) stands for a value above 0:
// no minus sign and a digit other than 0 before any exponent. A text like 1e-400 is one,
// though it reads as 0, being closer to 0 than any double.
bool PositiveText(std::string_view number)
{
    if (number.starts_with('-'))
        return false;
    for (const char c : number) {
        if (c == 'e' || c == 'E')
            break;
        if (c >= '1' && c <= '9')
            return true;
    }
    return false;
}

// A parameter the model stores as a single: greater than 0, and its single (for the
// area, the radius) finite and not 0, as the calculator's boxes demand.
std::optional<double> ReadParameter(const Row& row, Column c, std::vector<CellError>& errors)
{
    QString reason;
    std::string number;
    const std::optional<double> v = ReadCell(c, row[c], number, reason);
    if (v) {
        const float stored = c == Column::Area ? RadiusFromArea(*v) : static_cast<float>(*v);
        // A positive number too small for a double is out of range, as one too small
        // for a single is; "须大于 0" would tell whoever typed it something untrue.
        if (!(*v > 0.0) && !PositiveText(number))
            reason = Reason("须大于 0");
        else if (!Storable(stored))
            reason = c == Column::Area ? Reason("超出范围：等效半径须为非零的单精度数")
                                       : Reason("超出单精度数的范围");
        else
            return v;
    }
    errors.push_back({c, reason});
    return std::nullopt;
}

std::optional<double> ReadEmission(const Row& row, std::vector<CellError>& errors)
{
    QString reason;
    std::string number;
    const std::optional<double> v =
        ReadCell(Column::Emission, row[Column::Emission], number, reason);
    if (v) {
        if (*v > 0.00001 && *v <= 10000.0)
            return v;
        reason = Reason("须大于 0.00001 且不大于 10000");
    }
    errors.push_back({Column::Emission, reason});
    return std::nullopt;
}

// A choice cell: true for the first word of its pair, false for the second.
std::optional<bool> ReadChoice(const Row& row, Column c, std::vector<CellError>& errors)
{
    const ChoiceSpec& choice = *ChoiceOf(c);
    if (const std::optional<bool> answer = ChoiceAnswer(c, row[c]))
        return answer;
    const QStringView text = QStringView(row[c]).trimmed();
    if (text.isEmpty())
        errors.push_back({c, Reason("不能为空")});
    else
        errors.push_back(
            {c,
             Reason("须为“") + Utf8(choice.yes) + Reason("”或“") + Utf8(choice.no) + Reason("”")});
    return std::nullopt;
}

} // namespace

std::optional<bool> ChoiceAnswer(Column c, QStringView cell)
{
    const ChoiceSpec& choice = *ChoiceOf(c);
    // Compared as views, so that a row's check makes no strings of the words.
    const QStringView text = cell.trimmed();
    // The English words are ASCII, and so folded as QString folds them.
    const auto word = [](std::string_view utf8) {
        return QUtf8StringView(utf8.data(), static_cast<qsizetype>(utf8.size()));
    };
    const auto english = [](std::string_view ascii) {
        return QLatin1StringView(ascii.data(), static_cast<qsizetype>(ascii.size()));
    };
    const auto also = [&](std::string_view utf8) {
        return !utf8.empty() && QAnyStringView::equal(text, word(utf8));
    };
    if (QAnyStringView::equal(text, word(choice.yes))
        || text.compare(english(choice.yesEnglish), Qt::CaseInsensitive) == 0
        || also(choice.yesAlso))
        return true;
    if (QAnyStringView::equal(text, word(choice.no))
        || text.compare(english(choice.noEnglish), Qt::CaseInsensitive) == 0 || also(choice.noAlso))
        return false;
    return std::nullopt;
}

namespace {

// What is wrong with a cell's text before its value is read: too long, or holding a
// control character. Nothing when the text may be read.
std::optional<QString> TextProblem(const Row& row, Column c)
{
    const QString& text = row[c];
    if (text.size() > kMaxCellLength) {
        const bool name = c == Column::Source || c == Column::Gas;
        return (name ? Reason("名称过长") : Reason("过长"))
            + Reason("（共 %1 个字符，最多 %2 个）").arg(text.size()).arg(kMaxCellLength);
    }
    if (const auto control = ForbiddenControl(text))
        return Reason("含有控制字符 ") + CodePointName(*control);
    return std::nullopt;
}

} // namespace

std::optional<double> ReadNumberCell(Column c, const QString& cell)
{
    std::string number;
    QString reason;
    return ReadCell(c, cell, number, reason);
}

RowCheck CheckRow(const Row& row)
{
    RowCheck check;
    std::vector<CellError>& errors = check.errors;
    // A cell whose text is wrong as a text is flagged for that alone; its value is not
    // read (a text of megabytes would only be copied to be refused).
    const auto problem = [&](Column c) {
        std::optional<QString> why = TextProblem(row, c);
        if (why)
            errors.push_back({c, std::move(*why)});
        return why.has_value();
    };
    RowInput input;
    if (!problem(Column::Source)) {
        input.source = row[Column::Source].trimmed();
        if (input.source.isEmpty())
            errors.push_back({Column::Source, Reason("不能为空")});
    }
    if (!problem(Column::Gas)) {
        input.gas = row[Column::Gas].trimmed();
        if (input.gas.isEmpty())
            errors.push_back({Column::Gas, Reason("不能为空")});
    }
    const auto parameter = [&](Column c) {
        return problem(c) ? std::nullopt : ReadParameter(row, c, errors);
    };
    const auto choice = [&](Column c) {
        return problem(c) ? std::nullopt : ReadChoice(row, c, errors);
    };
    const auto area = parameter(Column::Area);
    const auto wind = parameter(Column::Wind);
    const auto limit = parameter(Column::Limit);
    const auto stack = choice(Column::Stack);
    // Only the answer that applies is read; with the stack cell itself bad, neither
    // is, since which one applies is unknown.
    std::optional<bool> share;
    std::optional<bool> index;
    if (stack && *stack)
        share = choice(Column::Share);
    else if (stack)
        index = choice(Column::Index);
    const auto emission = problem(Column::Emission) ? std::nullopt : ReadEmission(row, errors);
    if (!errors.empty())
        return check;

    input.area = *area;
    input.wind = *wind;
    input.limit = *limit;
    input.emission = *emission;
    input.selections.StackPresent = *stack;
    input.selections.StackAboveThird = share.value_or(true);
    input.selections.AcuteBasis = index.value_or(true);
    check.input = std::move(input);
    return check;
}

CalcState StateOf(const RowInput& input)
{
    CalcState state;
    state.Radius = RadiusFromArea(input.area);
    state.WindSpeed = static_cast<float>(input.wind);
    state.StdLimit = static_cast<float>(input.limit);
    state.Emission = static_cast<float>(input.emission);
    return state;
}

CalcRecord ComputeRow(const RowInput& input)
{
    CalcState state = StateOf(input);
    RowPort port(input.selections);
    RandomSource random; // the start state, as the program's at start-up
    StageTrace trace;
    const CalcResult result = DistanceFromEmission(state, port, random, state.Emission, &trace);
    if (!result.fault && result.solved)
        state.Distance = result.value;
    // The record keeps the area as read, in double, for the row's sheet to show; the
    // calculation itself used the single radius computed from it.
    return RecordDistance(Trigger::Forward, {input.area, state}, input.selections, state.Emission,
                          result, trace);
}

std::string_view ChoiceUtf8(Column c, Selections s)
{
    const ChoiceSpec* choice = ChoiceOf(c);
    if (choice == nullptr)
        return {};
    switch (c) {
    case Column::Stack: return s.StackPresent ? choice->yes : choice->no;
    case Column::Share:
        return s.StackPresent ? (s.StackAboveThird ? choice->yes : choice->no) : std::string_view();
    case Column::Index:
        return s.StackPresent ? std::string_view() : (s.AcuteBasis ? choice->yes : choice->no);
    default: return {};
    }
}

QString ChoiceText(Column c, Selections s)
{
    return Utf8(ChoiceUtf8(c, s));
}

} // namespace hpd
