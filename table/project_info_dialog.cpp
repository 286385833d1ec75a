// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "table/project_info_dialog.h"

#include "project/utf8.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace hpd {

namespace {

// A mnemonic letter for each field, for the keyboard: Alt and the letter goes there.
constexpr std::array<char, kInfoFields.size()> kMnemonics{'N', 'C', 'A', 'J', 'K', 'S', 'D'};

} // namespace

ProjectInfoDialog::ProjectInfoDialog(const ProjectInfo& info, QWidget* parent)
    : QDialog(parent), original_(info)
{
    setObjectName(QStringLiteral("projectInfoDialog"));
    setWindowTitle(QStringLiteral("项目信息"));
    auto* form = new QFormLayout;
    for (std::size_t i = 0; i < kInfoFields.size(); ++i) {
        const InfoFieldSpec& spec = kInfoFields[i];
        const QString& text = info.*spec.member;
        auto* edit = new QLineEdit(ShownText(text, kMaxInfoLength), this);
        if (text.size() > kMaxInfoLength)
            edit->setToolTip(
                Utf8(spec.name)
                + QStringLiteral("过长（共 %1 个字符，最多 %2 个），只显示开头；不修改则原样保留")
                      .arg(text.size())
                      .arg(kMaxInfoLength));
        edit->setObjectName(QStringLiteral("info_") + Utf8(spec.key));
        edit->setAccessibleName(Utf8(spec.name));
        // Typical widths: a name of some thirty characters fits without scrolling.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 30);
        auto* label = new QLabel(
            Utf8(spec.name) + QStringLiteral("(&%1)").arg(QLatin1Char(kMnemonics[i])), this);
        label->setBuddy(edit);
        form->addRow(label, edit);
        fields_[i] = edit;
    }
    fields_[6]->setPlaceholderText(QStringLiteral("如 2026年12月"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

ProjectInfo ProjectInfoDialog::Info() const
{
    ProjectInfo info;
    for (std::size_t i = 0; i < kInfoFields.size(); ++i) {
        QString ProjectInfo::*member = kInfoFields[i].member;
        const QString& was = original_.*member;
        // A field shown cut and left as shown keeps its whole text.
        const bool untouched =
            was.size() > kMaxInfoLength && fields_[i]->text() == ShownText(was, kMaxInfoLength);
        info.*member = untouched ? was : fields_[i]->text();
    }
    return info;
}

} // namespace hpd
