// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "report/terms.h"

#include <algorithm>

#include "model/calc_record.h"
#include "model/number_text.h"
#include "project/utf8.h"

namespace hpd {

QString WholeMetres(double metres)
{
    return QString::number(metres, 'f', 0);
}

QString ShownSingle(float value)
{
    return Utf8(DecimalText(value, kShownDigits));
}

QString TwoDecimalsOf(float value)
{
    return Utf8(TwoDecimalsText(value));
}

QString ClassNameOf(const CalcRecord& record)
{
    return Utf8(ClassName(record.sourceClass));
}

namespace {

QString Join(const QStringList& parts)
{
    return parts.join(QStringLiteral("、"));
}

} // namespace

QString FaultText(FpFault fault)
{
    switch (fault) {
    case FpFault::Overflow: return QStringLiteral("计算结果超出数值范围");
    case FpFault::InvalidOperation: return QStringLiteral("输入值使公式无效");
    case FpFault::DivisionByZero: return QStringLiteral("除数为零");
    }
    return {};
}

QString UnsolvedText(const CalcRecord& record)
{
    if (record.fault)
        return FaultText(*record.fault);
    return Utf8(kNoRootText);
}

QString FaultNoResultText()
{
    return QStringLiteral("计算出错，没有结果");
}

QString FaultNoResultText(FpFault fault)
{
    return QStringLiteral("计算出错：%1，没有结果").arg(FaultText(fault));
}

QString NoRootNoResultText()
{
    return Utf8(kNoRootText) + QStringLiteral("，没有结果");
}

QString NoEmissionText()
{
    return QStringLiteral("排放量不大于 0，按本方法不给出卫生防护距离");
}

QString NoLevelText()
{
    return QStringLiteral("排放量不大于 0，没有级别");
}

namespace {

// The admissible emission as short as it can be while it still reads on the same side
// of Qc as the single itself: six significant digits, more where Qc is that close.
QString AdmissibleText(float q, float emission)
{
    const bool admits = q >= emission;
    for (int digits = 6; digits < 9; ++digits) {
        QString text = Utf8(DecimalText(q, digits));
        const float read = text.toFloat();
        if ((read >= emission) == admits && (read == emission) == (q == emission))
            return text;
    }
    return Utf8(DecimalText(q, 9));
}

} // namespace

QString BoundaryCheckText(const LevelStep& level)
{
    QStringList checks;
    for (const BoundaryCheck& check : level.checks) {
        if (!check.admissible) {
            checks << QStringLiteral("%1 m 处允许排放量无法计算").arg(WholeMetres(check.boundary));
            continue;
        }
        checks << QStringLiteral("%1 m 处允许排放量 %2 kg/h %3 Qc %4 kg/h")
                      .arg(WholeMetres(check.boundary),
                           AdmissibleText(*check.admissible, check.emission),
                           check.admits ? QStringLiteral("≥") : QStringLiteral("<"),
                           ShownSingle(check.emission));
    }
    return checks.join(QStringLiteral("；"))
        + QStringLiteral("，取 %1 m").arg(WholeMetres(level.adopted));
}

QString OutcomeText(const CalcRecord& record)
{
    switch (record.outcome) {
    case Outcome::Fault: return FaultNoResultText();
    case Outcome::Unsolved: return Utf8(kNoRootText);
    case Outcome::Result: break;
    }
    return NoEmissionText();
}

QString TriggerText(Trigger trigger)
{
    switch (trigger) {
    case Trigger::Activation: return QStringLiteral("由排放量计算卫生防护距离(程序启动时)");
    case Trigger::Forward: return QStringLiteral("由排放量计算卫生防护距离(按“→”)");
    case Trigger::Recalculation:
        return QStringLiteral("由排放量计算卫生防护距离(参数或类别变更后按已存储的排放量重算)");
    case Trigger::Backward: return QStringLiteral("由距离计算允许排放量(按“←”)");
    }
    return {};
}

QString RangeText(float L)
{
    if (L > 2000.0f)
        return QStringLiteral("L > 2000 m 段");
    if (L > 1000.0f)
        return QStringLiteral("1000 m < L ≤ 2000 m 段");
    return QStringLiteral("L ≤ 1000 m 段");
}

QString WindClassText(WindClass w)
{
    switch (w) {
    case WindClass::Low: return QStringLiteral("u < 2");
    case WindClass::Middle: return QStringLiteral("2 ≤ u < 4");
    case WindClass::High: return QStringLiteral("u ≥ 4");
    }
    return {};
}

QString RowName(std::size_t row)
{
    return QStringLiteral("第 %1 行").arg(row + 1);
}

QString ErrorList(const RowOutcome& outcome)
{
    QStringList messages;
    for (const CellError& error : outcome.errors)
        messages.append(error.Message());
    return messages.join(QStringLiteral("；"));
}

QString AddedFreshText()
{
    return QStringLiteral("已加入计算器的输入。表中每一行都按它自己的输入单独重新计算，"
                          "其 L 与计算器所示可能相差搜索容差（1 m 或 0.1%），"
                          "级别则与计算器相同");
}

namespace {

// A box's text as a message quotes it: a long one cut short.
QString QuotedBox(Column c, const QString& text)
{
    constexpr qsizetype kShown = 24;
    const QString shown = text.size() > kShown ? text.left(kShown) + QStringLiteral("…") : text;
    return ColumnName(c) + QStringLiteral("框“") + shown + QStringLiteral("”：");
}

} // namespace

QString BoxReadOtherwiseText(Column c, const QString& boxText, const QString& tableValue,
                             const QString& calculatorValue)
{
    return QuotedBox(c, boxText)
        + QStringLiteral("表中按 %1 计算，计算器按 %2 计算").arg(tableValue, calculatorValue);
}

QString BoxRefusedText(const CellError& error, const QString& boxText,
                       const QString& calculatorValue)
{
    return QuotedBox(error.column, boxText) + QStringLiteral("表中") + error.Message()
        + QStringLiteral("，计算器按 %1 计算").arg(calculatorValue);
}

QString AddedDiffersText(const QStringList& boxes)
{
    return QStringLiteral("已加入计算器的输入，但表中读到的值与计算器计算所用的不同：")
        + boxes.join(QStringLiteral("；"));
}

QString TableModuleFailedText(const QString& file, const QString& reason)
{
    return QStringLiteral("项目汇总表的模块未能载入，项目汇总表无法打开：\n%1\n\n%2\n\n"
                          "计算器仍可照常使用。")
        .arg(file, reason);
}

QString NotTableModuleText()
{
    return QStringLiteral("该文件不是本程序的项目汇总表模块");
}

QString ChoiceNeededText(Column c)
{
    const ChoiceSpec* choice = ChoiceOf(c);
    if (!choice)
        return {};
    return QStringLiteral("须选择%1（%2 或 %3）")
        .arg(ColumnName(c), Utf8(choice->yes), Utf8(choice->no));
}

QString ResultName(ResultField f)
{
    return Utf8(TermsOf(f).name);
}

QStringList SourceNotes(const SourceResult& source, const QString& name, bool raiseRule,
                        const ProjectResult& result, const GasName& gas)
{
    QStringList notes;
    QStringList same;
    for (const std::size_t row : source.sameLevelRows)
        same.append(gas(row));
    if (source.raised) {
        notes.append(
            QStringLiteral("%1：%2的计算距离同在 %3 m 级别，卫生防护距离级别提高一级，取 %4 m。"
                           "依据：“%5”。")
                .arg(name, Join(same), WholeMetres(source.level), WholeMetres(*source.adopted),
                     Utf8(kRaiseClause)));
    } else if (!raiseRule && same.size() >= 2) {
        notes.append(
            QStringLiteral("%1：%2的计算距离同在 %3 m 级别；本项目不采用%4的规定，级别未提高。")
                .arg(name, Join(same), WholeMetres(source.level), Utf8(kRaiseRuleName)));
    }
    if (source.RatioRowDiffers()) {
        const std::size_t ratio = *source.largestRatioRow;
        const std::size_t governing = *source.governingRow;
        const CalcRecord& r = *result.rows[ratio].record;
        const CalcRecord& g = *result.rows[governing].record;
        const QString ratioDistance =
            r.HasResult() ? QStringLiteral("，L = %1 m").arg(TwoDecimalsOf(r.distance)) : QString();
        notes.append(QStringLiteral(
                         "%1：Qc/Cm 最大的是%2的%3（Qc/Cm = %4，%5%6），但%7的%8（Qc/Cm = %9，%10）"
                         "的计算距离较大（L = %11 m）。两者类别不同，计算系数不同，Qc/Cm 较大者的"
                         "距离反而较小；按偏于安全的原则，取较大的计算距离，以%8为%12。")
                         .arg(name, RowName(ratio), gas(ratio), ShownSingle(r.L0), ClassNameOf(r),
                              ratioDistance, RowName(governing), gas(governing), ShownSingle(g.L0),
                              ClassNameOf(g), TwoDecimalsOf(g.distance), Utf8(kGoverningGasName)));
    }
    if (!source.adopted && source.blockingRow) {
        const std::size_t row = *source.blockingRow;
        const QString why = source.block == SourceBlock::BadRow
            ? QStringLiteral("输入有误（%1）").arg(ErrorList(result.rows[row]))
            : OutcomeText(*result.rows[row].record);
        notes.append(QStringLiteral("%1：%2（%3）%4，不给出卫生防护距离：漏掉任何一种气体，"
                                    "所得距离都可能偏小。")
                         .arg(name, RowName(row), gas(row), why));
    }
    if (source.areaDiffers)
        notes.append(
            QStringLiteral("注意：%1各行的面积不同。一个污染源只有一个面积，请核对是否输入有误。")
                .arg(name));
    if (source.windDiffers)
        notes.append(
            QStringLiteral("注意：%1各行的风速不同。一个厂址只有一个风速，请核对是否输入有误。")
                .arg(name));
    if (source.footprintAreaDiffers)
        notes.append(QStringLiteral("注意：%1所填面积与其生产单元轮廓的面积 %2 m² 相差超过 1%，"
                                    "请核对面积或轮廓是否输入有误。")
                         .arg(name, SiteMetres(*source.footprintArea)));
    return notes;
}

QString ShortSourceNotes(const SourceResult& source, bool raiseRule, const ProjectResult& result,
                         const GasName& gas)
{
    QStringList notes;
    if (source.blockingRow) {
        const std::size_t row = *source.blockingRow;
        const RowOutcome& outcome = result.rows[row];
        switch (source.block) {
        case SourceBlock::None: break;
        case SourceBlock::BadRow:
            notes << RowName(row) + QStringLiteral("有误")
                    + (outcome.errors.empty() ? QString()
                                              : QStringLiteral("（")
                               + outcome.errors.front().Message() + QStringLiteral("）"))
                    + QStringLiteral("，无采用值");
            break;
        case SourceBlock::Fault:
        case SourceBlock::Unsolved:
            notes << RowName(row) + QStringLiteral("：")
                    + (outcome.record ? UnsolvedText(*outcome.record) : QString())
                    + QStringLiteral("，无采用值");
            break;
        }
    }
    QStringList same;
    for (const std::size_t row : source.sameLevelRows)
        same << gas(row);
    if (source.raised)
        notes << QStringLiteral("%1同在 %2 m 级别，按多种有害气体的规定提高一级")
                     .arg(Join(same), WholeMetres(source.level));
    else if (same.size() >= 2 && !raiseRule)
        notes << QStringLiteral("%1同在 %2 m 级别；未启用%3")
                     .arg(Join(same), WholeMetres(source.level), Utf8(kRaiseRuleName));
    if (source.RatioRowDiffers())
        notes << QStringLiteral("Qc/Cm 最大的是%1，但%2的距离更大，取较大者")
                     .arg(gas(*source.largestRatioRow), gas(*source.governingRow));
    if (source.areaDiffers)
        notes << QStringLiteral("各行面积不一致，请核对");
    if (source.windDiffers)
        notes << QStringLiteral("各行风速不一致，请核对");
    if (source.footprintAreaDiffers)
        notes << QStringLiteral("面积与轮廓面积 %1 m² 相差超过 1%，请核对")
                     .arg(SiteMetres(*source.footprintArea));
    return notes.join(QStringLiteral("；"));
}

QString CoordinateFaultText(const QString& axis, CoordinateFault fault)
{
    switch (fault) {
    case CoordinateFault::None: return {};
    case CoordinateFault::Empty: return axis + QStringLiteral("不能为空");
    case CoordinateFault::NotANumber: return axis + QStringLiteral("须为一个数");
    case CoordinateFault::OutOfRange: break;
    }
    return axis + QStringLiteral("超出范围：绝对值须不大于 %1 m").arg(kMaxCoordinate, 0, 'f', 0);
}

QString SiteNameTooLongText()
{
    return QStringLiteral("名称过长：至多 %1 个字符").arg(kMaxSiteNameLength);
}

QString SiteNameControlText(char16_t c)
{
    return QStringLiteral("含有控制字符 ") + CodePointName(c);
}

QString VertexAwaitingText(const QString& axis)
{
    return QStringLiteral("新顶点：还须输入%1").arg(axis);
}

QString VertexPasteFaultText(const VertexPaste& paste)
{
    const QString line = QStringLiteral("无法粘贴：第 %1 行").arg(paste.line);
    switch (paste.fault) {
    case VertexPasteFault::None: return {};
    case VertexPasteFault::NoPair:
        return QStringLiteral("剪贴板中没有坐标：应为 %1、%2 两列，或 AutoCAD 多段线的 LIST 列表")
            .arg(Utf8(kEastName), Utf8(kNorthName));
    case VertexPasteFault::WrongColumns:
        return line + QStringLiteral("不是 %1、%2 两列").arg(Utf8(kEastName), Utf8(kNorthName));
    case VertexPasteFault::BadNumber: return line + QStringLiteral("的坐标不是一个数");
    case VertexPasteFault::OutOfRange: break;
    }
    return line
        + QStringLiteral("的坐标超出范围：绝对值须不大于 %1 m").arg(kMaxCoordinate, 0, 'f', 0);
}

QString VerticesPastedText(std::size_t count)
{
    return QStringLiteral("已粘贴 %1 个顶点").arg(count);
}

QString TooManyVerticesText()
{
    return QStringLiteral("顶点过多：一个多边形至多 %1 个").arg(kMaxPolygonVertices);
}

QString TooManyReceptorsText()
{
    return QStringLiteral("环境敏感目标过多：至多 %1 个").arg(kMaxSiteItems);
}

QString BoundaryStepText()
{
    return QStringLiteral("编辑%1").arg(Utf8(kBoundaryName));
}

QString FootprintStepText(const QString& source)
{
    return QStringLiteral("编辑“%1”的%2").arg(ShownText(source, 40), Utf8(kFootprintName));
}

QString RemoveFootprintStepText(const QString& source)
{
    return QStringLiteral("删除“%1”的%2").arg(ShownText(source, 40), Utf8(kFootprintName));
}

QString ReceptorStepText()
{
    return QStringLiteral("编辑%1").arg(Utf8(kReceptorTableName));
}

QString PasteVerticesStepText()
{
    return QStringLiteral("粘贴顶点");
}

QString InsideText(Inside inside)
{
    switch (inside) {
    case Inside::Yes: return QStringLiteral("是");
    case Inside::No: return QStringLiteral("否");
    case Inside::Unknown: break;
    }
    return QStringLiteral("未能判定");
}

QString InsideKey(Inside inside)
{
    switch (inside) {
    case Inside::Yes: return QStringLiteral("yes");
    case Inside::No: return QStringLiteral("no");
    case Inside::Unknown: break;
    }
    return QStringLiteral("unknown");
}

QString BearingText(int point)
{
    static constexpr std::array<std::string_view, 16> kPoints{
        "北", "北东北", "东北", "东东北", "东", "东东南", "东南", "南东南",
        "南", "南西南", "西南", "西西南", "西", "西西北", "西北", "北西北"};
    return Utf8(kPoints[static_cast<std::size_t>(((point % 16) + 16) % 16)]);
}

QString SiteMetres(double metres)
{
    return QString::number(metres, 'f', 1);
}

QString ShapeFaultText(const ShapeCheck& check)
{
    switch (check.fault) {
    case ShapeFault::None: return {};
    case ShapeFault::Empty: return QStringLiteral("没有顶点");
    case ShapeFault::TooFewVertices:
        return QStringLiteral("顶点不足（多边形至少 3 个，点为 1 个）");
    case ShapeFault::NotFinite:
        return check.vertex ? QStringLiteral("第 %1 个顶点的坐标不是有限数").arg(*check.vertex + 1)
                            : QStringLiteral("有顶点的坐标不是有限数");
    case ShapeFault::NoArea: return QStringLiteral("各顶点共线，围不成面积");
    case ShapeFault::SelfIntersection: return QStringLiteral("边自相交");
    case ShapeFault::Spike: return QStringLiteral("边沿原路折回");
    case ShapeFault::Invalid: break;
    }
    return QStringLiteral("不是有效的多边形");
}

QString MissingZoneText(const MissingZone& missing, const ProjectResult& result)
{
    const QString& name = result.sources.at(missing.source).name;
    switch (missing.gap) {
    case ZoneGap::NoFootprint: return QStringLiteral("%1没有%2").arg(name, Utf8(kFootprintName));
    case ZoneGap::BadFootprint: return QStringLiteral("%1的%2有误").arg(name, Utf8(kFootprintName));
    case ZoneGap::NoDistance: break;
    }
    return QStringLiteral("%1没有卫生防护距离").arg(name);
}

QString StrayFootprintText(const QString& name)
{
    return QStringLiteral("%1“%2”没有对应的污染源").arg(Utf8(kFootprintName), name);
}

QString BoundaryFaultText(const ShapeCheck& check)
{
    return Utf8(kBoundaryName) + QStringLiteral("有误：") + ShapeFaultText(check);
}

namespace {

QString MissingList(const SitePlan& plan, const ProjectResult& result)
{
    QStringList parts;
    for (const MissingZone& missing : plan.missing)
        parts << MissingZoneText(missing, result);
    return parts.join(QStringLiteral("；"));
}

} // namespace

QString ReceptorNote(const ReceptorRow& row, const SitePlan& plan, const ProjectResult& result)
{
    if (!row.shape.Ok())
        return QStringLiteral("位置有误：") + ShapeFaultText(row.shape);
    if (row.inside == Inside::Yes) {
        // The row shows its nearest unit; when that unit's zone is not the one that holds
        // it (a farther unit with a longer distance), the 是 beside a distance past the
        // one shown would read as a slip without the unit that decides it.
        const auto& in = row.insideOf;
        if (row.nearestFootprint
            && std::find(in.begin(), in.end(), *row.nearestFootprint) != in.end())
            return {};
        const std::size_t f = in.front();
        const std::size_t s = *plan.sourceOfFootprint[f];
        return QStringLiteral("位于%1的卫生防护距离内（距%1 %2 m，卫生防护距离 %3 m）")
            .arg(result.sources[s].name, SiteMetres(*row.footprintDistances[f]),
                 WholeMetres(*result.sources[s].adopted));
    }
    if (row.inside == Inside::No)
        return {};
    return QStringLiteral("不在已有的卫生防护距离内，但") + MissingList(plan, result)
        + QStringLiteral("，未能判定");
}

QString SiteConclusion(const Site& site, const SitePlan& plan, const ProjectResult& result)
{
    QStringList inside;
    for (const std::size_t r : plan.InsideReceptors()) {
        const ReceptorRow& row = plan.receptors[r];
        const Receptor& receptor = site.receptors[r];
        QStringList units;
        for (const std::size_t f : row.insideOf) {
            const std::size_t s = *plan.sourceOfFootprint[f];
            units << QStringLiteral("距%1 %2 m，卫生防护距离 %3 m")
                         .arg(result.sources[s].name, SiteMetres(*row.footprintDistances[f]),
                              WholeMetres(*result.sources[s].adopted));
        }
        inside << QStringLiteral("%1（%2，%3）")
                      .arg(ShownText(receptor.name), ShownText(receptor.kind),
                           units.join(QStringLiteral("；")));
    }
    const std::vector<std::size_t> unknown = plan.UnknownReceptors();
    QString text;
    if (!inside.empty())
        text = QStringLiteral("卫生防护距离范围内有环境敏感目标：%1。").arg(Join(inside));
    else if (unknown.empty())
        text = QStringLiteral("卫生防护距离范围内无居民区、学校、医院等环境敏感目标。");
    if (unknown.empty())
        return text;
    // A source without a zone leaves every receptor outside the others' unjudged: "the
    // rest" says it. Receptors whose position is wrong beside others judged 否 are named,
    // as "the rest" would take those in too.
    QString which;
    if (static_cast<std::size_t>(inside.size()) + unknown.size() == plan.receptors.size()) {
        which =
            (inside.empty() ? QString() : QStringLiteral("其余")) + QStringLiteral("环境敏感目标");
    } else {
        QStringList names;
        for (const std::size_t r : unknown)
            names << ShownText(site.receptors[r].name);
        which = Join(names);
    }
    return text
        + QStringLiteral("%1是否位于卫生防护距离内未能判定：%2。")
              .arg(which,
                   plan.missing.empty() ? QStringLiteral("其位置有误") : MissingList(plan, result));
}

} // namespace hpd
