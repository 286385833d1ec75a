// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "report/calc_sheet.h"

#include <QCoreApplication>
#include <QStringList>

#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "model/number_text.h"
#include "model/search_tolerance.h"
#include "report/html_writer.h"
#include "report/pdf.h"
#include "report/terms.h"
#include "project/utf8.h"

namespace hpd {

namespace {

QString Exact(float value)
{
    return Utf8(DecimalText(value));
}

QString Exact(double value)
{
    return Utf8(DecimalText(value));
}

const QString kMetre = QStringLiteral("m");

QString CoefficientsText(const Coefficients& c)
{
    return QStringLiteral("A = %1, B = %2, C = %3, D = %4")
        .arg(ShownSingle(c.A), ShownSingle(c.B), ShownSingle(c.C), ShownSingle(c.D));
}

// The rows of the 注意 section.
class NoticeRows {
public:
    explicit NoticeRows(QList<CalcSheet::Row>& rows) : rows_(rows) {}

    // A box that the lenient reading took only in part: it names the box, its text and
    // the value used, as 面积框 "1,000" 按 1 读取.
    void Partial(const QString& box, const QString& text)
    {
        const Reading reading = ReadLeniently(text.toStdString());
        if (reading.extent == ReadExtent::Whole)
            return;
        const QString read =
            QStringLiteral("%1 \"%2\" 按 %3 读取").arg(box, text, Exact(reading.value));
        const QString why = reading.extent == ReadExtent::Partial
            ? QStringLiteral(":只取了开头的数,其后的字符未读入")
            : QStringLiteral(":框中没有可读的数");
        Add(box, text, read + why);
    }

