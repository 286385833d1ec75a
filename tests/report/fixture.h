// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "project/project.h"

namespace hpd::test {

// A row from its nine cells in column order.
inline Row MakeRow(const QStringList& cells)
{
    Row row;
    for (std::size_t i = 0; i < kColumnCount && i < static_cast<std::size_t>(cells.size()); ++i)
        row.cells[i] = cells[static_cast<qsizetype>(i)];
    return row;
}

// A small project that shows what the exports must carry:
// - 车间 has two gases whose Qc/Cm are the same single: 1/0.1 and 2/0.2 store as
//   Qc = 1f, 2f and Cm = 0.1f, 0.2f = 2 * 0.1f exactly, so L0 = 10f for both, the two
//   rows give the same L bit for bit, share a level, and the rule raises the source;
//   a third gas of a thousandth of that Qc/Cm lies in a lower level and is not listed;
// - "罐区, 北" (a comma and quotes in its name) has one good row at 0.036 kg/h, the
//   single whose double reads 0.0359999984 when written as it is, and one bad row
//   (wind 0) that blocks its adopted distance.
inline ProjectDocument SmallProject()
{
    ProjectDocument doc;
    doc.info.name = QStringLiteral("示例化工厂扩建项目");
    doc.info.client = QStringLiteral("示例化工有限公司");
    doc.info.assessor = QStringLiteral("示例环境科技有限公司");
    doc.info.calculated = QStringLiteral("张三");
    doc.info.checked = QStringLiteral("李四");
    doc.info.approved = QStringLiteral("王五");
    doc.info.date = QStringLiteral("2026-12-25");
    doc.rows = {
        MakeRow({QStringLiteral("车间"), QStringLiteral("氨"), QStringLiteral("1000"),
                 QStringLiteral("3"), QStringLiteral("0.1"), QStringLiteral("无"), QString(),
                 QStringLiteral("慢性"), QStringLiteral("1")}),
        MakeRow({QStringLiteral("车间"), QStringLiteral("硫化氢"), QStringLiteral("1000"),
                 QStringLiteral("3"), QStringLiteral("0.2"), QStringLiteral("无"), QString(),
                 QStringLiteral("慢性"), QStringLiteral("2")}),
        MakeRow({QStringLiteral("车间"), QStringLiteral("甲苯"), QStringLiteral("1000"),
                 QStringLiteral("3"), QStringLiteral("0.6"), QStringLiteral("无"), QString(),
                 QStringLiteral("慢性"), QStringLiteral("0.006")}),
        MakeRow({QStringLiteral("罐区, \"北\""), QStringLiteral("非甲烷总烃"),
                 QStringLiteral("2.5e3"), QStringLiteral("2.2"), QStringLiteral("2"),
                 QStringLiteral("有"), QStringLiteral("大于"), QString(), QStringLiteral("0.036")}),
        MakeRow({QStringLiteral("罐区, \"北\""), QStringLiteral("苯"), QStringLiteral("2500"),
                 QStringLiteral("0"), QStringLiteral("0.11"), QStringLiteral("有"),
                 QStringLiteral("小于"), QString(), QStringLiteral("0.01")}),
    };
    return doc;
}

// Two rows that compute no distance, in ranges the table accepts:
// - 1e4 kg/h over 1e-38 mg/m³ is Qc/Cm = 1e42, past the largest single (3.4e38): the
//   calculation faults before it has an L0;
// - 1e4 kg/h over 1e-30 mg/m³ is Qc/Cm = 1e34, an L0 whose root lies beyond the search.
inline ProjectDocument FaultProject()
{
    ProjectDocument doc;
    doc.info.name = QStringLiteral("溢出");
    for (const char* limit : {"1e-38", "1e-30"})
        doc.rows.push_back(
            MakeRow({QStringLiteral("源"), QString::fromLatin1(limit), QStringLiteral("1000"),
                     QStringLiteral("3"), QString::fromLatin1(limit), QStringLiteral("无"),
                     QString(), QStringLiteral("慢性"), QStringLiteral("10000")}));
    return doc;
}

} // namespace hpd::test
