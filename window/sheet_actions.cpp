// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "window/sheet_actions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QStandardPaths>
#include <QTextEdit>

#include <chrono>
#include <memory>

#include "report/calc_sheet.h"
#include "report/html_writer.h"

namespace hpd {

namespace {

QString TextOf(const QLineEdit* box)
{
    return box ? box->text() : QString();
}

// The user's documents folder where there is one, else the home folder.
QString DefaultFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

} // namespace

SheetActions::SheetActions(QWidget* window, QTextEdit* report, const SheetBoxes& boxes)
    : QObject(window), window_(window), report_(report), boxes_(boxes),
      copy_(new QAction(QStringLiteral("复制计算书"), window)),
      save_(new QAction(QStringLiteral("保存计算书为 PDF…"), window))
{
    copy_->setObjectName(QStringLiteral("copySheet"));
    save_->setObjectName(QStringLiteral("saveSheet"));
    copy_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    save_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    for (QAction* action : {copy_, save_}) {
        // Anywhere in the window, whichever control has the focus.
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        // Until the first calculation there is nothing to report.
        action->setEnabled(false);
        window->addAction(action);
    }
    connect(copy_, &QAction::triggered, this, [this] { CopySheet(); });
    connect(save_, &QAction::triggered, this, [this] { SaveSheetAsPdf(); });

    // The window's own actions make up the menu of its free background: the frames,
    // labels and buttons pass a context-menu request on to it.
    window->setContextMenuPolicy(Qt::ActionsContextMenu);

    report_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(report_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { ShowReportMenu(position); });
    report_->setToolTip(QStringLiteral("计算书:Ctrl+Shift+C 复制,Ctrl+S 保存为 PDF\n"
                                       "(也可在此处或窗口空白处单击右键)"));
}

void SheetActions::Keep(CalcRecord record)
{
    record.when = std::chrono::system_clock::now();
    latest_ = record;
    copy_->setEnabled(true);
    save_->setEnabled(true);
}

CalcSheet SheetActions::Sheet() const
{
    return CalcSheet(*latest_,
                     BoxTexts{TextOf(boxes_.area), TextOf(boxes_.wind), TextOf(boxes_.limit),
                              TextOf(boxes_.emission), TextOf(boxes_.distance)});
}

void SheetActions::CopySheet()
{
    if (!latest_)
        return;
    const CalcSheet sheet = Sheet();
    auto mime = std::make_unique<QMimeData>();
    mime->setHtml(SheetHtml(sheet));
    mime->setText(sheet.PlainText());
    QApplication::clipboard()->setMimeData(mime.release());
}

void SheetActions::SaveSheetAsPdf()
{
    if (!latest_)
        return;
    // The sheet is made before the dialog opens: it reports the boxes as they were
    // when the user asked for it.
    const CalcSheet sheet = Sheet();
    const QString folder = lastFolder_.isEmpty() ? DefaultFolder() : lastFolder_;
    const QString suggested = QDir(folder).filePath(DefaultPdfName(QDateTime::currentDateTime()));
    QFileDialog dialog(window_, QStringLiteral("保存计算书为 PDF"), folder,
                       QStringLiteral("PDF 文件 (*.pdf)"));
    dialog.setObjectName(QStringLiteral("saveSheetDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without ".pdf" gets it before the dialog asks about overwriting.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    if (const WriteError error = WriteSheetPdf(sheet, path)) {
        Notice(QStringLiteral("计算书未能保存到\n%1\n\n%2")
                   .arg(QDir::toNativeSeparators(path), *error));
        return;
    }
    lastFolder_ = QFileInfo(path).absolutePath();
}

void SheetActions::ShowReportMenu(const QPoint& position)
{
    std::unique_ptr<QMenu> menu(report_->createStandardContextMenu(position));
    menu->addSeparator();
    // The window's own actions, as its free background offers them: the sheet's first.
    menu->addActions(window_->actions());
    menu->exec(report_->viewport()->mapToGlobal(position));
}

void SheetActions::Notice(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("注意"), text, QMessageBox::Ok, window_);
    box.exec();
}

} // namespace hpd
