// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include <array>

#include "project/columns.h"

class QLineEdit;

namespace hpd {

// 项目信息: the seven fields that head every export and sign its last page, one line
// each, in the order of kInfoFields. A field longer than kMaxInfoLength (from a file) is
// shown cut, as ShownText cuts it, and kept whole unless it is edited.
class ProjectInfoDialog final : public QDialog {
    Q_OBJECT

public:
    explicit ProjectInfoDialog(const ProjectInfo& info, QWidget* parent = nullptr);

    [[nodiscard]] ProjectInfo Info() const;

private:
    std::array<QLineEdit*, kInfoFields.size()> fields_{};
    ProjectInfo original_;
};

} // namespace hpd
