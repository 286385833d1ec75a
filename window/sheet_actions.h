// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// Getting the calculation sheet out of the window without adding a control to it:
// two actions, 复制计算书 (Ctrl+Shift+C) and 保存计算书为 PDF… (Ctrl+S), whose
// shortcuts work anywhere in the window, offered in the report box's context menu
// after its own entries and in the context menu of the window's free background.

#include <QObject>
#include <QString>

#include <optional>

#include "model/calc_record.h"

class QAction;
class QLineEdit;
class QTextEdit;
class QWidget;

namespace hpd {

class CalcSheet;

// The boxes the sheet compares with the calculation it reports.
struct SheetBoxes {
    const QLineEdit* area = nullptr;
    const QLineEdit* wind = nullptr;
    const QLineEdit* limit = nullptr;
    const QLineEdit* emission = nullptr;
    const QLineEdit* distance = nullptr;
};

class SheetActions final : public QObject {
    Q_OBJECT

public:
    SheetActions(QWidget* window, QTextEdit* report, const SheetBoxes& boxes);

    // Keeps record as the latest calculation, stamped with the current time.
    void Keep(CalcRecord record);
    [[nodiscard]] const std::optional<CalcRecord>& Latest() const noexcept { return latest_; }

    [[nodiscard]] QAction* CopyAction() const noexcept { return copy_; }
    [[nodiscard]] QAction* SaveAction() const noexcept { return save_; }

    // Puts the sheet on the clipboard as HTML and as tab-separated text.
    void CopySheet();
    // Asks for a file name and writes the sheet there as a PDF.
    void SaveSheetAsPdf();

private:
    [[nodiscard]] CalcSheet Sheet() const;
    void ShowReportMenu(const QPoint& position);
    void Notice(const QString& text);

    QWidget* window_;
    QTextEdit* report_;
    SheetBoxes boxes_;
    QAction* copy_;
    QAction* save_;
    std::optional<CalcRecord> latest_;
    // The folder of the last saved sheet, for this run only; nothing is kept after it.
    QString lastFolder_;
};

} // namespace hpd
