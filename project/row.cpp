// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "project/row.h"

#include <QAnyStringView>
#include <QLatin1StringView>
#include <QUtf8StringView>

#include <array>
#include <cmath>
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

// The strict reading of a number cell; the value, or the reason it has none.
std::optional<double> ReadCell(const QString& text, QString& reason)
{
    // A number's text is short and ASCII: it is read from the stack, and only another
    // text is encoded as UTF-8 on the heap, to be refused the same way.
    const QStringView trimmed = QStringView(text).trimmed();
    std::array<char, 64> ascii{};
    bool short_ascii = trimmed.size() <= static_cast<qsizetype>(ascii.size());
    for (qsizetype i = 0; short_ascii && i < trimmed.size(); ++i) {
        const char16_t u = trimmed[i].unicode();
        short_ascii = u < 0x80;
        ascii[static_cast<std::size_t>(i)] = static_cast<char>(u);
    }
    QByteArray utf8;
    if (!short_ascii)
        utf8 = trimmed.toUtf8();
    const StrictNumber n = ReadNumberStrict(
        short_ascii ? std::string_view(ascii.data(), static_cast<std::size_t>(trimmed.size()))
                    : std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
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
bool PositiveText(const QString& text)
{
    const QStringView t = QStringView(text).trimmed();
    if (t.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : t) {
        if (c == QLatin1Char('e') || c == QLatin1Char('E'))
            break;
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            return true;
    }
    return false;
}

// A parameter the model stores as a single: greater than 0, and its single (for the
// area, the radius) finite and not 0, as the calculator's boxes demand.
std::optional<double> ReadParameter(const Row& row, Column c, std::vector<CellError>& errors)
{
    QString reason;
    const std::optional<double> v = ReadCell(row[c], reason);
    if (v) {
        const float stored = c == Column::Area ? RadiusFromArea(*v) : static_cast<float>(*v);
        // A positive number too small for a double is out of range, as one too small
        // for a single is; "须大于 0" would tell whoever typed it something untrue.
        if (!(*v > 0.0) && !PositiveText(row[c]))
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
    const std::optional<double> v = ReadCell(row[Column::Emission], reason);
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
    if (QAnyStringView::equal(text, word(choice.yes))
        || text.compare(english(choice.yesEnglish), Qt::CaseInsensitive) == 0)
        return true;
    if (QAnyStringView::equal(text, word(choice.no))
        || text.compare(english(choice.noEnglish), Qt::CaseInsensitive) == 0)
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
