// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The words of an outcome and of a summary, for every front end and every writer: the
// calculator, the table window, the command line, the sheet, the report, the workbook
// and the CSV take them from here, so that an engineer who checks one output against
// another meets one name for one thing. The literals are UTF-8; Utf8 (project/utf8.h)
// makes them QStrings.

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>

#include "model/calc_record.h"
#include "model/calculation.h"
#include "project/columns.h"
#include "project/project.h"
#include "project/kml_reader.h"
#include "site/site_plan.h"
#include "project/vertex_paste.h"

namespace hpd {

// The number texts every output of the report floor shows: whole metres (a level, an
// adopted distance), a single's shortest text, two decimals (a computed L, a radius),
// and a record's source class.
[[nodiscard]] QString WholeMetres(double metres);
[[nodiscard]] QString ShownSingle(float value);
[[nodiscard]] QString TwoDecimalsOf(float value);
[[nodiscard]] QString ClassNameOf(const CalcRecord& record);

// ---- Outcomes

// Why a calculation stopped on a floating-point fault.
[[nodiscard]] QString FaultText(FpFault fault);
// A search that ended without a distance that meets the formula.
inline constexpr std::string_view kNoRootText = "在搜索范围内未找到卫生防护距离";
// Why a computed row has no distance, in the table's words: its fault, or no root.
[[nodiscard]] QString UnsolvedText(const CalcRecord& record);
// A faulted row, where the summary does not say which fault: 计算出错，没有结果.
[[nodiscard]] QString FaultNoResultText();
// A faulted row with its fault: 计算出错：<fault>，没有结果.
[[nodiscard]] QString FaultNoResultText(FpFault fault);
// A search without a root, as a row's result: <no root>，没有结果.
[[nodiscard]] QString NoRootNoResultText();
// A distance computed for an emission of 0 or less, which has no level, in the report's
// words and in the command line's. A row's checks refuse such an emission; the words
// stand for a record made otherwise.
[[nodiscard]] QString NoEmissionText();
[[nodiscard]] QString NoLevelText();
// Why a computed row gives no distance to adopt, in the report's words: a fault, no root,
// or no emission.
[[nodiscard]] QString OutcomeText(const CalcRecord& record);
// How the closed formula decided a level at the boundaries in the band around a solved
// distance: "100 m 处允许排放量 1.40943 kg/h < Qc 1.4095 kg/h，取 200 m". Only for a level
// with checks (LevelStep::DecidedAtBoundary).
[[nodiscard]] QString BoundaryCheckText(const LevelStep& level);

// ---- A calculation's own words, as its sheet gives them

// What started it: "由排放量计算卫生防护距离(按“→”)".
[[nodiscard]] QString TriggerText(Trigger trigger);
// The coefficient range of a distance: "1000 m < L ≤ 2000 m 段".
[[nodiscard]] QString RangeText(float L);
// The wind class: "u < 2", "2 ≤ u < 4", "u ≥ 4".
[[nodiscard]] QString WindClassText(WindClass w);

// ---- Rows and error lists

// 第 N 行 (row 0-based).
[[nodiscard]] QString RowName(std::size_t row);
// A bad row's reasons, each with its column, in the report's list.
[[nodiscard]] QString ErrorList(const RowOutcome& outcome);

// ---- Rows from the calculator

// Said when the calculator's inputs first come into a table: the row is computed on its
// own, and its L may differ from the calculator's within the search's tolerance.
[[nodiscard]] QString AddedFreshText();
// A box whose text the table reads as another value than the calculator computed with:
// 排放量框“0.42”：表中按 0.42 计算，计算器按 10 计算. The values come as texts, exact.
[[nodiscard]] QString BoxReadOtherwiseText(Column c, const QString& boxText,
                                           const QString& tableValue,
                                           const QString& calculatorValue);
// A box whose text the table does not take, with the cell's error:
// 面积框“1,000”：表中面积须为一个数，计算器按 1 计算.
[[nodiscard]] QString BoxRefusedText(const CellError& error, const QString& boxText,
                                     const QString& calculatorValue);
// The status bar's message for a row added with such boxes, each named as above.
[[nodiscard]] QString AddedDiffersText(const QStringList& boxes);

// A choice cell left empty that applies, to be picked: 须选择反应指标（急性 或 慢性）.
[[nodiscard]] QString ChoiceNeededText(Column c);

// ---- The table's module

// Said once, over the calculator, when the project table's module cannot be loaded: the
// file and QPluginLoader's reason. The calculator goes on without the table.
[[nodiscard]] QString TableModuleFailedText(const QString& file, const QString& reason);
// The reason when the file loads but holds another plugin than the table's.
[[nodiscard]] QString NotTableModuleText();

// ---- The rule for several gases

// The rule itself, as its switch, the project information and the notes name it.
inline constexpr std::string_view kRaiseRuleName = "多种气体同级提高一级";
// The standard's clause, quoted as the basis of a raise.
inline constexpr std::string_view kRaiseClause =
    "无组织排放多种有害气体的工业企业，按 Qc/Cm 的最大值计算其所需卫生防护距离；"
    "但当按两种或两种以上的有害气体的 Qc/Cm 值计算的卫生防护距离在同一级别时，"
    "该类工业企业的卫生防护距离级别应该高一级";

// ---- Headers

// The row number, as the report, the workbook and the CSV file head it.
inline constexpr std::string_view kRowNumberName = "行号";
// The machine CSV's first column: the input file's line, or a project's row number.
inline constexpr std::string_view kRowNumberKey = "line";
// The column of notes (说明), in the sheet, the table's summary and the workbook.
inline constexpr std::string_view kNotesName = "说明";
// The level, the same words for a row and for a source.
inline constexpr std::string_view kLevelName = "级别 (m)";
inline constexpr std::string_view kLevelCsvName = "级别";
inline constexpr std::string_view kDistanceCsvName = "计算距离L";

// A computed row's result columns, in the order every table writes them.
enum class ResultField : int { Class, Ratio, A, B, C, D, Distance, Level };
inline constexpr std::size_t kResultFieldCount = 8;

struct ResultTerms {
    ResultField field;
    std::string_view name;    // the table's, the report's and the workbook's header
    std::string_view tip;     // what the table's header says when pointed at
    std::string_view csvName; // the CSV file's header
    std::string_view key;     // the machine CSV's header
};

inline constexpr std::array<ResultTerms, kResultFieldCount> kResultTerms{{
    {ResultField::Class, "类别", "污染源类别", "类别", "class"},
    {ResultField::Ratio, "Qc/Cm", "排放量与浓度限值之比", "Qc/Cm", "L0"},
    {ResultField::A, "A", "系数 A", "系数A", "A"},
    {ResultField::B, "B", "系数 B", "系数B", "B"},
    {ResultField::C, "C", "系数 C", "系数C", "C"},
    {ResultField::D, "D", "系数 D", "系数D", "D"},
    {ResultField::Distance, "L (m)", "卫生防护距离计算值（米，两位小数）", kDistanceCsvName,
     "distance"},
    {ResultField::Level, kLevelName, "按级差取的级别（米）", kLevelCsvName, "level"},
}};

[[nodiscard]] constexpr const ResultTerms& TermsOf(ResultField f) noexcept
{
    return kResultTerms[static_cast<std::size_t>(f)];
}
[[nodiscard]] QString ResultName(ResultField f);

// The per-source summary's columns.
// The gas whose distance the source takes: the largest L among its gases, which is
// the largest Qc/Cm while they share a class.
inline constexpr std::string_view kGoverningGasName = "控制污染物";
// The number of a source's gases.
inline constexpr std::string_view kGasCountName = "污染物数";
// The governing gas's distance, unrounded to the level step, and its level.
inline constexpr std::string_view kSourceDistanceName = "计算距离 L (m)";
inline constexpr std::string_view kSourceLevelName = kLevelName;
// The gases whose distances share the governing level (the CSV's alone).
inline constexpr std::string_view kSameLevelCsvName = "同级别污染物";
// Whether the rule for several gases put the source's level one step up: the clause's
// own words, 级别应该高一级.
inline constexpr std::string_view kRaisedName = "提高一级";
// The distance adopted for the source, with its unit and without.
inline constexpr std::string_view kAdoptedName = "卫生防护距离 (m)";
inline constexpr std::string_view kAdoptedCsvName = "卫生防护距离";

// The per-source summary's columns, in the order every table writes them.
enum class SourceField : int {
    Source,
    GasCount,
    GoverningGas,
    Distance,
    Level,
    SameLevel,
    Raised,
    Adopted
};
inline constexpr std::size_t kSourceFieldCount = 8;

struct SourceTerms {
    SourceField field;
    std::string_view name;    // the report's and the workbook's header; empty: not there
    std::string_view csvName; // the CSV file's header
    std::string_view key;     // the machine CSV's header
};

inline constexpr std::array<SourceTerms, kSourceFieldCount> kSourceTerms{{
    {SourceField::Source, SpecOf(Column::Source).name, SpecOf(Column::Source).name,
     SpecOf(Column::Source).key},
    {SourceField::GasCount, kGasCountName, kGasCountName, "gases"},
    {SourceField::GoverningGas, kGoverningGasName, kGoverningGasName, "governing_gas"},
    {SourceField::Distance, kSourceDistanceName, kDistanceCsvName,
     TermsOf(ResultField::Distance).key},
    {SourceField::Level, kSourceLevelName, kLevelCsvName, TermsOf(ResultField::Level).key},
    {SourceField::SameLevel, "", kSameLevelCsvName, "same_level_gases"},
    {SourceField::Raised, kRaisedName, kRaisedName, "raised"},
    {SourceField::Adopted, kAdoptedName, kAdoptedCsvName, "adopted"},
}};

// ---- The site tab of the table window (总平面图)

// The tab is named kSitePlanName (below).
// A coordinates table's first column, and the mark of its row for a new vertex.
inline constexpr std::string_view kVertexNumberName = "序号";
inline constexpr std::string_view kNewVertexMark = "*";
// The headings over the tables and the plan.
inline constexpr std::string_view kBoundaryVerticesName = "厂界顶点";
inline constexpr std::string_view kFootprintVerticesName = "轮廓顶点";
inline constexpr std::string_view kReceptorShapeName = "所选目标的位置（一个点，或村庄边界的顶点）";
inline constexpr std::string_view kPlanAreaName = "总平面图（卫生防护距离包络线图）";
inline constexpr std::string_view kFootprintSourceName = "生产单元";
// What a receptor's 东 x and 北 y show when it is a polygon: its first vertex.
inline constexpr std::string_view kFirstVertexTip = "村庄边界的第一个顶点；其余顶点在下方表中编辑";
inline constexpr std::string_view kFootprintAreaTip = "轮廓面积";
// The buttons.
inline constexpr std::string_view kInsertVertexName = "插入顶点";
inline constexpr std::string_view kRemoveVerticesName = "删除顶点";
inline constexpr std::string_view kRemoveFootprintName = "删除轮廓";
inline constexpr std::string_view kRemoveReceptorsName = "删除目标";
// A paste while no coordinates table of the tab has the focus.
inline constexpr std::string_view kPasteIntoVerticesText = "请先选定一个坐标表中的行，再粘贴顶点";

// Why a typed coordinate is refused; the cell keeps the text, flagged, and the site keeps
// the vertex as it was: 东 x须为一个数.
[[nodiscard]] QString CoordinateFaultText(const QString& axis, CoordinateFault fault);
// A name or a kind longer than the site keeps, or with a character no file may hold.
[[nodiscard]] QString SiteNameTooLongText();
[[nodiscard]] QString SiteNameControlText(char16_t c);
// A new vertex with one coordinate typed: the other, to come.
[[nodiscard]] QString VertexAwaitingText(const QString& axis);
// Why a pasted block is refused, or what it added.
[[nodiscard]] QString VertexPasteFaultText(const VertexPaste& paste);
[[nodiscard]] QString VerticesPastedText(std::size_t count);
// A polygon or the receptors at their bound.
[[nodiscard]] QString TooManyVerticesText();
[[nodiscard]] QString TooManyReceptorsText();
// The undo steps of the site, as the 编辑 menu names them.
[[nodiscard]] QString BoundaryStepText();
[[nodiscard]] QString FootprintStepText(const QString& source);
[[nodiscard]] QString RemoveFootprintStepText(const QString& source);
[[nodiscard]] QString ReceptorStepText();
[[nodiscard]] QString PasteVerticesStepText();

// ---- A source's notes (说明)

// A row's gas as the output that lists the notes names it.
using GasName = std::function<QString(std::size_t row)>;

// The long form, for the reports: the rule's basis where it raised the level, or that
// the switch kept it; the gas of the largest Qc/Cm when another governs; why a source
// has no adopted distance; the warnings. Each note names its source (name, as shown).
[[nodiscard]] QStringList SourceNotes(const SourceResult& source, const QString& name,
                                      bool raiseRule, const ProjectResult& result,
                                      const GasName& gas);
// The short form, for the table's summary: the same facts in a line.
[[nodiscard]] QString ShortSourceNotes(const SourceResult& source, bool raiseRule,
                                       const ProjectResult& result, const GasName& gas);

// ---- The site plan (site/site_plan.h)

// The kinds of receptor the table offers; a receptor may also have a kind of its own.
inline constexpr std::array<std::string_view, 5> kReceptorKinds{"居民区", "学校", "医院", "办公",
                                                                "其他"};
// The plane's axes, as every coordinates table and the drawing head them.
inline constexpr std::string_view kEastName = "东 x";
inline constexpr std::string_view kNorthName = "北 y";
// The plant boundary and a source's footprint, as the tables and the drawing name them.
inline constexpr std::string_view kBoundaryName = "厂界";
inline constexpr std::string_view kFootprintName = "生产单元轮廓";
// An area taken from the footprint, as the table's area cell and the notes mark it.
inline constexpr std::string_view kAreaDerivedText = "由生产单元轮廓计算";

// The site plan as a whole, as the command line's refusals, the tab, the view and the
// exports name it.
inline constexpr std::string_view kSitePlanName = "总平面图";
// The heading of the sentence written from the receptor table.
inline constexpr std::string_view kConclusionName = "结论";

// The receptor table (环境敏感目标), its columns in order.
inline constexpr std::string_view kReceptorTableName = "环境敏感目标";
enum class ReceptorField : int {
    Name,
    Kind,
    East,
    North,
    Bearing,
    NearestUnit,
    NearestDistance,
    Adopted,
    Inside,
    BoundaryDistance,
    Longitude,
    Latitude
};
inline constexpr std::size_t kReceptorFieldCount = 12;
// The columns of a site that is not placed on the earth: all but 经度 and 纬度, which come
// last so that the others keep their places either way.
inline constexpr std::size_t kReceptorLocalFieldCount = 10;
struct ReceptorTerms {
    ReceptorField field;
    std::string_view name; // the table's, the report's and the workbook's header
    std::string_view key;  // the machine CSV's header
};
inline constexpr std::array<ReceptorTerms, kReceptorFieldCount> kReceptorTerms{{
    {ReceptorField::Name, "名称", "name"},
    {ReceptorField::Kind, "类别", "kind"},
    {ReceptorField::East, kEastName, "x"},
    {ReceptorField::North, kNorthName, "y"},
    {ReceptorField::Bearing, "方位", "bearing"},
    {ReceptorField::NearestUnit, "最近生产单元", "nearest_unit"},
    {ReceptorField::NearestDistance, "距最近生产单元 (m)", "nearest_distance"},
    {ReceptorField::Adopted, kAdoptedName, "adopted"},
    {ReceptorField::Inside, "是否位于卫生防护距离内", "inside"},
    {ReceptorField::BoundaryDistance, "距厂界距离 (m)", "boundary_distance"},
    {ReceptorField::Longitude, "经度", "longitude"},
    {ReceptorField::Latitude, "纬度", "latitude"},
}};
// The columns a site's receptor table has: with its geo-reference, every one.
[[nodiscard]] constexpr std::size_t ReceptorFieldCount(bool placed) noexcept
{
    return placed ? kReceptorFieldCount : kReceptorLocalFieldCount;
}
[[nodiscard]] constexpr const ReceptorTerms& TermsOf(ReceptorField f) noexcept
{
    return kReceptorTerms[static_cast<std::size_t>(f)];
}

// 是, 否, 未能判定; and the machine CSV's yes, no, unknown.
[[nodiscard]] QString InsideText(Inside inside);
[[nodiscard]] QString InsideKey(Inside inside);
// The 16 points, 0 = 北 on clockwise (北, 北东北, 东北, 东东北, 东, ...).
[[nodiscard]] QString BearingText(int point);
// A site distance or coordinate, to the decimetre: 80.0.
[[nodiscard]] QString SiteMetres(double metres);
// What is wrong with a polygon or a receptor's shape, for the coordinates table's flag:
// 边相交, 第 3 个顶点不是有限数.
[[nodiscard]] QString ShapeFaultText(const ShapeCheck& check);
// Why a source has no zone: 污水处理站没有生产单元轮廓.
[[nodiscard]] QString MissingZoneText(const MissingZone& missing, const ProjectResult& result);
// A footprint whose name no row of the table holds: 生产单元轮廓“仓库”没有对应的污染源.
[[nodiscard]] QString StrayFootprintText(const QString& name);
// A 厂界 the geometry cannot take: 厂界有误：边自相交.
[[nodiscard]] QString BoundaryFaultText(const ShapeCheck& check);
// A receptor row's note: which sources keep it from being judged (未能判定), why its
// shape gives no figures, or for 是 outside its nearest unit's zone the unit whose zone
// holds it (位于乙的卫生防护距离内（距乙 180.0 m，卫生防护距离 200 m）); else empty.
[[nodiscard]] QString ReceptorNote(const ReceptorRow& row, const SitePlan& plan,
                                   const ProjectResult& result);
// The conclusion written from the receptor table: "卫生防护距离范围内无居民区、学校、医院等环境
// 敏感目标。", or the receptors inside named with their units and distances, or what keeps it
// from being judged.
[[nodiscard]] QString SiteConclusion(const Site& site, const SitePlan& plan,
                                     const ProjectResult& result);

} // namespace hpd

// The drawn plan's words and those of the map and CAD files.
#include "report/map_terms.h"
