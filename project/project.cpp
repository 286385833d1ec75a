// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "project/project.h"

#include <QHash>

#include <algorithm>
#include <utility>

#include "model/level_step.h"
#include "project/repeated_pairs.h"

namespace hpd {

namespace {

// The first row of a source that keeps it from an adopted distance, and why.
SourceBlock BlockOf(const RowOutcome& row)
{
    if (!row.Good())
        return SourceBlock::BadRow;
    switch (row.record->outcome) {
    case Outcome::Fault: return SourceBlock::Fault;
    case Outcome::Unsolved: return SourceBlock::Unsolved;
    case Outcome::Result: break;
    }
    // A solved distance has a level, 0 m included; a row without one (no emission to
    // keep a distance from, which a row's checks refuse) adopts nothing.
    return row.record->level.defined ? SourceBlock::None : SourceBlock::Unsolved;
}

// The source's first blocking row, its area and wind warnings, and among its solved
// rows the governing one and the one with the largest Qc/Cm.
void ScanRows(SourceResult& source, const std::vector<RowOutcome>& rows)
{
    const RowInput* first = nullptr;
    for (const std::size_t r : source.rows) {
        const RowOutcome& row = rows[r];
        const SourceBlock block = BlockOf(row);
        if (block != SourceBlock::None && source.block == SourceBlock::None) {
            source.block = block;
            source.blockingRow = r;
        }
        if (row.Good()) {
            const RowInput& input = *row.input;
            if (first == nullptr)
                first = &input;
            source.areaDiffers = source.areaDiffers || input.area != first->area;
            source.windDiffers = source.windDiffers || input.wind != first->wind;
        }
        if (!row.Solved())
            continue;
        const CalcRecord& record = *row.record;
        // The highest level, then the largest L within it; strictly larger, so the first
        // row keeps a tie. A level decided at a boundary can put a row of smaller L above
        // one of larger L, and the level is what the source adopts.
        const auto above = [&](const CalcRecord& other) {
            if (record.level.adopted != other.level.adopted)
                return record.level.adopted > other.level.adopted;
            return record.distance > other.distance;
        };
        if (!source.governingRow || above(*rows[*source.governingRow].record))
            source.governingRow = r;
        if (!source.largestRatioRow || record.L0 > rows[*source.largestRatioRow].record->L0)
            source.largestRatioRow = r;
    }
}

void Aggregate(SourceResult& source, const std::vector<RowOutcome>& rows, bool raiseRule)
{
    ScanRows(source, rows);
    if (!source.governingRow)
        return;
    const CalcRecord& governing = *rows[*source.governingRow].record;
    source.distance = governing.distance;
    source.level = governing.level.adopted;
    for (const std::size_t r : source.rows) {
        const RowOutcome& row = rows[r];
        if (row.Solved() && row.record->level.defined && row.record->level.adopted == source.level)
            source.sameLevelRows.push_back(r);
    }
    if (source.block != SourceBlock::None)
        return;
    // Only the source's own level counts: gases that share a lower level leave it.
    source.raised = raiseRule && source.sameLevelRows.size() >= 2;
    source.adopted = source.raised ? LevelAbove(source.level) : source.level;
}

} // namespace

RowOutcome EvaluateRow(const Row& row)
{
    RowCheck check = CheckRow(row);
    RowOutcome outcome;
    outcome.source = row[Column::Source].trimmed();
    outcome.gas = row[Column::Gas].trimmed();
    outcome.errors = std::move(check.errors);
    if (check.input) {
        outcome.record = ComputeRow(*check.input);
        outcome.input = std::move(check.input);
    }
    return outcome;
}

namespace {

// The part of Summarize that looks at all rows, done again in place after an edit: the
// rows keep their own outcomes, only the repeats and the sources are redone.
void Resummarize(ProjectResult& result, bool raiseRule)
{
    std::vector<RowOutcome>& rows = result.rows;
    result.sources.clear();
    result.sourceOfRow.assign(rows.size(), std::nullopt);
    QHash<QString, std::size_t> sourceIndex;
    RepeatedPairs pairs;
    sourceIndex.reserve(static_cast<qsizetype>(rows.size()));
    pairs.Reserve(static_cast<qsizetype>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        RowOutcome& row = rows[i];
        if (row.repeatOf) {
            row.errors.pop_back();
            row.repeatOf.reset();
        }
        if (row.source.isEmpty())
            continue;
        auto it = sourceIndex.constFind(row.source);
        if (it == sourceIndex.constEnd()) {
            it = sourceIndex.insert(row.source, result.sources.size());
            result.sources.push_back({});
            result.sources.back().name = row.source;
        }
        result.sources[*it].rows.push_back(i);
        result.sourceOfRow[i] = *it;

        // Rows are numbered from 1 in the message, as the table shows them.
        const auto number = static_cast<qint64>(i) + 1;
        if (const auto earlier = pairs.Add(row.source, row.gas, number)) {
            row.repeatOf = static_cast<std::size_t>(*earlier - 1);
            row.errors.push_back({Column::Gas, RepeatedPairs::RepeatText(*earlier)});
        }
    }
    for (SourceResult& source : result.sources)
        Aggregate(source, rows, raiseRule);
}

} // namespace

ProjectResult Summarize(std::vector<RowOutcome> own, bool raiseRule)
{
    ProjectResult result;
    result.rows = std::move(own);
    Resummarize(result, raiseRule);
    return result;
}

ProjectResult Evaluate(std::span<const Row> rows, bool raiseRule)
{
    std::vector<RowOutcome> own;
    own.reserve(rows.size());
    for (const Row& row : rows)
        own.push_back(EvaluateRow(row));
    return Summarize(std::move(own), raiseRule);
}

Project::Project()
{
    Resummarize();
}

Project::Project(ProjectDocument document)
{
    SetDocument(std::move(document));
}

void Project::SetInfo(const ProjectInfo& info)
{
    document_.info = info;
}

void Project::SetRaiseRule(bool on)
{
    document_.raiseRule = on;
    Resummarize();
}

void Project::SetDocument(ProjectDocument document)
{
    document_ = std::move(document);
    result_ = Evaluate(document_.rows, document_.raiseRule);
}

void Project::SetCell(std::size_t row, Column column, const QString& text)
{
    Row value = document_.rows.at(row);
    value[column] = text;
    SetRow(row, std::move(value));
}

void Project::SetRow(std::size_t row, Row value)
{
    document_.rows.at(row) = std::move(value);
    result_.rows[row] = EvaluateRow(document_.rows[row]);
    Resummarize();
}

void Project::InsertRows(std::size_t at, std::vector<Row> rows)
{
    at = std::min(at, document_.rows.size());
    std::vector<RowOutcome> outcomes;
    outcomes.reserve(rows.size());
    for (const Row& row : rows)
        outcomes.push_back(EvaluateRow(row));
    const auto offset = static_cast<std::ptrdiff_t>(at);
    document_.rows.insert(document_.rows.begin() + offset, std::make_move_iterator(rows.begin()),
                          std::make_move_iterator(rows.end()));
    result_.rows.insert(result_.rows.begin() + offset, std::make_move_iterator(outcomes.begin()),
                        std::make_move_iterator(outcomes.end()));
    Resummarize();
}

void Project::RemoveRows(std::size_t at, std::size_t count)
{
    if (at >= document_.rows.size())
        return;
    count = std::min(count, document_.rows.size() - at);
    const auto first = static_cast<std::ptrdiff_t>(at);
    const auto last = static_cast<std::ptrdiff_t>(at + count);
    document_.rows.erase(document_.rows.begin() + first, document_.rows.begin() + last);
    result_.rows.erase(result_.rows.begin() + first, result_.rows.begin() + last);
    Resummarize();
}

void Project::Resummarize()
{
    hpd::Resummarize(result_, document_.raiseRule);
}

} // namespace hpd
