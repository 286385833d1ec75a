// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QStyledItemDelegate>

namespace hpd {

// Whether a table column holds a number or a class, which is never shown cut: a figure
// cut reads as another ("II…" for III类); its column widens instead.
[[nodiscard]] bool NeverElided(int column);

// The choice columns are edited with a list of their two words; the other cells with
// the default line editor. Numbers and classes are drawn whole.
class ChoiceDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace hpd