    void Add(const QString& item, const QString& value, const QString& note)
    {
        rows_.append(CalcSheet::Row{item, value, {}, note, {}, {}, false});
    }

private:
    QList<CalcSheet::Row>& rows_;
};

QDateTime WhenOf(const CalcRecord& record)
{
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(record.when.time_since_epoch())
            .count();
    return QDateTime::fromMSecsSinceEpoch(ms);
}

// The coefficient range boundary that the search's tolerance around L reaches across,
// where the coefficients on its two sides differ; 0 for none.
float BoundaryNear(const CalcRecord& record, float L)
{
    const SolvedBand band = SolvedBandAround(L);
    for (const float boundary : {1000.0f, 2000.0f}) {
        if (band.low > boundary || boundary > band.high)
            continue;
        const float above = std::nextafter(boundary, 2.0f * boundary);
        if (CoefficientsFor(boundary, record.windSpeed, record.sourceClass)
            != CoefficientsFor(above, record.windSpeed, record.sourceClass))
            return boundary;
    }
    return 0.0f;
}

} // namespace

CalcSheet::CalcSheet(const CalcRecord& record, const BoxTexts& boxes)
    : CalcSheet(record, &boxes, {})
{}

CalcSheet::CalcSheet(const CalcRecord& record, const QString& origin)
    : CalcSheet(record, nullptr, origin)
{}

CalcSheet::CalcSheet(const CalcRecord& record, const BoxTexts* boxes, const QString& origin)
    : date_(WhenOf(record).toString(QStringLiteral("yyyy年M月d日")))
{
    AddBasis(record, origin);
    AddNotice(record, boxes);
    AddInputs(record);
    AddClass(record);
    if (record.IsDistance()) {
        AddDistanceWorking(record);
        AddDistanceResult(record, boxes != nullptr);
    } else {
        AddEmissionWorking(record);
        AddEmissionResult(record, boxes != nullptr);
    }
}

QString CalcSheet::Title()
{
    return QStringLiteral("卫生防护距离计算书");
}

QStringList CalcSheet::Signatures()
{
    return {QStringLiteral("计算"), QStringLiteral("校核"), QStringLiteral("审核")};
}

void CalcSheet::Add(const QString& item, const QString& value, const QString& unit,
                    const QString& note, const QString& exact)
{
    rows_.append(Row{item, value, unit, note, exact, {}, false});
}

void CalcSheet::Heading(const QString& text)
{
    rows_.append(Row{text, {}, {}, {}, {}, {}, true});
}

void CalcSheet::AddBasis(const CalcRecord& record, const QString& origin)
{
    Heading(QStringLiteral("计算依据"));
    Add(QStringLiteral("计算方法"), QStringLiteral("GB/T 13201-91"));
    // Superscripts on paper; in the plain text, which has none for C, D and 0.5, the
    // spreadsheet's own notation.
    const auto formula = [this](const QString& item, const QString& plain, QList<TextRun> runs) {
        rows_.append(Row{item, plain, {}, {}, {}, std::move(runs), false});
    };
    const auto up = [](const char* text) { return TextRun{QString::fromUtf8(text), true}; };
    const auto on = [](const char* text) { return TextRun{QString::fromUtf8(text), false}; };
    formula(QStringLiteral("计算公式"), QStringLiteral("Qc/Cm = (1/A)·(B·L^C + 0.25·r²)^0.5·L^D"),
            {on("Qc/Cm = (1/A)·(B·L"), up("C"), on(" + 0.25·r"), up("2"), on(")"), up("0.5"),
             on("·L"), up("D")});
    formula(QStringLiteral("等效半径"), QStringLiteral("r = (S/π)^0.5,π 取 3.1415927"),
            {on("r = (S/π)"), up("0.5"), on(",π 取 3.1415927")});
    Add(QStringLiteral("计算时间"), WhenOf(record).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    Add(QStringLiteral("计算程序"),
        QStringLiteral("hpdcalc %1").arg(QCoreApplication::applicationVersion()));
    if (origin.isEmpty())
        Add(QStringLiteral("计算内容"), TriggerText(record.trigger));
    else
        Add(QStringLiteral("计算内容"),
            QStringLiteral("%1(%2)").arg(record.IsDistance()
                                             ? QStringLiteral("由排放量计算卫生防护距离")
                                             : QStringLiteral("由距离计算允许排放量"),
                                         origin));
}

void CalcSheet::AddNotice(const CalcRecord& record, const BoxTexts* boxes)
{
    QList<Row> notes;
    NoticeRows notice(notes);
    // A box either stands for the value the calculation used, and then may still have
    // been read only in part, or it shows another value, which the sheet flags instead.
    const auto check = [&](const QString& box, const QString& text, bool agrees,
                           const QString& stale) {
        if (agrees)
            notice.Partial(box, text);
        else
            notice.Add(box, text, stale);
    };
    const auto parameter = [&](const QString& box, const QString& text, float stored,
                               const QString& unit) {
        check(box, text, BoxAgrees(text.toStdString(), stored, NumberText(stored)),
              QStringLiteral("框中的值与本次计算所用的 %1 %2 不同,"
                             "尚未采用。")
                  .arg(ShownSingle(stored), unit));
    };
    if (boxes) {
        // The area is kept as read, in double: the radius is computed from that value.
        check(QStringLiteral("面积框"), boxes->area,
              ReadNumber(boxes->area.toStdString()) == record.area,
              QStringLiteral("框中的值与本次计算所用的 %1 m² 不同,"
                             "尚未采用。")
                  .arg(Exact(record.area)));
        parameter(QStringLiteral("风速框"), boxes->wind, record.windSpeed, QStringLiteral("m/s"));
        parameter(QStringLiteral("浓度限值框"), boxes->limit, record.stdLimit,
                  QStringLiteral("mg/m³"));

        const auto agrees = [](const QString& text, float stored, const std::string& shown) {
            return BoxAgrees(text.toStdString(), stored, shown);
        };
        if (record.IsDistance()) {
            check(
                QStringLiteral("排放量框"), boxes->emission,
                agrees(boxes->emission, record.emission, EmissionText(record.emission)),
                QStringLiteral("框中的值与本次距离计算所用的已存储排放量 %1 kg/h 不同:"
                               "参数或类别变更后的重算按已存储的排放量进行,按“→”才按框中的值计算。")
                    .arg(ShownSingle(record.emission)));
            if (record.HasResult() && !agrees(boxes->distance, record.distance, ShownText(record)))
                notice.Add(QStringLiteral("距离框"), boxes->distance,
                           QStringLiteral("框中的值不是本次计算的结果 %1 m。")
                               .arg(Utf8(ShownText(record))));
        } else {
            if (record.HasResult()
                && !agrees(boxes->emission, record.emission, EmissionText(record.emission)))
                notice.Add(QStringLiteral("排放量框"), boxes->emission,
                           QStringLiteral("框中的值不是本次由距离算得的允许排放量 %1 kg/h。")
                               .arg(ShownSingle(record.emission)));
            check(QStringLiteral("距离框"), boxes->distance,
                  agrees(boxes->distance, record.distance, NumberText(record.distance)),
                  QStringLiteral("框中的值与本次计算所用的距离 %1 m 不同。")
                      .arg(ShownSingle(record.distance)));
        }
    }

    // Across a range boundary the coefficients jump, and the method's two directions
    // no longer invert each other exactly there.
    const bool distanceKnown = record.IsDistance() ? record.HasResult() : true;
    if (const float boundary = distanceKnown ? BoundaryNear(record, record.distance) : 0.0f;
        boundary > 0.0f)
        notice.Add(QStringLiteral("系数分段边界"), ShownSingle(boundary) + QStringLiteral(" m"),
                   QStringLiteral("L = %1 m 与分段边界 %2 m 之差在搜索容差(1 m 或 0.1%)以内,"
                                  "边界两侧系数不同:按“←”与“→”互算的距离可相差数米,"
                                  "为本方法分段取系数所致。")
                       .arg(TwoDecimalsOf(record.distance), ShownSingle(boundary)));
    if (notes.isEmpty())
        return;
    notice_ = true;
    Heading(QStringLiteral("注意"));
    rows_.append(notes);
}

void CalcSheet::AddInputs(const CalcRecord& record)
{
    Heading(QStringLiteral("一、输入参数"));
    // As read: an area past the range of a single (1e40) is still the value the radius
    // was computed from.
    Add(QStringLiteral("无组织排放源面积 S"), Exact(record.area), QStringLiteral("m²"));
    Add(QStringLiteral("等效半径 r"), TwoDecimalsOf(record.radius), kMetre, {},
        Exact(record.radius));
    Add(QStringLiteral("近五年平均风速 u"), ShownSingle(record.windSpeed), QStringLiteral("m/s"));
    Add(QStringLiteral("环境标准浓度限值 Cm"), ShownSingle(record.stdLimit),
        QStringLiteral("mg/m³"));
    if (record.IsDistance())
        Add(QStringLiteral("无组织排放量 Qc"), ShownSingle(record.emission),
            QStringLiteral("kg/h"));
    else
        Add(QStringLiteral("卫生防护距离 L(给定)"), ShownSingle(record.distance), kMetre);
}

void CalcSheet::AddClass(const CalcRecord& record)
{
    const Selections& s = record.selections;
    Heading(QStringLiteral("二、污染源类别与风速分级"));
    Add(QStringLiteral("排放同种有害气体的排气筒"),
        s.StackPresent ? QStringLiteral("有") : QStringLiteral("无"));
    if (s.StackPresent)
        Add(QStringLiteral("排气筒的污染物排放量"),
            s.StackAboveThird ? QStringLiteral("大于允许的1/3") : QStringLiteral("小于允许的1/3"));
    else
        Add(QStringLiteral("无组织排放的有害物容许浓度"),
            s.AcuteBasis ? QStringLiteral("按急性反应指标确定")
                         : QStringLiteral("按慢性反应指标确定"));
    Add(QStringLiteral("污染源类别"), Utf8(ClassName(record.sourceClass)), {},
        Utf8(ClassReason(s)));
    Add(QStringLiteral("风速分级"), WindClassText(record.windClass), QStringLiteral("m/s"),
        QStringLiteral("u = %1 m/s").arg(ShownSingle(record.windSpeed)));
}

void CalcSheet::AddDistanceWorking(const CalcRecord& record)
{
    Heading(QStringLiteral("三、计算过程"));
    if (record.outcome == Outcome::Fault) {
        Add(QStringLiteral("计算中断"), {}, {}, FaultText(*record.fault));
        return;
    }
    Add(QStringLiteral("L0 = Qc/Cm"), Utf8(SixSignificantText(record.L0)),
        QStringLiteral("(kg/h)/(mg/m³)"), {}, Exact(record.L0));
    // One row a stage: the range its coefficients belong to, the coefficients, where
    // its search started and where it ended. The last stage's coefficients are the
    // ones the result was computed with.
    const StageTrace& trace = record.trace;
    for (std::size_t i = 0; i < trace.count; ++i) {
        const StageRecord& stage = trace.stages[i];
        const bool last = i + 1 == trace.count;
        QString outcome;
        // A stage hands on when its result lies above its own range.
        const float upper = stage.representative > 1000.0f ? 2000.0f : 1000.0f;
        if (!last)
            outcome = QStringLiteral("大于 %1 m,进入第%2级").arg(ShownSingle(upper)).arg(i + 2);
        else if (record.outcome == Outcome::Unsolved)
            outcome = QStringLiteral("搜索止于此处,未达到方程的根");
        else
            outcome = QStringLiteral("取为计算结果,所用系数即本级系数");
        Add(QStringLiteral("第%1级搜索").arg(i + 1), TwoDecimalsOf(stage.result), kMetre,
            QStringLiteral("%1系数 %2;自 %3 m 起搜索;%4")
                .arg(RangeText(stage.representative), CoefficientsText(stage.coefficients),
                     ShownSingle(stage.start), outcome),
            Exact(stage.result));
    }
}

void CalcSheet::AddEmissionWorking(const CalcRecord& record)
{
    Heading(QStringLiteral("三、计算过程"));
    Add(QStringLiteral("距离分段"), RangeText(record.distance), {},
        QStringLiteral("按给定距离 %1 m 取系数").arg(ShownSingle(record.distance)));
    Add(QStringLiteral("系数"), CoefficientsText(record.coefficients));
    if (record.outcome == Outcome::Result)
        Add(QStringLiteral("L0 = Qc/Cm"), Utf8(SixSignificantText(record.L0)),
            QStringLiteral("(kg/h)/(mg/m³)"), {}, Exact(record.L0));
}

void CalcSheet::AddDistanceResult(const CalcRecord& record, bool window)
{
    Heading(QStringLiteral("四、计算结果"));
    if (record.outcome == Outcome::Fault) {
        Add(QStringLiteral("卫生防护距离"), QStringLiteral("无"), {},
            FaultNoResultText(*record.fault));
        return;
    }
    if (record.outcome == Outcome::Unsolved) {
        Add(QStringLiteral("卫生防护距离"), QStringLiteral("无"), {}, Utf8(kNoRootText));
        return;
    }
    Add(QStringLiteral("卫生防护距离计算值 L"), TwoDecimalsOf(record.distance), kMetre,
        QStringLiteral("未修约"), Exact(record.distance));
    // What the window's distance box shows; a sheet made without a window has no box.
    if (window)
        Add(QStringLiteral("距离框显示值"), Utf8(ShownText(record)), kMetre,
            record.trigger == Trigger::Recalculation ? QStringLiteral("取整数部分")
                                                     : QStringLiteral("四舍五入"));
    const LevelStep& level = record.level;
    if (!level.defined) {
        Add(QStringLiteral("卫生防护距离采用值"), QStringLiteral("无"), {},
            QStringLiteral("排放量为零,按本方法不存在卫生防护距离,不取级差"));
        return;
    }
    QString note = QStringLiteral("取偏宽的一级(级差:100 m 以内 50 m,1000 m 以内 100 m,"
                                  "以上 200 m)");
    // Within the search's tolerance of a boundary the closed formula decided the level.
    if (level.DecidedAtBoundary())
        note = QStringLiteral("计算值在级差边界的搜索容差内(±1 m 或 ±0.1%),按公式核算:")
            + BoundaryCheckText(level) + QStringLiteral("。") + note;
    Add(QStringLiteral("卫生防护距离采用值"), WholeMetres(level.adopted), kMetre, note);
}

void CalcSheet::AddEmissionResult(const CalcRecord& record, bool window)
{
    Heading(QStringLiteral("四、计算结果"));
    if (record.outcome != Outcome::Result) {
        Add(QStringLiteral("允许排放量 Qc"), QStringLiteral("无"), {},
            FaultNoResultText(*record.fault));
        return;
    }
    Add(QStringLiteral("允许排放量 Qc"), ShownSingle(record.emission), QStringLiteral("kg/h"),
        QStringLiteral("7 位有效数字"), Exact(record.emission));
    if (window)
        Add(QStringLiteral("排放量框显示值"), Utf8(ShownText(record)), QStringLiteral("kg/h"),
            QStringLiteral("保留两位小数"));
}

QString CalcSheet::PlainText() const
{
    QStringList lines{Title(), QStringLiteral("项目\t数值\t单位\t说明\t精确值")};
    for (const Row& row : rows_) {
        QStringList cells{row.item, row.value, row.unit, row.note, row.exact};
        while (cells.size() > 1 && cells.back().isEmpty())
            cells.removeLast();
        lines.append(cells.join(QLatin1Char('\t')));
    }
    lines.append(QString());
    for (const QString& role : Signatures())
        lines.append(role + QLatin1Char(':'));
    lines.append(QStringLiteral("日期:\t%1").arg(date_));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString DefaultPdfName(const QDateTime& at)
{
    return QStringLiteral("卫生防护距离计算书-%1.pdf")
        .arg(at.toString(QStringLiteral("yyyyMMdd-HHmm")));
}

WriteError WriteSheetPdf(const CalcSheet& sheet, const QString& path)
{
    return WriteHtmlPdf(CalcSheet::Title(), SheetHtml(sheet), path);
}

} // namespace hpd
