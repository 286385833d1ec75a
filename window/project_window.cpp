// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "window/project_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "project/csv_reader.h"
#include "project/file_io.h"
#include "project/project_file.h"
#include "project/utf8.h"
#include "report/csv_writer.h"
#include "report/project_pdf.h"
#include "report/project_report.h"
#include "report/terms.h"
#include "report/xlsx_writer.h"
#include "window/project_info_dialog.h"
#include "window/project_table_model.h"
#include "window/table_clipboard.h"

namespace hpd {

namespace {

// Shows one project in two tables and ties them to files, clipboard and printer: the upper table
// edits the model's rows, the lower one shows the summary model built on it. Edits go through the
// model, whose undo stack also decides whether there is anything unsaved; its projectChanged
// signal then refreshes the title, the status bar and the check mark of the rule. Whatever
// replaces the document asks MaybeSave first and ends in Load. Exports and printing read the
// project's document and computed result. The status bar is shared by cell problems and other
// messages, with showingProblem_ telling which of them it holds.
const QString kTitle = QStringLiteral("项目汇总表");

// The entry of a choice list that a cell's text answers: 0 for the first word, 1 for
// the second, in Chinese or English as the row reads them; -1 for a text of no answer.
int AnswerIndex(Column c, const QString& text)
{
    // The numbers match the order in which createEditor fills the list, and -1 is what QComboBox
    // takes for no current entry, so the result can go straight into setCurrentIndex.
    const std::optional<bool> answer = ChoiceAnswer(c, text);
    return answer ? (*answer ? 0 : 1) : -1;
}

// The choice columns are edited with a list of their two words; the other cells with
// the default line editor.
class ChoiceDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // InputColumn gives nothing for a column that is not an input, and ChoiceOf gives null for an
    // input without a word list; both cases fall back to the default editor. The two functions
    // below tell the editors apart by casting to QComboBox.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        const auto c = InputColumn(index.column());
        const ChoiceSpec* choice = c ? ChoiceOf(*c) : nullptr;
        if (!choice)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        // The yes word must stay entry 0 and the no word entry 1, as AnswerIndex counts them.
        box->addItem(Utf8(choice->yes));
        box->addItem(Utf8(choice->no));
        box->setAccessibleName(ColumnName(*c));
        // A choice made is the edit: it is taken at once, as a typed text is at Enter.
        connect(box, &QComboBox::activated, box, [this, box] {
            // createEditor is const but the delegate's signals are not, hence the cast. The signal
            // used is activated, which QComboBox sends for the user's pick and not for
            // setCurrentIndex, so filling the editor in setEditorData does not close it.
            auto* self = const_cast<ChoiceDelegate*>(this);
            // Commit comes before close: the view answers commitData by calling setModelData,
            // which still has to read the box, and lets go of the editor at closeEditor.
            Q_EMIT self->commitData(box);
            Q_EMIT self->closeEditor(box);
        });
        return box;
    }

