// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "app/project_link.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QMessageBox>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "app/table_module.h"
#include "model/calc_state.h"
#include "model/number_text.h"
#include "project/utf8.h"
#include "report/terms.h"
#include "window/frm_tools_dist.h"

namespace hpd {

namespace {

bool SameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// A text the table reads as exactly this single: its shortest text where that reads
// back to it, else the exact decimal of the single, which always does.
QString ExactSingleText(float value)
{
    QString shortest = Utf8(ShortestText(value));
    if (const auto v = ReadNumberCell(Column::Emission, shortest);
        v && SameBits(static_cast<float>(*v), value))
        return shortest;
    return Utf8(ShortestText(static_cast<double>(value)));
}

// The calculator's inputs as a row with no names yet.
Row RowOf(const CalculatorInputs& inputs)
{
    Row row;
    row[Column::Area] = inputs.areaText;
    row[Column::Wind] = inputs.windText;
    row[Column::Limit] = inputs.limitText;
    // The box's two decimals of ← would compute another distance than the one it came
    // from; the exact result behind them is what the calculator computes with.
    row[Column::Emission] =
        inputs.emissionResult ? ExactSingleText(*inputs.emissionResult) : inputs.emissionText;
    for (const Column c : {Column::Stack, Column::Share, Column::Index})
        row[c] = ChoiceText(c, inputs.selections);
    return row;
}

// The boxes whose texts the table reads otherwise than the calculator computed with,
// or does not take at all, each with both values. The calculator reads a box
// leniently ("1,000" as 1), the table as it reads a typed cell; and an emission typed
// but not yet computed with is not what the calculator's result is for.
QStringList Differences(const Row& row, const CalculatorInputs& inputs)
{
    Row named = row;
    named[Column::Source] = named[Column::Gas] = QStringLiteral("计算器");
    const RowCheck check = CheckRow(named);
    const CalcState& state = inputs.state;
    struct Box {
        Column column;
        float stored; // for the area, the radius
        QString value;
    };
    const std::array<Box, 4> boxes{{
        {Column::Area, state.Radius, Utf8(ShortestText(inputs.area))},
        {Column::Wind, state.WindSpeed, Utf8(ShortestText(state.WindSpeed))},
        {Column::Limit, state.StdLimit, Utf8(ShortestText(state.StdLimit))},
        {Column::Emission, state.Emission, Utf8(ShortestText(state.Emission))},
    }};
    QStringList differences;
    for (const Box& box : boxes) {
        const QString& text = row[box.column];
        const auto error = std::find_if(check.errors.begin(), check.errors.end(),
                                        [&](const CellError& e) { return e.column == box.column; });
        if (error != check.errors.end()) {
            differences << BoxRefusedText(*error, text, box.value);
            continue;
        }
        const std::optional<double> v = ReadNumberCell(box.column, text);
        if (!v)
            continue; // the table took it, so it reads
        const bool area = box.column == Column::Area;
        const float single = area ? RadiusFromArea(*v) : static_cast<float>(*v);
        if (!SameBits(single, box.stored))
            differences << BoxReadOtherwiseText(
                box.column, text, Utf8(area ? ShortestText(*v) : ShortestText(single)), box.value);
    }
    return differences;
}

} // namespace

ProjectLink::ProjectLink(frmToolsDist& calculator, QString moduleFile)
    : QObject(&calculator), calculator_(&calculator),
      moduleFile_(moduleFile.isEmpty() ? InstalledTableModule() : std::move(moduleFile)),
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
        QWidget* table = Table();
        if (!table)
            return;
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

QWidget* ProjectLink::OpenedTable() const
{
    return table_.data();
}

TableModule* ProjectLink::Module()
{
    if (module_ || moduleFailed_)
        return module_;
    QString reason;
    module_ = LoadTableModule(moduleFile_, reason);
    if (!module_) {
        // Said once: the two actions are off from now on, and the calculator goes on.
        moduleFailed_ = true;
        open_->setEnabled(false);
        add_->setEnabled(false);
        QMessageBox box(QMessageBox::Warning, calculator_->windowTitle(),
                        TableModuleFailedText(QDir::toNativeSeparators(moduleFile_), reason),
                        QMessageBox::Ok, calculator_);
        box.setObjectName(QStringLiteral("tableModuleFailed"));
        box.exec();
    }
    return module_;
}

QWidget* ProjectLink::Table()
{
    if (table_) {
        table_->show();
        return table_;
    }
    TableModule* module = Module();
    if (!module)
        return nullptr;
    table_ = module->NewTable();
    toldFresh_ = false;
    module->ShowBeside(*table_, *calculator_);
    return table_;
}

bool ProjectLink::OpenFile(const QString& path)
{
    TableModule* module = Module();
    if (!module)
        return false;
    if (table_)
        return module->OpenFile(*table_, path);
    QWidget* table = module->OpenInNewTable(*calculator_, path);
    if (!table)
        return false;
    table_ = table;
    toldFresh_ = false;
    return true;
}

Row ProjectLink::CalculatorRow() const
{
    return RowOf(calculator_->Inputs());
}

void ProjectLink::AddCalculatorInputs()
{
    // The box being typed in is checked first, as Enter or an arrow checks it: an area
    // typed is stored and computed with, and a refusal, said in the calculator, adds
    // nothing.
    if (!calculator_->CommitFocusedBox())
        return;
    const CalculatorInputs inputs = calculator_->Inputs();
    const Row row = RowOf(inputs);
    const QStringList differences = Differences(row, inputs);
    QWidget* table = Table();
    if (!table)
        return;
    QString notice;
    if (!differences.isEmpty()) {
        notice = AddedDiffersText(differences);
    } else if (!toldFresh_) {
        toldFresh_ = true;
        notice = AddedFreshText();
    }
    module_->AddRow(*table, row, notice);
    table->raise();
    table->activateWindow();
}

bool ProjectLink::eventFilter(QObject* watched, QEvent* event)
{
    // Closing the calculator ends the program: the table's unsaved changes are asked
    // about first, and staying cancels the close.
    if (watched == calculator_ && event->type() == QEvent::Close && table_) {
        if (!module_->MaybeSave(*table_)) {
            event->ignore();
            return true;
        }
        module_->CloseWithoutAsking(*table_);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace hpd
