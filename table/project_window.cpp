// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "project/utf8.h"
#include "table/project_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "report/terms.h"
#include "table/choice_delegate.h"
#include "table/paste_block.h"
#include "table/project_files.h"
#include "table/project_info_dialog.h"
#include "table/project_table_model.h"
#include "table/table_clipboard.h"

namespace hpd {

namespace {

// The cells of a view's selection and the texts they show.
std::vector<ShownCell> ShownSelection(const QTableView& view)
{
    std::vector<ShownCell> cells;
    for (const QModelIndex& index : view.selectionModel()->selectedIndexes())
        cells.push_back({index.row(), index.column(), index.data(Qt::DisplayRole).toString()});
    return cells;
}

// The cells of a selection by their places.
std::vector<CellAt> Places(const QModelIndexList& selected)
{
    std::vector<CellAt> cells;
    cells.reserve(static_cast<std::size_t>(selected.size()));
    for (const QModelIndex& index : selected)
        cells.push_back({index.row(), index.column()});
    return cells;
}

} // namespace

ProjectWindow::ProjectWindow(QWidget* parent)
    : QMainWindow(parent), model_(new ProjectTableModel(this)),
      summary_(new ProjectSummaryModel(model_, this)), rows_(new QTableView),
      sources_(new QTableView)
{
    setObjectName(QStringLiteral("projectWindow"));
    setAttribute(Qt::WA_DeleteOnClose);

    rows_->setObjectName(QStringLiteral("projectRows"));
    rows_->setAccessibleName(QStringLiteral("项目各行"));
    rows_->setModel(model_);
    rows_->setItemDelegate(new ChoiceDelegate(rows_));
    rows_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);
    rows_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Columns fit their contents when rows come in whole (open, paste, import), and
    // are the user's to widen after; rows are one line of the font high. Measuring
    // every cell at every edit would cost a long project its speed.
    rows_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    rows_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    rows_->verticalHeader()->setDefaultSectionSize(rows_->fontMetrics().height() * 3 / 2);
    rows_->setWordWrap(false);

    sources_->setObjectName(QStringLiteral("projectSources"));
    sources_->setAccessibleName(QStringLiteral("按污染源汇总"));
    sources_->setModel(summary_);
    sources_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sources_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    sources_->horizontalHeader()->setStretchLastSection(true);
    sources_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sources_->verticalHeader()->setDefaultSectionSize(sources_->fontMetrics().height() * 3 / 2);
    sources_->setWordWrap(false);

    auto* rowsLabel = new QLabel(QStringLiteral("各行(&W)"));
    rowsLabel->setBuddy(rows_);
    auto* sourcesLabel = new QLabel(QStringLiteral("按污染源汇总(&U)"));
    sourcesLabel->setBuddy(sources_);
    auto* top = new QWidget;
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(rowsLabel);
    topLayout->addWidget(rows_);
    auto* bottom = new QWidget;
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(sourcesLabel);
    bottomLayout->addWidget(sources_);
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(top);
    splitter->addWidget(bottom);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);

    BuildActions();
    BuildMenus();
    statusBar();
    rows_->resizeColumnsToContents();

    connect(model_->undoStack(), &QUndoStack::cleanChanged, this, [this] { UpdateTitle(); });
    connect(model_, &ProjectTableModel::projectChanged, this, [this] {
        UpdateTitle();
        ShowCellProblem();
        QSignalBlocker block(Action(QStringLiteral("raiseRule")));
        Action(QStringLiteral("raiseRule"))->setChecked(model_->project().Document().raiseRule);
    });
    connect(rows_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { ShowCellProblem(); });

    // As wide as the columns with their headers and a few digits, as high as some
    // twenty rows and the summary, whatever the scale; never larger than the screen.
    const QFontMetrics metrics(font());
    sources_->setMinimumHeight(sources_->verticalHeader()->defaultSectionSize() * 4);
    const int frame = 2 * rows_->frameWidth();
    QSize size(rows_->verticalHeader()->sizeHint().width() + rows_->horizontalHeader()->length()
                   + frame + rows_->verticalScrollBar()->sizeHint().width()
                   + metrics.averageCharWidth() * 12,
               metrics.height() * 36);
    if (const QScreen* s = screen())
        size = size.boundedTo(s->availableGeometry().size() * 9 / 10);
    resize(size);
    UpdateTitle();
}

