// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "app/project_link.h"

#include <QAction>
#include <QCloseEvent>

#include <bit>
#include <cstdint>
#include <string_view>

#include "model/calc_state.h"
#include "model/number_text.h"
#include "project/utf8.h"
#include "table/project_window.h"
#include "window/frm_tools_dist.h"

namespace hpd {

namespace {

std::optional<double> Strict(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const StrictNumber n =
        ReadNumberStrict(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    if (!n.ok())
        return std::nullopt;
    return n.value;
}

bool SameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// The text for a value the calculator stores as a single: the box's own text when it
// reads strictly as that very single (so "1000" stays "1000"), else the single's
// shortest text, else the exact decimal of the single, which always reads back to it.
QString SingleText(const QString& boxText, float stored)
{
    QString typed = boxText.trimmed();
    if (const auto v = Strict(typed); v && SameBits(static_cast<float>(*v), stored))
        return typed;
    QString shortest = Utf8(ShortestText(stored));
    if (const auto v = Strict(shortest); v && SameBits(static_cast<float>(*v), stored))
        return shortest;
    return Utf8(ShortestText(static_cast<double>(stored)));
}

// The area: the box's text when it gives the stored radius, as the area box's handler
// computes it from the double read; else the stored area itself.
QString AreaText(const QString& boxText, float radius, double area)
{
    QString typed = boxText.trimmed();
    if (const auto v = Strict(typed); v && SameBits(RadiusFromArea(*v), radius))
        return typed;
    QString shortest = Utf8(ShortestText(static_cast<float>(area)));
    if (const auto v = Strict(shortest); v && *v == area)
        return shortest;
    return Utf8(ShortestText(area));
}

} // namespace

ProjectLink::ProjectLink(frmToolsDist& calculator)
    : QObject(&calculator), calculator_(&calculator),
      open_(new QAction(QStringLiteral("项目汇总表…"), &calculator)),
      add_(new QAction(QStringLiteral("加入项目汇总表"), &calculator))
{
    open_->setObjectName(QStringLiteral("openProjectTable"));
    add_->setObjectName(QStringLiteral("addToProjectTable"));
    open_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    add_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    add_->setToolTip(QStringLiteral("把计算器当前的输入作为新的一行加入项目汇总表"));

    auto* separator = new QAction(&calculator);
    separator->setSeparator(true);
    calculator.addAction(separator);
    for (QAction* action : {open_, add_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        calculator.addAction(action);
    }
    connect(open_, &QAction::triggered, this, [this] {
        ProjectWindow* table = Table();
        table->raise();
        table->activateWindow();
    });
    connect(add_, &QAction::triggered, this, [this] { AddCalculatorInputs(); });
    calculator.installEventFilter(this);
}

ProjectLink::~ProjectLink()
{
    delete table_.data();
}

ProjectWindow* ProjectLink::OpenedTable() const
{
    return table_.data();
}

ProjectWindow* ProjectLink::Table()
{
    if (table_) {
        table_->show();
        return table_;
    }
    table_ = new ProjectWindow;
    toldFresh_ = false;
    table_->ShowBeside(*calculator_);
    return table_;
}

bool ProjectLink::OpenFile(const QString& path)
{
    if (table_)
        return table_->OpenFile(path);
    auto document = ReadProjectOrSay(calculator_, path);
    if (!document)
        return false;
    Table()->Load(std::move(*document), path);
    return true;
}

Row ProjectLink::CalculatorRow() const
{
    const CalculatorInputs inputs = calculator_->Inputs();
    const CalcState& state = inputs.state;
    Row row;
    row[Column::Area] = AreaText(inputs.areaText, state.Radius, inputs.area);
    row[Column::Wind] = SingleText(inputs.windText, state.WindSpeed);
    row[Column::Limit] = SingleText(inputs.limitText, state.StdLimit);
    row[Column::Emission] = SingleText(inputs.emissionText, state.Emission);
    for (const Column c : {Column::Stack, Column::Share, Column::Index})
        row[c] = ChoiceText(c, inputs.selections);
    return row;
}

void ProjectLink::AddCalculatorInputs()
{
    const Row row = CalculatorRow();
    ProjectWindow* table = Table();
    QString notice;
    if (!toldFresh_) {
        toldFresh_ = true;
        notice = QStringLiteral(
            "已加入计算器的输入：该行用自己的随机数序列重新计算，其 L 与计算器所示可能相差搜索容差"
            "（1 m 或 0.1%），在级别边界附近级别也可能不同");
    }
    table->AddRow(row, notice);
    table->raise();
    table->activateWindow();
}

bool ProjectLink::eventFilter(QObject* watched, QEvent* event)
{
    // Closing the calculator ends the program: the table's unsaved changes are asked
    // about first, and staying cancels the close.
    if (watched == calculator_ && event->type() == QEvent::Close && table_) {
        if (!table_->MaybeSave()) {
            event->ignore();
            return true;
        }
        table_->CloseWithoutAsking();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace hpd