    // The column can be dereferenced without a test in the combo branch, because createEditor
    // makes a combo box just for cells where InputColumn gave a column.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // A text of no answer shows no entry: the list leaves it to be picked.
            const auto c = InputColumn(index.column());
            // A cell whose text answers yes selects entry 0, one that answers no entry 1, and an
            // unreadable one gives -1 and a blank box.
            box->setCurrentIndex(AnswerIndex(*c, index.data(Qt::EditRole).toString()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // The list left (a click elsewhere commits it) without a pick, or with the
            // answer the cell already gives, leaves the cell as it was typed.
            const auto c = InputColumn(index.column());
            const int picked = box->currentIndex();
            // Answers are compared, not spellings: if the cell holds another accepted word for
            // yes, picking entry 0 compares 0 with 0 and returns, so the typed word is not
            // replaced by the list's own.
            if (picked < 0 || picked == AnswerIndex(*c, index.data(Qt::EditRole).toString()))
                return;
            model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

// The platform may name a documents folder that does not exist on disk, so it is checked; the home
// folder is the fallback. This is where file dialogs start until folder_ has been set.
QString DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// The suffix constant carries no dot: the pattern supplies it here, and SaveAs adds it when it
// builds a file name.
QString FileFilter()
{
    return QStringLiteral("项目文件 (*.%1)").arg(Utf8(kProjectSuffix));
}

// The cells of a view's selection: its rows, and the columns from its first to its
// last, so that a row copied whole keeps its cells in their columns; a cell of the
// block that is not selected is empty. (A greyed answer is never selected, and shows
// nothing anyway.)
std::vector<QStringList> SelectedBlock(const QTableView& view)
{
    // selectedIndexes promises no order, so the bounds and the rows are gathered over the whole
    // list before any line is built.
    const QModelIndexList selected = view.selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return {};
    // The set sorts the rows and merges cells of the same row. Rows between selected ones are not
    // included: selecting cells (2, 1) and (5, 3) gives two lines of three texts, the first with
    // its text in front and the second with its text at the end.
    std::set<int> rows;
    int first = selected.front().column();
    int last = first;
    std::map<std::pair<int, int>, QString> texts;
    for (const QModelIndex& index : selected) {
        rows.insert(index.row());
        first = std::min(first, index.column());
        last = std::max(last, index.column());
        // The display text is taken, so the copy shows what the table shows.
        texts[{index.row(), index.column()}] = index.data(Qt::DisplayRole).toString();
    }
    std::vector<QStringList> block;
    for (const int row : rows) {
        QStringList line;
        for (int column = first; column <= last; ++column) {
            const auto found = texts.find({row, column});
            line << (found == texts.end() ? QString() : found->second);
        }
        block.push_back(line);
    }
    return block;
}

// The clipboard's text as a block of cells; a header line copied along with the rows
// is no row.
std::vector<QStringList> PastedBlock(const QString& text)
{
    std::vector<QStringList> block = ParseTabSeparated(text);
    // Both of the first two cells must be the headers of the first two columns, so a single pasted
    // word that happens to equal a header remains data. value() returns an empty text past the end
    // of a short line. If the header was all there was, the block becomes empty and Paste reports
    // that there is nothing to paste.
    if (!block.empty() && ColumnOfHeader(block.front().value(0)) == Column::Source
        && ColumnOfHeader(block.front().value(1)) == Column::Gas)
        block.erase(block.begin());
    return block;
}

// Where a pasted block goes. One value fills every selected input cell, as a
// spreadsheet fills a range. Otherwise the block starts at the selection's top left
// (or, with nothing current, below the last row), and a block of whole rows, nine
// columns or more, starts in the first column whatever the selection: its cells are
// in the table's column order. Cells beyond the inputs are left out; rows past the
// end are added.
std::vector<CellEdit> PasteEdits(const std::vector<QStringList>& block,
                                 const QModelIndexList& selected, const QModelIndex& current,
                                 int rowCount)
{
    std::vector<CellEdit> edits;
    // The longest line sets the width, since pasted lines may differ in length. The block must not
    // be empty, or the result of max_element could not be dereferenced; Paste returns before
    // calling with an empty one.
    const int width =
        static_cast<int>(std::max_element(block.begin(), block.end(),
                                          [](const QStringList& a, const QStringList& b) {
                                              return a.size() < b.size();
                                          })
                             ->size());
    // With one cell or none selected, a single value takes the general path below and lands in one
    // cell.
    if (block.size() == 1 && width == 1 && selected.size() > 1) {
        for (const QModelIndex& index : selected)
            if (const auto c = InputColumn(index.column()))
                edits.push_back(
                    {static_cast<std::size_t>(index.row()), *c, block.front().value(0)});
        return edits;
    }
    // The start is the smallest row and the smallest column among the current cell and the
    // selection, each found on its own. With rows 3 to 5 and columns 2 to 4 selected and the
    // cursor at (5, 4), the block starts at (3, 2).
    int top = current.isValid() ? current.row() : rowCount;
    int left = current.isValid() ? current.column() : 0;
    for (const QModelIndex& index : selected) {
        top = std::min(top, index.row());
        left = std::min(left, index.column());
    }
    // Rows copied whole from this table carry their computed columns too; starting at column 0
    // puts the inputs back in place, and InputColumn drops the rest below.
    if (width >= kInputColumnCount)
        left = 0;
    for (std::size_t i = 0; i < block.size(); ++i) {
        // The row may lie past the last one. With 10 rows and nothing current or selected, a block
        // of three lines yields edits for rows 10, 11 and 12, which EditCells receives as they
        // are.
        const auto row = static_cast<std::size_t>(top) + i;
        for (int j = 0; j < static_cast<int>(block[i].size()); ++j)
            if (const auto c = InputColumn(left + j))
                edits.push_back({row, *c, block[i][j]});
    }
    return edits;
}

} // namespace

// Either returns the document or has already told the user why there is none, so callers just stop
// on an empty result.
std::optional<ProjectDocument> ReadProjectOrSay(QWidget* parent, const QString& path)
{
    ProjectReading reading = ReadProjectFile(path);
    if (reading.document)
        return std::move(reading.document);
    // Both texts go into one arg call, which fills the places in a single pass; with chained
    // calls, a path containing %2 would have been filled with the reason.
    QMessageBox box(QMessageBox::Warning, kTitle,
                    QStringLiteral("未能打开项目文件\n%1\n\n%2")
                        .arg(QDir::toNativeSeparators(path), reading.error),
                    QMessageBox::Ok, parent);
    box.exec();
    return std::nullopt;
}

// The summary model is handed model_, so model_ has to be declared, and thereby constructed,
// before it. The two views start without a parent and get one when they are put into the layouts
// below.
ProjectWindow::ProjectWindow(QWidget* parent)
    : QMainWindow(parent), model_(new ProjectTableModel(this)),
      summary_(new ProjectSummaryModel(model_, this)), rows_(new QTableView),
      sources_(new QTableView)
{
    setObjectName(QStringLiteral("projectWindow"));
    // An accepted close destroys the window, so it has to be created with new, and pointers to it
    // end there.
    setAttribute(Qt::WA_DeleteOnClose);

    rows_->setObjectName(QStringLiteral("projectRows"));
    rows_->setAccessibleName(QStringLiteral("项目各行"));
    rows_->setModel(model_);
    // setItemDelegate does not take ownership; the view as parent does. One delegate serves all
    // columns and chooses the editor by column.
    rows_->setItemDelegate(new ChoiceDelegate(rows_));
    // Typing on a cell starts editing it at once, so an editor with uncommitted text can be open
    // whenever an action runs; CommitTyping deals with that before saving.
    rows_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);
    rows_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Columns fit their contents when rows come in whole (open, paste, import), and
    // are the user's to widen after; rows are one line of the font high. Measuring
    // every cell at every edit would cost a long project its speed.
    rows_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    rows_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One and a half times the font's height in whole pixels: a font 20 pixels high gives rows of
    // 30.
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
    // The label's mnemonic moves the focus to its buddy, so Alt+W reaches the rows and Alt+U the
    // summary. Copy depends on which of the two has the focus.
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
    // Extra height is shared three to one between rows and summary.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);

    // The actions must exist before the menus, because BuildMenus finds them by name.
    BuildActions();
    BuildMenus();
    // The first call creates the bar. Doing it now gives the bar its place in the layout, where
    // otherwise the first message would shift the tables.
    statusBar();
    // The columns are fitted to their headers here because the window's width below is computed
    // from the header's length.
    rows_->resizeColumnsToContents();

    // cleanChanged covers what changes no row, such as a save; projectChanged below covers edits,
    // which may also change the project's name.
    connect(model_->undoStack(), &QUndoStack::cleanChanged, this, [this] { UpdateTitle(); });
    connect(model_, &ProjectTableModel::projectChanged, this, [this] {
        UpdateTitle();
        ShowCellProblem();
        // The action's toggled signal is wired to SetRaiseRule, so without the blocker setChecked
        // would send the project's own state back to the model as if the user had asked for it,
        // for instance in the middle of an undo.
        QSignalBlocker block(Action(QStringLiteral("raiseRule")));
        Action(QStringLiteral("raiseRule"))->setChecked(model_->project().Document().raiseRule);
    });
    // The selection model comes into being with setModel, so this has to follow it, and giving the
    // view another model would leave this connection on the old selection.
    connect(rows_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { ShowCellProblem(); });

    // As wide as the columns with their headers and a few digits, as high as some
    // twenty rows and the summary, whatever the scale; never larger than the screen.
    const QFontMetrics metrics(font());
    // Four row heights, shared by the header and the rows, are kept for the summary however far
    // the splitter is dragged.
    sources_->setMinimumHeight(sources_->verticalHeader()->defaultSectionSize() * 4);
    const int frame = 2 * rows_->frameWidth();
    QSize size(rows_->verticalHeader()->sizeHint().width() + rows_->horizontalHeader()->length()
                   + frame + rows_->verticalScrollBar()->sizeHint().width()
                   + metrics.averageCharWidth() * 12,
               metrics.height() * 36);
    // At most nine tenths of the usable screen: 1920 by 1040 allows 1728 by 936.
    if (const QScreen* s = screen())
        size = size.boundedTo(s->availableGeometry().size() * 9 / 10);
    resize(size);
    // No signal has been received yet, so the first title is set by hand.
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

// The object name is the key by which Action finds the result again. Adding the action to the
// window makes its shortcut work even if no menu holds it, and the window context lets it fire
// whichever of the tables has the focus. An empty key, as a standard key without a binding on this
// platform gives, leaves the action without a shortcut.
QAction* ProjectWindow::MakeAction(const QString& name, const QString& text,
                                   const QKeySequence& key)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    if (!key.isEmpty())
        action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    return action;
}

QAction* ProjectWindow::Action(const QString& name) const
{
    // The search stays among direct children, so an action of the same name inside a view or a
    // dialog cannot be found by mistake. An unknown name gives null: names used elsewhere must
    // match those in BuildActions exactly.
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void ProjectWindow::BuildActions()
{
    connect(MakeAction(QStringLiteral("new"), QStringLiteral("新建(&N)"), QKeySequence::New),
            &QAction::triggered, this, [this] { NewProject(); });
    connect(MakeAction(QStringLiteral("open"), QStringLiteral("打开(&O)…"), QKeySequence::Open),
            &QAction::triggered, this, [this] { Open(); });
    connect(MakeAction(QStringLiteral("save"), QStringLiteral("保存(&S)"), QKeySequence::Save),
            &QAction::triggered, this, [this] { Save(); });
    connect(MakeAction(QStringLiteral("saveAs"), QStringLiteral("另存为(&A)…"),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)),
            &QAction::triggered, this, [this] { SaveAs(); });
    connect(MakeAction(QStringLiteral("importCsv"), QStringLiteral("导入 CSV(&I)…"),
                       QKeySequence(Qt::CTRL | Qt::Key_I)),
            &QAction::triggered, this, [this] {
                // The dialog starts in the folder last used for a project or an export; an empty
                // path means it was cancelled.
                const QString path =
                    QFileDialog::getOpenFileName(this, QStringLiteral("导入 CSV"),
                                                 folder_.isEmpty() ? DocumentsFolder() : folder_,
                                                 QStringLiteral("CSV 文件 (*.csv);;所有文件 (*)"));
                if (!path.isEmpty())
                    ImportCsv(path);
            });
    connect(MakeAction(QStringLiteral("exportPdf"), QStringLiteral("导出 PDF(&P)…"),
                       QKeySequence(Qt::CTRL | Qt::Key_E)),
            &QAction::triggered, this, [this] {
                // The question comes before the file dialog. An empty answer means cancelled and
                // differs from false, which means export without the sheets.
                const auto withSheets = AskWithSheets();
                if (!withSheets)
                    return;
                const QString path =
                    AskExportPath(QStringLiteral("导出 PDF"), QStringLiteral("PDF 文件 (*.pdf)"),
                                  QStringLiteral("pdf"));
                if (!path.isEmpty())
                    ExportPdf(path, *withSheets);
            });
    connect(MakeAction(QStringLiteral("exportXlsx"), QStringLiteral("导出 Excel(&X)…"),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)),
            &QAction::triggered, this, [this] {
                const QString path =
                    AskExportPath(QStringLiteral("导出 Excel"),
                                  QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("xlsx"));
                if (!path.isEmpty())
                    ExportXlsx(path);
            });
    connect(MakeAction(QStringLiteral("exportCsv"), QStringLiteral("导出 CSV(&V)…"),
                       QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E)),
            &QAction::triggered, this, [this] {
                const QString path =
                    AskExportPath(QStringLiteral("导出 CSV"), QStringLiteral("CSV 文件 (*.csv)"),
                                  QStringLiteral("csv"));
                if (!path.isEmpty())
                    ExportCsv(path);
            });
    connect(MakeAction(QStringLiteral("print"), QStringLiteral("打印(&R)…"), QKeySequence::Print),
            &QAction::triggered, this, [this] { Print(); });
    connect(MakeAction(QStringLiteral("info"), QStringLiteral("项目信息(&M)…"),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I)),
            &QAction::triggered, this, [this] { EditInfo(); });
    // close() goes through closeEvent, so this action asks about unsaved changes as the window's
    // own close button does.
    connect(MakeAction(QStringLiteral("close"), QStringLiteral("关闭(&C)"),
                       QKeySequence(Qt::CTRL | Qt::Key_W)),
            &QAction::triggered, this, [this] { close(); });

    QUndoStack* undo = model_->undoStack();
    // The stack makes these two actions itself and keeps their enabled state and text in step with
    // its commands. They bypass MakeAction, so their name, context and registration with the
    // window are repeated here.
    QAction* undoAction = undo->createUndoAction(this, QStringLiteral("撤销"));
    undoAction->setObjectName(QStringLiteral("undo"));
    undoAction->setShortcut(QKeySequence::Undo);
    QAction* redoAction = undo->createRedoAction(this, QStringLiteral("重做"));
    redoAction->setObjectName(QStringLiteral("redo"));
    // Ctrl+Y as on Windows and in WPS, and the desktop's own (Ctrl+Shift+Z here).
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::Key_Y)};
    // The platform's list may already contain Ctrl+Y, so duplicates are skipped. Ctrl+Y stays
    // first, and the first shortcut is the one a menu shows.
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Redo))
        if (!redoKeys.contains(key))
            redoKeys << key;
    redoAction->setShortcuts(redoKeys);
    for (QAction* action : {undoAction, redoAction}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }

    // While a cell's line editor has the focus, it claims the standard keys for copy, paste and
    // delete through Qt's shortcut override, so they act on the text being typed and not on the
    // cells.
    connect(MakeAction(QStringLiteral("copy"), QStringLiteral("复制(&C)"), QKeySequence::Copy),
            &QAction::triggered, this, [this] { Copy(); });
    connect(MakeAction(QStringLiteral("paste"), QStringLiteral("粘贴(&P)"), QKeySequence::Paste),
            &QAction::triggered, this, [this] { Paste(); });
    connect(MakeAction(QStringLiteral("clearCells"), QStringLiteral("清除内容(&E)"),
                       QKeySequence::Delete),
            &QAction::triggered, this, [this] { ClearCells(); });
    connect(MakeAction(QStringLiteral("addRow"), QStringLiteral("添加行(&A)"),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)),
            &QAction::triggered, this, [this] { AddEmptyRow(); });
    connect(MakeAction(QStringLiteral("duplicateRows"), QStringLiteral("复制行(&D)"),
                       QKeySequence(Qt::CTRL | Qt::Key_D)),
            &QAction::triggered, this, [this] { DuplicateRows(); });
    connect(MakeAction(QStringLiteral("removeRows"), QStringLiteral("删除行(&L)"),
                       QKeySequence(Qt::CTRL | Qt::Key_Minus)),
            &QAction::triggered, this, [this] { RemoveSelectedRows(); });
    QAction* rule =
        MakeAction(QStringLiteral("raiseRule"), Utf8(kRaiseRuleName) + QStringLiteral("(&G)"),
                   QKeySequence(Qt::CTRL | Qt::Key_R));
    rule->setCheckable(true);
    // Checked before toggled is connected, so building the action does not reach the model.
    rule->setChecked(true);
    rule->setToolTip(QStringLiteral("同一污染源两种以上有害气体的距离在同一级别时，级别提高一级"));
    connect(rule, &QAction::toggled, this, [this](bool on) { model_->SetRaiseRule(on); });

    connect(MakeAction(QStringLiteral("help"), QStringLiteral("使用说明(&H)"),
                       QKeySequence::HelpContents),
            &QAction::triggered, this, [this] { ShowHelp(); });

    // actions() lists what has been added to the window so far, so this loop has to stay behind
    // the last MakeAction call.
    for (QAction* action : actions())
        action->setShortcutVisibleInContextMenu(true);
}