ProjectWindow::~ProjectWindow()
{
    // The models and views are children, destroyed after this window has stopped being
    // one; the undo stack's clearing and the selection's end must not call back here.
    disconnect(model_->undoStack(), nullptr, this, nullptr);
    disconnect(model_, nullptr, this, nullptr);
    disconnect(rows_->selectionModel(), nullptr, this, nullptr);
}

QString ProjectWindow::ProjectName() const
{
    // A title is laid out whole by the window system: a name of megabytes would break the
    // connection to the display, so a long one is cut.
    constexpr qsizetype kTitleLength = 60;
    QString name = model_->project().Document().info.name.trimmed();
    if (!name.isEmpty())
        return ShownText(name, kTitleLength);
    if (!path_.isEmpty())
        return QFileInfo(path_).completeBaseName();
    return QStringLiteral("未命名项目");
}

void ProjectWindow::UpdateTitle()
{
    setWindowTitle(QStringLiteral("%1[*] - %2").arg(ProjectName(), TableTitle()));
    setWindowModified(!model_->undoStack()->isClean());
}

void ProjectWindow::ShowCellProblem()
{
    const QModelIndex current = rows_->currentIndex();
    const QString problem = current.isValid()
        ? model_->CellProblem(static_cast<std::size_t>(current.row()), current.column())
        : QString();
    // A problem shown goes when the cell is mended, or the cursor moves to a good one;
    // any other message put over it since has taken its place and stays.
    if (!problem.isEmpty())
        statusBar()->showMessage(problem);
    else if (!shownProblem_.isEmpty() && statusBar()->currentMessage() == shownProblem_)
        statusBar()->clearMessage();
    shownProblem_ = problem;
}

void ProjectWindow::closeEvent(QCloseEvent* event)
{
    if (askBeforeClosing_ && !MaybeSave()) {
        event->ignore();
        return;
    }
    event->accept();
}

void ProjectWindow::CloseWithoutAsking()
{
    askBeforeClosing_ = false;
    close();
}

void ProjectWindow::CommitTyping()
{
    const QModelIndex current = rows_->currentIndex();
    if (QWidget* editor = current.isValid() ? rows_->indexWidget(current) : nullptr) {
        QAbstractItemDelegate* delegate = rows_->itemDelegate();
        Q_EMIT delegate->commitData(editor);
        Q_EMIT delegate->closeEditor(editor);
    }
}

void ProjectWindow::AddRow(const Row& row, const QString& notice)
{
    const auto at = static_cast<int>(model_->rowCount());
    model_->InsertRows(model_->project().RowCount(), {row}, QStringLiteral("加入计算器的输入"));
    const QModelIndex source = model_->index(at, static_cast<int>(Column::Source));
    rows_->setCurrentIndex(source);
    rows_->scrollTo(source);
    rows_->setFocus();
    if (!notice.isEmpty())
        statusBar()->showMessage(notice);
}

std::vector<std::size_t> ProjectWindow::SelectedRows() const
{
    std::set<std::size_t> rows;
    for (const QModelIndex& index : rows_->selectionModel()->selectedIndexes())
        rows.insert(static_cast<std::size_t>(index.row()));
    if (rows.empty() && rows_->currentIndex().isValid())
        rows.insert(static_cast<std::size_t>(rows_->currentIndex().row()));
    return {rows.begin(), rows.end()};
}

void ProjectWindow::AddEmptyRow()
{
    // A new row below the current one takes its source's area, wind and answers, which
    // the source's other gases share; the gas and its figures are the user's to type.
    Row row;
    row[Column::Stack] = Utf8(ChoiceOf(Column::Stack)->yes);
    row[Column::Share] = Utf8(ChoiceOf(Column::Share)->yes);
    row[Column::Index] = Utf8(ChoiceOf(Column::Index)->yes);
    std::size_t at = model_->project().RowCount();
    Column focus = Column::Source;
    if (const QModelIndex current = rows_->currentIndex(); current.isValid()) {
        const Row& above = model_->project().RowAt(static_cast<std::size_t>(current.row()));
        for (const Column c : {Column::Source, Column::Area, Column::Wind, Column::Stack,
                               Column::Share, Column::Index})
            row[c] = above[c];
        at = static_cast<std::size_t>(current.row()) + 1;
        focus = Column::Gas;
    }
    model_->InsertRows(at, {row}, QStringLiteral("添加行"));
    rows_->setCurrentIndex(model_->index(static_cast<int>(at), static_cast<int>(focus)));
}

