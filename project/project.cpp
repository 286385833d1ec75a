// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "project/project.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/level_step.h"
#include "project/repeated_pairs.h"

namespace hpd {

namespace {

// The first row of a source that keeps it from an adopted distance, and why.
SourceBlock BlockOf(const RowOutcome& row)
{
    // Tested before the record is read: EvaluateRow computes one only for a row whose cells passed
    // CheckRow.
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
    const auto offFootprint = [&](const RowOutcome& row) {
        const std::optional<double> fp = source.footprintArea;
        return fp && !row.areaDerived
            && std::abs(row.input->area - *fp) > kFootprintAreaTolerance * *fp;
    };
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
            source.footprintAreaDiffers = source.footprintAreaDiffers || offFootprint(row);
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

// Expects a fresh SourceResult with only name and rows filled, since the scan builds on the values
// it finds there.
void Aggregate(SourceResult& source, const std::vector<RowOutcome>& rows, bool raiseRule)
{
    ScanRows(source, rows);
    if (!source.governingRow)
        return;
    const CalcRecord& governing = *rows[*source.governingRow].record;
    source.distance = governing.distance;
    source.level = governing.level.adopted;
    // The governing row is itself in this list when its level is defined. With adopted levels 100,
    // 50 and 100, the first and third rows are collected, and two entries are what the raise rule
    // asks for.
    for (const std::size_t r : source.rows) {
        const RowOutcome& row = rows[r];
        if (row.Solved() && row.record->level.defined && row.record->level.adopted == source.level)
            source.sameLevelRows.push_back(r);
    }
    // A blocked source keeps the distance and level of its solved rows but gets no adopted value.
    if (source.block != SourceBlock::None)
        return;
    // Only the source's own level counts: gases that share a lower level leave it.
    source.raised = raiseRule && source.sameLevelRows.size() >= 2;
    source.adopted = source.raised ? LevelAbove(source.level) : source.level;
}

} // namespace

RowOutcome EvaluateRow(const Row& row, std::optional<double> footprintArea)
{
    // An empty area cell takes the footprint's area, read as the cell would read its
    // shortest text: the same double, checked as a typed one is.
    const bool derive = footprintArea && row[Column::Area].trimmed().isEmpty();
    RowCheck check;
    if (derive) {
        Row filled = row;
        filled[Column::Area] = QString::number(*footprintArea, 'g', QLocale::FloatingPointShortest);
        check = CheckRow(filled);
    } else {
        check = CheckRow(row);
    }
    RowOutcome outcome;
    outcome.areaDerived = derive;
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
void Resummarize(ProjectResult& result, bool raiseRule, const Site& site)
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
    for (SourceResult& source : result.sources) {
        if (const Footprint* footprint = FootprintOf(site, source.name))
            source.footprintArea = FootprintArea(footprint->outline);
        Aggregate(source, rows, raiseRule);
    }
}

} // namespace

std::optional<double> AreaFor(const Site& site, const Row& row)
{
    const Footprint* footprint = FootprintOf(site, row[Column::Source]);
    return footprint != nullptr ? FootprintArea(footprint->outline) : std::nullopt;
}

ProjectResult Summarize(std::vector<RowOutcome> own, bool raiseRule, const Site& site)
{
    ProjectResult result;
    result.rows = std::move(own);
    Resummarize(result, raiseRule, site);
    return result;
}

ProjectResult Evaluate(std::span<const Row> rows, bool raiseRule, const Site& site)
{
    std::vector<RowOutcome> own;
    own.reserve(rows.size());
    for (const Row& row : rows)
        own.push_back(EvaluateRow(row, AreaFor(site, row)));
    return Summarize(std::move(own), raiseRule, site);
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

// The rule enters only in Aggregate, so no row is computed again.
void Project::SetRaiseRule(bool on)
{
    document_.raiseRule = on;
    Resummarize();
}

void Project::SetDocument(ProjectDocument document)
{
    document_ = std::move(document);
    result_ = Evaluate(document_.rows, document_.raiseRule, document_.site);
}

void Project::SetCell(std::size_t row, Column column, const QString& text)
{
    // at() throws for a bad index before anything has changed.
    Row value = document_.rows.at(row);
    value[column] = text;
    SetRow(row, std::move(value));
}

void Project::SetRow(std::size_t row, Row value)
{
    document_.rows.at(row) = std::move(value);
    result_.rows[row] = EvaluateOwn(document_.rows[row]);
    Resummarize();
}

void Project::InsertRows(std::size_t at, std::vector<Row> rows)
{
    at = std::min(at, document_.rows.size());
    std::vector<RowOutcome> outcomes;
    outcomes.reserve(rows.size());
    for (const Row& row : rows)
        outcomes.push_back(EvaluateOwn(row));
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
    // Limited by subtraction, so a huge count cannot overflow: with 10 rows, at 8 and count 5, two
    // rows go.
    count = std::min(count, document_.rows.size() - at);
    const auto first = static_cast<std::ptrdiff_t>(at);
    const auto last = static_cast<std::ptrdiff_t>(at + count);
    document_.rows.erase(document_.rows.begin() + first, document_.rows.begin() + last);
    result_.rows.erase(result_.rows.begin() + first, result_.rows.begin() + last);
    Resummarize();
}

void Project::SetSite(Site site)
{
    document_.site = std::move(site);
    // A row is computed again only when the area it takes changes: a footprint added,
    // removed, renamed or redrawn under an empty area cell.
    for (std::size_t r = 0; r < document_.rows.size(); ++r) {
        const Row& row = document_.rows[r];
        const std::optional<double> area = AreaFor(document_.site, row);
        const bool derive = area && row[Column::Area].trimmed().isEmpty();
        const RowOutcome& now = result_.rows[r];
        if (derive != now.areaDerived || (derive && (!now.input || now.input->area != *area)))
            result_.rows[r] = EvaluateRow(row, area);
    }
    Resummarize();
}

bool Project::SetSourceCell(std::size_t row, const QString& text)
{
    const QString from = document_.rows.at(row)[Column::Source].trimmed();
    const QString to = text.trimmed();
    SetCell(row, Column::Source, text);
    if (from == to || FootprintOf(document_.site, from) == nullptr
        || FootprintOf(document_.site, to) != nullptr)
        return false;
    const bool kept = std::any_of(document_.rows.begin(), document_.rows.end(), [&](const Row& r) {
        return r[Column::Source].trimmed() == from;
    });
    if (kept)
        return false;
    MoveFootprint(from, to);
    return true;
}

void Project::RestoreSourceCell(std::size_t row, const QString& text, bool footprintMoved)
{
    const QString current = document_.rows.at(row)[Column::Source].trimmed();
    SetCell(row, Column::Source, text);
    if (footprintMoved)
        MoveFootprint(current, text.trimmed());
}

void Project::MoveFootprint(const QString& from, const QString& to)
{
    Site site = document_.site;
    for (Footprint& footprint : site.footprints) {
        if (footprint.source.trimmed() == from) {
            footprint.source = to;
            break;
        }
    }
    SetSite(std::move(site));
}

RowOutcome Project::EvaluateOwn(const Row& row) const
{
    return EvaluateRow(row, AreaFor(document_.site, row));
}

void Project::Resummarize()
{
    hpd::Resummarize(result_, document_.raiseRule, document_.site);
}

} // namespace hpd
