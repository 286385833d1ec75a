// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "table/choice_delegate.h"

#include <QComboBox>

#include <optional>

#include "project/columns.h"
#include "project/row.h"
#include "project/utf8.h"
#include "table/table_columns.h"

namespace hpd {

namespace {

// The entry of a choice list that a cell's text answers: 0 for the first word, 1 for
// the second, in Chinese or English as the row reads them; -1 for a text of no answer.
int AnswerIndex(Column c, const QString& text)
{
    const std::optional<bool> answer = ChoiceAnswer(c, text);
    return answer ? (*answer ? 0 : 1) : -1;
}

} // namespace

bool NeverElided(int column)
{
    const auto c = InputColumn(column);
    if (!c)
        return column >= kInputColumnCount && column < kTableColumnCount;
    return !ColumnUnit(*c).isEmpty();
}

void ChoiceDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (NeverElided(index.column()))
        option->textElideMode = Qt::ElideNone;
}

QWidget* ChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    const auto c = InputColumn(index.column());
    const ChoiceSpec* choice = c ? ChoiceOf(*c) : nullptr;
    if (!choice)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* box = new QComboBox(parent);
    box->addItem(Utf8(choice->yes));
    box->addItem(Utf8(choice->no));
    box->setAccessibleName(ColumnName(*c));
    // A choice made is the edit: it is taken at once, as a typed text is at Enter.
    connect(box, &QComboBox::activated, box, [this, box] {
        auto* self = const_cast<ChoiceDelegate*>(this);
        Q_EMIT self->commitData(box);
        Q_EMIT self->closeEditor(box);
    });
    return box;
}

void ChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // A text of no answer shows no entry: the list leaves it to be picked.
        const auto c = InputColumn(index.column());
        box->setCurrentIndex(AnswerIndex(*c, index.data(Qt::EditRole).toString()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void ChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // The list left (a click elsewhere commits it) without a pick, or with the
        // answer the cell already gives, leaves the cell as it was typed.
        const auto c = InputColumn(index.column());
        const int picked = box->currentIndex();
        if (picked < 0 || picked == AnswerIndex(*c, index.data(Qt::EditRole).toString()))
            return;
        model->setData(index, box->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace hpd