void ProjectWindow::BuildMenus()
{
    // A name starting with a minus stands for a separator; the others are looked up as object
    // names.
    const auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (*name == '-')
                menu->addSeparator();
            else
                menu->addAction(Action(QString::fromLatin1(name)));
        }
    };
    add(menuBar()->addMenu(QStringLiteral("文件(&F)")),
        {"new", "open", "save", "saveAs", "-", "importCsv", "exportPdf", "exportXlsx", "exportCsv",
         "-", "print", "-", "info", "-", "close"});
    add(menuBar()->addMenu(QStringLiteral("编辑(&E)")),
        {"undo", "redo", "-", "copy", "paste", "clearCells", "-", "addRow", "duplicateRows",
         "removeRows", "-", "raiseRule"});
    add(menuBar()->addMenu(QStringLiteral("帮助(&H)")), {"help"});

    QToolBar* tools = addToolBar(QStringLiteral("工具栏"));
    tools->setObjectName(QStringLiteral("projectTools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The toolbar receives the same action objects as the menus, so an action disabled or renamed
    // in one place is so in both.
    for (const char* name :
         {"new", "open", "save", "-", "undo", "redo", "-", "addRow", "duplicateRows", "removeRows",
          "-", "raiseRule", "-", "exportPdf", "print"}) {
        if (*name == '-')
            tools->addSeparator();
        else
            tools->addAction(Action(QString::fromLatin1(name)));
    }
}

QString ProjectWindow::ProjectName() const
{
    // A title is laid out whole by the window system: a name of megabytes would break the
    // connection to the display, so a long one is cut.
    constexpr qsizetype kTitleLength = 60;
    // A name of blanks counts as none. The file's name comes next, without its last suffix, so
    // that north.v2.abc gives north.v2, and a fixed text serves a project that has neither. SaveAs
    // and AskExportPath build their suggested file names from the result too.
    QString name = model_->project().Document().info.name.trimmed();
    if (!name.isEmpty())
        return ShownText(name, kTitleLength);
    if (!path_.isEmpty())
        return QFileInfo(path_).completeBaseName();
    return QStringLiteral("未命名项目");
}

void ProjectWindow::UpdateTitle()
{
    // Qt shows its modified marker at [*], which has to be in the title for setWindowModified to
    // have an effect. Both texts go into one arg call, so a percent sign in the project's name is
    // not taken for a place to fill.
    setWindowTitle(QStringLiteral("%1[*] - %2").arg(ProjectName(), kTitle));
    // Clean means that the stack stands where setClean was last called, so undoing back to the
    // saved state removes the marker again.
    setWindowModified(!model_->undoStack()->isClean());
}

// Runs when the current cell changes and after each change of the project. It clears the bar only
// if the text there is a cell's problem; other messages, such as that of a save, stay when the
// cursor moves to a good cell. For this, code that shows another message over a problem sets
// showingProblem_ to false.
void ProjectWindow::ShowCellProblem()
{
    const QModelIndex current = rows_->currentIndex();
    const QString problem = current.isValid()
        ? model_->CellProblem(static_cast<std::size_t>(current.row()), current.column())
        : QString();
    if (!problem.isEmpty()) {
        statusBar()->showMessage(problem);
        showingProblem_ = true;
    } else if (showingProblem_) {
        statusBar()->clearMessage();
        showingProblem_ = false;
    }
}

// A window not yet visible has no dependable geometry, so the widening is put off to showEvent;
// the columns themselves can be fitted at once.
void ProjectWindow::FitColumns()
{
    rows_->resizeColumnsToContents();
    if (isVisible())
        WidenToColumns(true);
    else
        widenOnShow_ = true;
}

// The argument tells whether the window is already on the screen: if so, it may use the full width
// and is moved if needed; if not, it takes a smaller share and its position is left alone.
void ProjectWindow::WidenToColumns(bool placed)
{
    const QScreen* s = screen();
    // A maximized or full-screen window has its size from the screen, and resizing it would break
    // that state.
    if (!s || isMaximized() || isFullScreen())
        return;
    // The view wants its row numbers, its columns and its frame, and the vertical scroll
    // bar when the rows are higher than it. The window is only ever widened: a width the
    // user chose stays, and a narrower project leaves the window as it is.
    const bool scrolls = rows_->verticalHeader()->length() > rows_->maximumViewportSize().height();
    const int wanted = rows_->verticalHeader()->sizeHint().width()
        + rows_->horizontalHeader()->length() + 2 * rows_->frameWidth()
        + (scrolls ? rows_->verticalScrollBar()->sizeHint().width() : 0);
    // What the view lacks is added to the window, as the rest of the window keeps its width: a
    // view of 1000 that wants 1200 turns a window of 1020 into one of 1220.
    const int more = wanted - rows_->width();
    if (more <= 0)
        return;
    const QRect room = s->availableGeometry();
    // A window on the screen can take the screen's width less its frame. One being shown
    // for the first time has no frame yet to measure, and the window manager is still to
    // place it: it takes at most the share of the screen it was made with.
    const int frame = frameGeometry().width() - width();
    // On a screen 1920 wide with a frame of 16, a placed window may grow to 1904, one not yet
    // placed to 1728.
    const int widest = placed ? room.width() - frame : room.width() * 9 / 10;
    const int widened = std::min(width() + more, widest);
    // The limit can be smaller than the present width; without this test the window would shrink.
    if (widened <= width())
        return;
    resize(widened, height());
    if (!placed)
        return;
    // Widened past its screen's edge, the window moves to stay on it whole.
    const QSize framed = frameGeometry().size();
    // right() and bottom() of a QRect are one less than its edge, hence the + 1. On a screen from
    // 0 to 1920, a framed width of 1400 at x 700 moves to 520. The inner max keeps the upper bound
    // from falling below the lower one, which std::clamp requires; a window larger than the room
    // then starts at its left or top edge.
    const QPoint at(std::clamp(pos().x(), room.left(),
                               std::max(room.left(), room.right() + 1 - framed.width())),
                    std::clamp(pos().y(), room.top(),
                               std::max(room.top(), room.bottom() + 1 - framed.height())));
    if (at != pos())
        move(at);
}

void ProjectWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // exchange clears the flag as it reads it, so showing the window again later does not widen it
    // unless columns were fitted while it was hidden.
    if (std::exchange(widenOnShow_, false))
        WidenToColumns(false);
}