void ProjectWindow::DuplicateRows()
{
    const std::vector<std::size_t> rows = SelectedRows();
    if (rows.empty())
        return;
    std::vector<Row> copies;
    copies.reserve(rows.size());
    for (const std::size_t r : rows)
        copies.push_back(model_->project().RowAt(r));
    const std::size_t at = rows.back() + 1;
    model_->InsertRows(at, std::move(copies), QStringLiteral("复制行"));
    rows_->setCurrentIndex(model_->index(static_cast<int>(at), static_cast<int>(Column::Gas)));
}

void ProjectWindow::RemoveSelectedRows()
{
    const std::vector<std::size_t> rows = SelectedRows();
    if (rows.empty())
        return;
    const int next = static_cast<int>(rows.front());
    model_->RemoveRows(rows, QStringLiteral("删除行"));
    if (model_->rowCount() > 0)
        rows_->setCurrentIndex(model_->index(std::min(next, model_->rowCount() - 1), 0));
}

void ProjectWindow::Copy()
{
    const QTableView* view = sources_->hasFocus() ? sources_ : rows_;
    const std::vector<QStringList> block = SelectedBlock(ShownSelection(*view));
    if (block.empty())
        return;
    auto mime = std::make_unique<QMimeData>();
    mime->setHtml(HtmlTable(block));
    mime->setText(TabSeparated(block));
    QApplication::clipboard()->setMimeData(mime.release());
}

void ProjectWindow::Paste()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    const std::vector<QStringList> block = PastedBlock(mime ? mime->text() : QString());
    const QModelIndex current = rows_->currentIndex();
    if (block.empty()) {
        statusBar()->showMessage(QStringLiteral("剪贴板中没有可粘贴的表格"));
        return;
    }
    const std::vector<CellEdit> edits = PasteEdits(
        block, Places(rows_->selectionModel()->selectedIndexes()),
        current.isValid() ? std::optional(CellAt{current.row(), current.column()}) : std::nullopt,
        model_->rowCount());
    if (edits.empty())
        return;
    model_->EditCells(edits, QStringLiteral("粘贴"));
    FitColumns();

    const auto bad = static_cast<std::size_t>(
        std::count_if(edits.begin(), edits.end(), [this](const CellEdit& edit) {
            return !model_->CellProblem(edit.row, static_cast<int>(edit.column)).isEmpty();
        }));
    if (edits.size() == 1 && bad == 1) {
        // One bad cell: its reason, as for a typed one.
        ShowCellProblem();
        return;
    }
    statusBar()->showMessage(bad == 0 ? QStringLiteral("已粘贴 %1 个单元格").arg(edits.size())
                                      : QStringLiteral("已粘贴 %1 个单元格，其中 %2 个有误，已标出")
                                            .arg(edits.size())
                                            .arg(bad));
}

void ProjectWindow::ClearCells()
{
    // The texts of the selected inputs go; the cells are then flagged as empty, as a
    // row waiting for its values is.
    std::vector<CellEdit> edits;
    for (const QModelIndex& index : rows_->selectionModel()->selectedIndexes())
        if (const auto c = InputColumn(index.column()))
            edits.push_back({static_cast<std::size_t>(index.row()), *c, QString()});
    model_->EditCells(edits, QStringLiteral("清除内容"));
}

void ProjectWindow::EditInfo()
{
    ProjectInfoDialog dialog(model_->project().Document().info, this);
    if (dialog.exec() == QDialog::Accepted)
        model_->SetInfo(dialog.Info());
}

void ProjectWindow::ShowHelp()
{
    QMessageBox box(
        QMessageBox::NoIcon, TableTitle(),
        QStringLiteral(
            "每行为一个污染源的一种有害气体。直接在单元格中输入；错误的输入保留原样并标为红色，"
            "提示和状态栏说明原因，该行无结果，其污染源无采用值。\n\n"
            "同一污染源取 L 最大的气体为%1；两种以上气体的距离在同一级别时，"
            "级别提高一级（可在“编辑 → %2”中停用）。\n\n"
            "可从 Excel、WPS 或 LibreOffice 复制整行（按本表的列顺序）或一块单元格后粘贴。")
            .arg(Utf8(kGoverningGasName), Utf8(kRaiseRuleName)),
        QMessageBox::Ok, this);
    box.exec();
}

} // namespace hpd
