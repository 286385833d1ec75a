// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "report/calc_sheet.h"

#include <QCoreApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStringList>
#include <QTextDocument>

#include <chrono>
#include <string>

#include "model/number_text.h"
#include "report/fonts.h"
#include "report/utf8.h"

namespace hpd {

namespace {

QString Num(float value)
{
    return Utf8(NumberText(value));
}

// A level is a whole number of metres.
QString Whole(double value)
{
    return QString::number(value, 'f', 0);
}

const QString kMetre = QStringLiteral("m");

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

QString FaultText(FpFault fault)
{
    switch (fault) {
    case FpFault::Overflow: return QStringLiteral("计算结果超出数值范围");
    case FpFault::InvalidOperation: return QStringLiteral("输入值使公式无效");
    case FpFault::DivisionByZero: return QStringLiteral("除数为零");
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

QString CoefficientsText(const Coefficients& c)
{
    return QStringLiteral("A = %1, B = %2, C = %3, D = %4")
        .arg(Num(c.A), Num(c.B), Num(c.C), Num(c.D));
}

} // namespace

CalcSheet::CalcSheet(const CalcRecord& record, const BoxTexts& boxes)
{
    AddBasis(record);
    AddNotice(record, boxes);
    AddInputs(record);
    AddClass(record);
    if (record.IsDistance()) {
        AddDistanceWorking(record);
        AddDistanceResult(record);
    } else {
        AddEmissionWorking(record);
        AddEmissionResult(record);
    }
}

QString CalcSheet::Title()
{
    return QStringLiteral("卫生防护距离计算书");
}

void CalcSheet::Add(const QString& item, const QString& value, const QString& unit,
                    const QString& note)
{
    rows_.append(Row{item, value, unit, note, false});
}

void CalcSheet::Heading(const QString& text)
{
    rows_.append(Row{text, {}, {}, {}, true});
}

void CalcSheet::AddBasis(const CalcRecord& record)
{
    Heading(QStringLiteral("计算依据"));
    Add(QStringLiteral("计算方法"), QStringLiteral("GB/T 13201-91"));
    Add(QStringLiteral("计算公式"), QStringLiteral("Qc/Cm = (1/A)·(B·L^C + 0.25·r²)^0.5·L^D"));
    Add(QStringLiteral("等效半径"), QStringLiteral("r = (S/π)^0.5"), {},
        QStringLiteral("π 取 3.1415927"));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        record.when.time_since_epoch())
                        .count();
    Add(QStringLiteral("计算时间"),
        QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    Add(QStringLiteral("计算程序"),
        QStringLiteral("hpdcalc %1").arg(QCoreApplication::applicationVersion()));
    Add(QStringLiteral("计算内容"), TriggerText(record.trigger));
}

void CalcSheet::AddNotice(const CalcRecord& record, const BoxTexts& boxes)
{
    QList<Row> notes;
    const auto check = [&](const QString& box, const QString& text, float stored,
                           const std::string& shown, const QString& note) {
        if (!BoxAgrees(text.toStdString(), stored, shown))
            notes.append(Row{box, text, {}, note, false});
    };
    const auto parameter = [&](const QString& box, const QString& text, float stored,
                               const QString& unit) {
        check(box, text, stored, NumberText(stored),
              QStringLiteral("框中现为“%1”,与本次计算所用的 %2 %3 不同:该值尚未采用,"
                             "离开该框并通过检查后才采用。")
                  .arg(text, Num(stored), unit));
    };
    parameter(QStringLiteral("面积框"), boxes.area, record.area, QStringLiteral("m²"));
    parameter(QStringLiteral("风速框"), boxes.wind, record.windSpeed, QStringLiteral("m/s"));
    parameter(QStringLiteral("浓度限值框"), boxes.limit, record.stdLimit, QStringLiteral("mg/m³"));

    if (record.IsDistance()) {
        check(QStringLiteral("排放量框"), boxes.emission, record.emission,
              EmissionText(record.emission),
              QStringLiteral("框中现为“%1”,与本次距离计算所用的已存储排放量 %2 kg/h 不同:"
                             "参数或类别变更后的重算按已存储的排放量进行,按“→”才按框中的值计算。")
                  .arg(boxes.emission, Num(record.emission)));
        if (record.HasResult())
            check(QStringLiteral("距离框"), boxes.distance, record.distance, ShownText(record),
                  QStringLiteral("框中现为“%1”,不是本次计算的结果 %2 m。")
                      .arg(boxes.distance, Utf8(ShownText(record))));
    } else {
        if (record.HasResult())
            check(QStringLiteral("排放量框"), boxes.emission, record.emission,
                  EmissionText(record.emission),
                  QStringLiteral("框中现为“%1”,不是本次由距离算得的允许排放量 %2 kg/h。")
                      .arg(boxes.emission, Num(record.emission)));
        check(QStringLiteral("距离框"), boxes.distance, record.distance,
              NumberText(record.distance),
              QStringLiteral("框中现为“%1”,与本次计算所用的距离 %2 m 不同。")
                  .arg(boxes.distance, Num(record.distance)));
    }
    if (notes.isEmpty())
        return;
    notice_ = true;
    Heading(QStringLiteral("注意:窗口中的输入框与本计算书不一致"));
    rows_.append(notes);
}

void CalcSheet::AddInputs(const CalcRecord& record)
{
    Heading(QStringLiteral("一、输入参数"));
    Add(QStringLiteral("无组织排放源面积 S"), Num(record.area), QStringLiteral("m²"));
    Add(QStringLiteral("等效半径 r"), Num(record.radius), kMetre);
    Add(QStringLiteral("近五年平均风速 u"), Num(record.windSpeed), QStringLiteral("m/s"));
    Add(QStringLiteral("环境标准浓度限值 Cm"), Num(record.stdLimit), QStringLiteral("mg/m³"));
    if (record.IsDistance())
        Add(QStringLiteral("无组织排放量 Qc"), Num(record.emission), QStringLiteral("kg/h"));
    else
        Add(QStringLiteral("卫生防护距离 L(给定)"), Num(record.distance), kMetre);
}

void CalcSheet::AddClass(const CalcRecord& record)
{
    const Selections& s = record.selections;
    Heading(QStringLiteral("二、污染源类别与风速分级"));
    Add(QStringLiteral("排放同种有害气体的排气筒"), s.StackPresent ? QStringLiteral("有") : QStringLiteral("无"));
    if (s.StackPresent)
        Add(QStringLiteral("排气筒的污染物排放量"),
            s.StackAboveThird ? QStringLiteral("大于允许的1/3") : QStringLiteral("小于允许的1/3"));
    else
        Add(QStringLiteral("无组织排放的有害物容许浓度"),
            s.AcuteBasis ? QStringLiteral("按急性反应指标确定") : QStringLiteral("按慢性反应指标确定"));
    Add(QStringLiteral("污染源类别"), Utf8(ClassName(record.sourceClass)), {},
        Utf8(ClassReason(s)));
    Add(QStringLiteral("风速分级"), Utf8(WindClassRange(record.windClass)), QStringLiteral("m/s"),
        QStringLiteral("u = %1 m/s").arg(Num(record.windSpeed)));
}

void CalcSheet::AddDistanceWorking(const CalcRecord& record)
{
    Heading(QStringLiteral("三、计算过程"));
    if (record.outcome == Outcome::Fault) {
        Add(QStringLiteral("计算中断"), {}, {}, FaultText(*record.fault));
        return;
    }
    Add(QStringLiteral("L0 = Qc/Cm"), Num(record.L0), QStringLiteral("(kg/h)/(mg/m³)"));
    const StageTrace& trace = record.trace;
    for (std::size_t i = 0; i < trace.count; ++i) {
        const StageRecord& stage = trace.stages[i];
        const QString name = QStringLiteral("第%1级搜索").arg(i + 1);
        Add(name + QStringLiteral(" 代表距离"), Num(stage.representative), kMetre,
            RangeText(stage.representative) + QStringLiteral("系数"));
        Add(name + QStringLiteral(" 系数"), CoefficientsText(stage.coefficients));
        Add(name + QStringLiteral(" 起始点"), Num(stage.start), kMetre);
        const bool last = i + 1 == trace.count;
        QString note;
        // A stage hands on when its result lies above its own range.
        const float upper = stage.representative > 1000.0f ? 2000.0f : 1000.0f;
        if (!last)
            note = QStringLiteral("大于 %1 m,进入第%2级").arg(Num(upper)).arg(i + 2);
        else if (record.outcome == Outcome::Unsolved)
            note = QStringLiteral("搜索止于此处,未达到方程的根");
        else
            note = QStringLiteral("取为计算结果");
        Add(name + QStringLiteral(" 结果"), Utf8(TwoDecimalsText(stage.result)), kMetre, note);
    }
    if (record.outcome == Outcome::Result) {
        Add(QStringLiteral("最终系数 A"), Num(record.coefficients.A));
        Add(QStringLiteral("最终系数 B"), Num(record.coefficients.B));
        Add(QStringLiteral("最终系数 C"), Num(record.coefficients.C));
        Add(QStringLiteral("最终系数 D"), Num(record.coefficients.D));
    }
}

void CalcSheet::AddEmissionWorking(const CalcRecord& record)
{
    Heading(QStringLiteral("三、计算过程"));
    Add(QStringLiteral("距离分段"), RangeText(record.distance), {},
        QStringLiteral("按给定距离 %1 m 取系数").arg(Num(record.distance)));
    Add(QStringLiteral("系数 A"), Num(record.coefficients.A));
    Add(QStringLiteral("系数 B"), Num(record.coefficients.B));
    Add(QStringLiteral("系数 C"), Num(record.coefficients.C));
    Add(QStringLiteral("系数 D"), Num(record.coefficients.D));
    if (record.outcome == Outcome::Result)
        Add(QStringLiteral("L0 = Qc/Cm"), Num(record.L0), QStringLiteral("(kg/h)/(mg/m³)"));
}

void CalcSheet::AddDistanceResult(const CalcRecord& record)
{
    Heading(QStringLiteral("四、计算结果"));
    if (record.outcome == Outcome::Fault) {
        Add(QStringLiteral("卫生防护距离"), QStringLiteral("无"), {},
            QStringLiteral("计算出错:%1,没有结果").arg(FaultText(*record.fault)));
        return;
    }
    if (record.outcome == Outcome::Unsolved) {
        Add(QStringLiteral("卫生防护距离"), QStringLiteral("无"), {},
            QStringLiteral("在搜索范围内未找到卫生防护距离"));
        return;
    }
    Add(QStringLiteral("卫生防护距离计算值 L"), Utf8(TwoDecimalsText(record.distance)), kMetre,
        QStringLiteral("未修约"));
    Add(QStringLiteral("距离框显示值"), Utf8(ShownText(record)), kMetre,
        record.trigger == Trigger::Recalculation ? QStringLiteral("取整数部分")
                                                 : QStringLiteral("四舍五入"));
    const LevelStep& level = record.level;
    if (!level.defined) {
        Add(QStringLiteral("卫生防护距离采用值"), QStringLiteral("无"), {},
            record.emission > 0.0f
                ? QStringLiteral("计算距离为 0,按本方法不给出卫生防护距离,不取级差")
                : QStringLiteral("排放量为零,按本方法不存在卫生防护距离,不取级差"));
        return;
    }
    QString note = QStringLiteral("按级差取偏宽的一级(100 m 以内级差 50 m,100~1000 m 级差 100 m,"
                                  "1000 m 以上级差 200 m)");
    if (level.nearBoundary)
        note = QStringLiteral("计算值接近级差边界:方程的根可在 ±1 m 或 ±0.1% 内偏离计算值,"
                              "采用值可能为 %1 m 至 %2 m,请复核。")
                   .arg(Whole(level.lowestLevel), Whole(level.highestLevel))
            + note;
    Add(QStringLiteral("卫生防护距离采用值"), Whole(level.adopted), kMetre, note);
}

void CalcSheet::AddEmissionResult(const CalcRecord& record)
{
    Heading(QStringLiteral("四、计算结果"));
    if (record.outcome != Outcome::Result) {
        Add(QStringLiteral("允许排放量 Qc"), QStringLiteral("无"), {},
            QStringLiteral("计算出错:%1,没有结果").arg(FaultText(*record.fault)));
        return;
    }
    Add(QStringLiteral("允许排放量 Qc"), Num(record.emission), QStringLiteral("kg/h"),
        QStringLiteral("7 位有效数字"));
    Add(QStringLiteral("排放量框显示值"), Utf8(ShownText(record)), QStringLiteral("kg/h"),
        QStringLiteral("保留两位小数"));
}

QString CalcSheet::Html() const
{
    QString html = QStringLiteral(
                       "<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>"
                       "<h1>%1</h1>"
                       "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">"
                       "<tr><th width=\"26%\">项目</th><th width=\"30%\">数值</th>"
                       "<th width=\"10%\">单位</th><th width=\"34%\">说明</th></tr>")
                       .arg(Title());
    for (const Row& row : rows_) {
        if (row.heading) {
            html += QStringLiteral("<tr><th colspan=\"4\" align=\"left\">%1</th></tr>")
                        .arg(row.item.toHtmlEscaped());
            continue;
        }
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                    .arg(row.item.toHtmlEscaped(), row.value.toHtmlEscaped(),
                         row.unit.toHtmlEscaped(), row.note.toHtmlEscaped());
    }
    html += QStringLiteral("</table></body></html>");
    return html;
}

QString CalcSheet::PlainText() const
{
    QStringList lines{Title(), QStringLiteral("项目\t数值\t单位\t说明")};
    for (const Row& row : rows_) {
        QStringList cells{row.item, row.value, row.unit, row.note};
        while (cells.size() > 1 && cells.back().isEmpty())
            cells.removeLast();
        lines.append(cells.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString DefaultPdfName(const QDateTime& at)
{
    return QStringLiteral("卫生防护距离计算书-%1.pdf").arg(at.toString(QStringLiteral("yyyyMMdd-HHmm")));
}

bool WriteSheetPdf(const CalcSheet& sheet, const QString& path, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setTitle(CalcSheet::Title());
        writer.setCreator(QStringLiteral("hpdcalc %1").arg(QCoreApplication::applicationVersion()));
        writer.setPageSize(QPageSize(QPageSize::A4));
        // QTextDocument::print() sets its own 2 cm margins inside the writer's page
        // rectangle; margins here as well would narrow the table to two thirds of A4.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        QTextDocument document;
        document.setDefaultFont(SheetFont());
        document.setHtml(sheet.Html());
        document.print(&writer);
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace hpd