void ProjectWindow::closeEvent(QCloseEvent* event)
{
    // The flag is tested first, so CloseWithoutAsking causes no question. Ignoring the event keeps
    // the window open; accepting it leads to the window's deletion.
    if (askBeforeClosing_ && !MaybeSave()) {
        event->ignore();
        return;
    }
    event->accept();
}

void ProjectWindow::CloseWithoutAsking()
{
    // Set before close(), which delivers the close event before it returns. Unsaved changes are
    // dropped.
    askBeforeClosing_ = false;
    close();
}

// Text in an open editor is not in the model yet, so neither the undo stack nor a saved file would
// know of it. indexWidget returns the editor open on the current cell, or null when there is none;
// sending the delegate's two signals does what Enter does.
void ProjectWindow::CommitTyping()
{
    const QModelIndex current = rows_->currentIndex();
    if (QWidget* editor = current.isValid() ? rows_->indexWidget(current) : nullptr) {
        QAbstractItemDelegate* delegate = rows_->itemDelegate();
        Q_EMIT delegate->commitData(editor);
        Q_EMIT delegate->closeEditor(editor);
    }
}

// True means the present document may be given up: it was clean, has been saved, or the user chose
// to discard it. The typing has to be committed first, or a project whose only change is in an
// open editor would pass as clean.
bool ProjectWindow::MaybeSave()
{
    CommitTyping();
    if (model_->undoStack()->isClean())
        return true;
    QMessageBox box(QMessageBox::Question, kTitle,
                    QStringLiteral("项目“%1”有未保存的修改。\n是否保存？").arg(ProjectName()),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("unsavedQuestion"));
    // The texts are set here so that they do not depend on a translation of Qt's own buttons being
    // loaded.
    box.button(QMessageBox::Save)->setText(QStringLiteral("保存(&S)"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("不保存(&N)"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setDefaultButton(QMessageBox::Save);
    // Escape and closing the box count as cancel, so neither loses any work.
    box.setEscapeButton(QMessageBox::Cancel);
    // Save returns false when its dialog is cancelled or the writing fails, which stops the caller
    // just as cancel does.
    switch (box.exec()) {
    case QMessageBox::Save: return Save();
    case QMessageBox::Discard: return true;
    default: return false;
    }
}

void ProjectWindow::NewProject()
{
    if (!MaybeSave())
        return;
    // The empty path marks the project as having no file, so the next Save asks for one. folder_
    // is kept.
    Load(ProjectDocument{}, QString());
}

void ProjectWindow::Open()
{
    if (!MaybeSave())
        return;
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("打开项目"),
                                     folder_.isEmpty() ? DocumentsFolder() : folder_, FileFilter());
    if (path.isEmpty())
        return;
    // The file is read in full before anything is replaced, so one that cannot be read leaves the
    // present project as it was.
    if (auto document = ReadProjectOrSay(this, path))
        Load(std::move(*document), path);
}

// Returns true once the file is loaded, false if the user kept the present project or the file
// could not be read.
bool ProjectWindow::OpenFile(const QString& path)
{
    if (!MaybeSave())
        return false;
    auto document = ReadProjectOrSay(this, path);
    if (!document)
        return false;
    Load(std::move(*document), path);
    return true;
}

// Replaces the project without asking, so callers go through MaybeSave first. path_ is set before
// UpdateTitle because a project without a name is titled by its file.
void ProjectWindow::Load(ProjectDocument document, const QString& path)
{
    model_->ResetDocument(std::move(document));
    path_ = path;
    if (!path.isEmpty())
        folder_ = QFileInfo(path).absolutePath();
    UpdateTitle();
    FitColumns();
    // Moving the cursor may put the first cell's problem into the status bar; the message about
    // the opened file comes afterwards and takes its place.
    if (model_->rowCount() > 0)
        rows_->setCurrentIndex(model_->index(0, 0));
    std::size_t bad = 0;
    // Counts rows, not errors: a row with three errors adds one.
    for (const RowOutcome& row : model_->project().Result().rows)
        bad += row.errors.empty() ? 0 : 1;
    if (!path.isEmpty())
        statusBar()->showMessage(bad == 0 ? QStringLiteral("已打开 %1，共 %2 行")
                                                .arg(QFileInfo(path).fileName())
                                                .arg(model_->rowCount())
                                          : QStringLiteral("已打开 %1，共 %2 行，其中 %3 行有误")
                                                .arg(QFileInfo(path).fileName())
                                                .arg(model_->rowCount())
                                                .arg(bad));
    showingProblem_ = false;
}

// path_, folder_ and the clean mark change only after the file has been written. After a failure
// the project still counts as modified and keeps its former file.
bool ProjectWindow::SaveTo(const QString& path)
{
    CommitTyping();
    if (const auto error = WriteProjectFile(path, model_->project().Document())) {
        QMessageBox box(QMessageBox::Warning, kTitle,
                        QStringLiteral("未能保存项目文件\n%1\n\n%2")
                            .arg(QDir::toNativeSeparators(path), *error),
                        QMessageBox::Ok, this);
        box.exec();
        return false;
    }
    path_ = path;
    folder_ = QFileInfo(path).absolutePath();
    model_->undoStack()->setClean();
    // Called explicitly because saving a clean project under another name changes the title
    // without the stack sending cleanChanged.
    UpdateTitle();
    statusBar()->showMessage(QStringLiteral("已保存到 %1").arg(QDir::toNativeSeparators(path)));
    showingProblem_ = false;
    return true;
}

bool ProjectWindow::Save()
{
    return path_.isEmpty() ? SaveAs() : SaveTo(path_);
}

// False on cancel as well as on a failed write; MaybeSave passes it on, and the window or project
// stays.
bool ProjectWindow::SaveAs()
{
    const QString folder = folder_.isEmpty() ? DocumentsFolder() : folder_;
    QFileDialog dialog(this, QStringLiteral("项目另存为"), folder, FileFilter());
    dialog.setObjectName(QStringLiteral("saveProjectDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added by the dialog when the typed name has no suffix.
    dialog.setDefaultSuffix(Utf8(kProjectSuffix));
    // A project with a file is offered that file again, a new one its project name in the starting
    // folder.
    dialog.selectFile(path_.isEmpty() ? QDir(folder).filePath(ProjectName() + QLatin1Char('.')
                                                              + Utf8(kProjectSuffix))
                                      : path_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    return SaveTo(dialog.selectedFiles().constFirst());
}

bool ProjectWindow::ImportCsv(const QString& path)
{
    // Only a regular file of a bounded size: a FIFO would block the window for ever, and
    // /dev/zero would fill its memory and take the unsaved work down with it.
    QString failure;
    CsvReading reading;
    auto bytes = ReadWholeFile(path);
    // ReadWholeFile returns either the bytes or, as a QString, the reason there are none.
    if (const auto* why = std::get_if<QString>(&bytes)) {
        failure = *why;
    } else {
        reading = ReadCsv(std::get<QByteArray>(bytes));
        // Two patterns, as some reasons run straight on from the line number and others need a
        // colon. The number is filled in before the reason, so a percent sign within the reason is
        // left alone.
        if (const std::optional<CsvFailure>& f = reading.failure)
            failure =
                (f->startsOnLine ? QStringLiteral("第 %1 行%2") : QStringLiteral("第 %1 行：%2"))
                    .arg(f->line)
                    .arg(f->reason);
    }
    // Reached before the model is touched, so a failed import adds no rows at all.
    if (!failure.isEmpty()) {
        QMessageBox box(
            QMessageBox::Warning, kTitle,
            QStringLiteral("未能导入\n%1\n\n%2").arg(QDir::toNativeSeparators(path), failure),
            QMessageBox::Ok, this);
        box.exec();
        return false;
    }
    std::vector<Row> rows;
    rows.reserve(reading.records.size());
    for (CsvRecord& record : reading.records)
        rows.push_back(std::move(record.row));
    // Both numbers are taken before InsertRows, which lengthens the table and takes the rows'
    // contents. With 12 rows present and 5 imported, first is 12, the index of the first new row.
    const auto first = static_cast<int>(model_->rowCount());
    const auto count = rows.size();
    model_->InsertRows(model_->project().RowCount(), std::move(rows),
                       QStringLiteral("导入 %1").arg(QFileInfo(path).fileName()));
    FitColumns();
    if (count > 0)
        rows_->setCurrentIndex(model_->index(first, 0));
    statusBar()->showMessage(
        QStringLiteral("已从 %1 导入 %2 行").arg(QFileInfo(path).fileName()).arg(count));
    showingProblem_ = false;
    return true;
}

// Appends the row at the end and leaves the cursor on its source cell. The notice is shown last,
// so that it replaces a problem the cursor's move may have reported; with an empty notice that
// problem stays visible.
void ProjectWindow::AddRow(const Row& row, const QString& notice)
{
    const auto at = static_cast<int>(model_->rowCount());
    model_->InsertRows(model_->project().RowCount(), {row}, QStringLiteral("加入计算器的输入"));
    // The values of Column serve directly as the view's column numbers, so the order of the
    // enumeration and of the table's columns must agree.
    const QModelIndex source = model_->index(at, static_cast<int>(Column::Source));
    rows_->setCurrentIndex(source);
    rows_->scrollTo(source);
    rows_->setFocus();
    if (!notice.isEmpty()) {
        statusBar()->showMessage(notice);
        showingProblem_ = false;
    }
}

// The set gives each row once and in ascending order, however many of its cells are selected;
// DuplicateRows and RemoveSelectedRows rely on this when they use the last and the first entry.
// With nothing selected the current row counts, and without one the result is empty.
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
    // These answers last only when there is no current row; otherwise the loop below overwrites
    // them with those of the row above.
    row[Column::Stack] = Utf8(ChoiceOf(Column::Stack)->yes);
    row[Column::Share] = Utf8(ChoiceOf(Column::Share)->yes);
    row[Column::Index] = Utf8(ChoiceOf(Column::Index)->yes);
    std::size_t at = model_->project().RowCount();
    Column focus = Column::Source;
    if (const QModelIndex current = rows_->currentIndex(); current.isValid()) {
        // A reference into the project, so its cells are copied before InsertRows changes the
        // rows.
        const Row& above = model_->project().RowAt(static_cast<std::size_t>(current.row()));
        for (const Column c : {Column::Source, Column::Area, Column::Wind, Column::Stack,
                               Column::Share, Column::Index})
            row[c] = above[c];
        // With the cursor in row 4 the new row becomes row 5, and the cursor goes to its gas, the
        // source being filled in already.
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
    // The copies go in as one block behind the last selected row, even if the rows were scattered:
    // copies of rows 2 and 5 become rows 6 and 7.
    const std::size_t at = rows.back() + 1;
    model_->InsertRows(at, std::move(copies), QStringLiteral("复制行"));
    rows_->setCurrentIndex(model_->index(static_cast<int>(at), static_cast<int>(Column::Gas)));
}

void ProjectWindow::RemoveSelectedRows()
{
    const std::vector<std::size_t> rows = SelectedRows();
    if (rows.empty())
        return;
    // After the removal this index belongs to the row that moved up. If the end of the table was
    // removed, the min below falls back to the new last row: taking rows 8 and 9 out of 10 leaves
    // 8, and min(8, 7) is 7.
    const int next = static_cast<int>(rows.front());
    model_->RemoveRows(rows, QStringLiteral("删除行"));
    if (model_->rowCount() > 0)
        rows_->setCurrentIndex(model_->index(std::min(next, model_->rowCount() - 1), 0));
}

void ProjectWindow::Copy()
{
    // The summary is copied when it has the focus, the project's rows in all other cases.
    const QTableView* view = sources_->hasFocus() ? sources_ : rows_;
    const std::vector<QStringList> block = SelectedBlock(*view);
    if (block.empty())
        return;
    auto mime = std::make_unique<QMimeData>();
    // Two forms of the same block: HTML for programs that take over tables, and tab-separated
    // text, which is the one Paste reads.
    mime->setHtml(HtmlTable(block));
    mime->setText(TabSeparated(block));
    // The clipboard takes ownership, hence release().
    QApplication::clipboard()->setMimeData(mime.release());
}

void ProjectWindow::Paste()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // The clipboard may have no data object at all; an empty text then takes the same way as one
    // without cells.
    const std::vector<QStringList> block = PastedBlock(mime ? mime->text() : QString());
    if (block.empty()) {
        statusBar()->showMessage(QStringLiteral("剪贴板中没有可粘贴的表格"));
        return;
    }
    const std::vector<CellEdit> edits =
        PasteEdits(block, rows_->selectionModel()->selectedIndexes(), rows_->currentIndex(),
                   model_->rowCount());
    // Happens when the block starts to the right of the inputs, so that none of its cells has a
    // place.
    if (edits.empty())
        return;
    // All cells go over in one call and under one text, so that the paste can be undone as a
    // whole.
    model_->EditCells(edits, QStringLiteral("粘贴"));
    FitColumns();

    // Counted after the edit, because CellProblem judges what the model holds now. Just the pasted
    // cells are looked at, not older errors elsewhere.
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
    showingProblem_ = false;
}

void ProjectWindow::ClearCells()
{
    // The texts of the selected inputs go; the cells are then flagged as empty, as a
    // row waiting for its values is.
    std::vector<CellEdit> edits;
    // The selection alone counts here, without the fall-back to the current row that SelectedRows
    // has, and selected cells outside the inputs are skipped.
    for (const QModelIndex& index : rows_->selectionModel()->selectedIndexes())
        if (const auto c = InputColumn(index.column()))
            edits.push_back({static_cast<std::size_t>(index.row()), *c, QString()});
    model_->EditCells(edits, QStringLiteral("清除内容"));
}

void ProjectWindow::EditInfo()
{
    ProjectInfoDialog dialog(model_->project().Document().info, this);
    // Cancelling the dialog leaves the model alone.
    if (dialog.exec() == QDialog::Accepted)
        model_->SetInfo(dialog.Info());
}

// True with the sheets, false without them, and none when cancelled; callers must test for a value
// before they read the answer.
std::optional<bool> ProjectWindow::AskWithSheets()
{
    // A project of a few hundred rows should not have to print as many sheets.
    QMessageBox box(QMessageBox::Question, kTitle,
                    QStringLiteral("是否在汇总表和各行之后附上每一行的计算书（%1 行，每行一页）？")
                        .arg(model_->rowCount()),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("withSheetsQuestion"));
    QPushButton* with = box.addButton(QStringLiteral("附上计算书(&Y)"), QMessageBox::YesRole);
    QPushButton* without = box.addButton(QStringLiteral("仅汇总表和各行(&N)"), QMessageBox::NoRole);
    box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    // Enter chooses the shorter output.
    box.setDefaultButton(without);
    box.exec();
    // Buttons added by hand have no standard code to return, so the one clicked is compared by
    // pointer. Cancel and Escape match neither and fall through to the empty result.
    if (box.clickedButton() == with)
        return true;
    if (box.clickedButton() == without)
        return false;
    return std::nullopt;
}

// Returns an empty path on cancel. The folder is not remembered here but in Written, after the
// file has in fact been written.
QString ProjectWindow::AskExportPath(const QString& title, const QString& filter,
                                     const QString& suffix)
{
    const QString folder = folder_.isEmpty() ? DocumentsFolder() : folder_;
    QFileDialog dialog(this, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(QDir(folder).filePath(ProjectName() + QLatin1Char('.') + suffix));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// The common end of the exports: an error is shown and gives false, its absence means success.
// path_ and the clean mark stay untouched, since an export does not save the project.
bool ProjectWindow::Written(const QString& path, const std::optional<QString>& error)
{
    if (error) {
        QMessageBox box(
            QMessageBox::Warning, kTitle,
            QStringLiteral("未能写入\n%1\n\n%2").arg(QDir::toNativeSeparators(path), *error),
            QMessageBox::Ok, this);
        box.exec();
        return false;
    }
    folder_ = QFileInfo(path).absolutePath();
    statusBar()->showMessage(QStringLiteral("已导出到 %1").arg(QDir::toNativeSeparators(path)));
    showingProblem_ = false;
    return true;
}

bool ProjectWindow::ExportPdf(const QString& path, bool withSheets)
{
    const Project& project = model_->project();
    return Written(
        path,
        WriteProjectPdf(ProjectReport(project.Document(), project.Result()), withSheets, path));
}

bool ProjectWindow::ExportXlsx(const QString& path)
{
    const Project& project = model_->project();
    return Written(path, WriteProjectXlsx(project.Document(), project.Result(), path));
}

bool ProjectWindow::ExportCsv(const QString& path)
{
    const ProjectResult& result = model_->project().Result();
    if (!Written(path, WriteRowsCsvFile(path, result)))
        return false;
    // The file holds the computed rows; a bad row has no figures to write.
    const auto bad = std::count_if(result.rows.begin(), result.rows.end(),
                                   [](const RowOutcome& row) { return !row.Good(); });
    // This replaces the plain message Written has just shown. The export still counts as
    // successful: with 10 rows, 2 of them bad, the file has 8 rows and the result is true.
    if (bad > 0)
        statusBar()->showMessage(QStringLiteral("已导出到 %1；%2 行有误，未写入")
                                     .arg(QDir::toNativeSeparators(path))
                                     .arg(bad));
    return true;
}

void ProjectWindow::Print()
{
    const std::optional<bool> withSheets = AskWithSheets();
    if (!withSheets)
        return;
    const Project& project = model_->project();
    const ProjectReport report(project.Document(), project.Result());
    QPrinter printer(QPrinter::HighResolution);
    // The starting size; the preview lets the user choose another.
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("打印预览"));
    // The preview asks for the pages again whenever it has to lay them out anew, so the handler
    // paints from the finished report each time. It refers to local variables, which is sound
    // because exec() does not return until the preview is closed.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&report, &withSheets](QPrinter* target) {
                PaintProjectReport(report, *withSheets, target);
            });
    preview.exec();
}

void ProjectWindow::ShowHelp()
{
    // The names of the governing gas and of the rule come from the shared terms, so the text uses
    // the same words as the menu entry it points to.
    QMessageBox box(
        QMessageBox::NoIcon, kTitle,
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
