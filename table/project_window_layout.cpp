// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The table window's own geometry: where it opens beside the calculator, the columns
// fitting their contents, and the window widening to show them within its room.
#include "table/project_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMargins>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QShowEvent>
#include <QSplitter>
#include <QStyleOptionViewItem>
#include <QAbstractItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "table/choice_delegate.h"
#include "table/project_table_model.h"
#include "table/table_columns.h"
#include "table/window_placement.h"

namespace hpd {

void WaitUntilPlaced(const QWidget& window)
{
    // On X11 the window manager places and frames a window after it is mapped, which a
    // file opened at start-up comes before; elsewhere a shown window is placed already.
    const QWindow* handle = window.windowHandle();
    if (!handle || !window.isVisible())
        return;
    QElapsedTimer waited;
    waited.start();
    constexpr qint64 kLongestWaitMs = 2000;
    while (!handle->isExposed() && waited.elapsed() < kLongestWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void ProjectWindow::ShowBeside(QWidget& other)
{
    WaitUntilPlaced(other);
    const QScreen* s = other.screen() ? other.screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    // A window not shown yet has no frame to measure: it gets the one the window
    // manager gave the other window, which frames this one alike.
    const QRect otherFrame = other.frameGeometry();
    const QRect otherInside = other.geometry();
    const QMargins frame(
        otherInside.left() - otherFrame.left(), otherInside.top() - otherFrame.top(),
        otherFrame.right() - otherInside.right(), otherFrame.bottom() - otherInside.bottom());
    const QSize framing(frame.left() + frame.right(), frame.top() + frame.bottom());
    // Narrower than this, the window would show its row numbers and hardly a column.
    const int narrowest = std::max(minimumSizeHint().width(), fontMetrics().averageCharWidth() * 40)
        + framing.width();
    // It would show every column, and is narrowed to the room beside the calculator.
    const QSize wanted(std::max(width(), width() + ColumnsWanting()), height());
    const Placement placed =
        hpd::PlaceBeside(s->availableGeometry(), otherFrame, wanted + framing, narrowest);
    if (placed.besideMovedTo)
        other.move(*placed.besideMovedTo);
    room_ = placed.room;
    framing_ = framing.width();
    resize(placed.frame.size() - framing);
    // A window's position is its frame's.
    move(placed.frame.topLeft());
    show();
    // Framed by the window manager, the window may be a little larger than the frame it
    // was given (its own frame, the rounding of a scaled one): it is brought back inside
    // once framed. Looked for without waiting here, so that what the caller does next (a
    // file loaded, its name in the title) comes first.
    auto* framed = new QTimer(this);
    framed->setInterval(20);
    QElapsedTimer since;
    since.start();
    connect(framed, &QTimer::timeout, this, [this, framed, since] {
        constexpr qint64 kLongestWaitMs = 2000;
        if (windowHandle() && !windowHandle()->isExposed() && since.elapsed() < kLongestWaitMs)
            return;
        framed->stop();
        framed->deleteLater();
        KeepInRoom();
    });
    framed->start();
}

void ProjectWindow::KeepInRoom()
{
    const QScreen* s = screen();
    if (!s || isMaximized() || isFullScreen())
        return;
    const QRect room =
        room_.isValid() ? room_.intersected(s->availableGeometry()) : s->availableGeometry();
    // A frame wider or higher than its room (the window manager's frame can be a little
    // wider than the one it was placed by) is narrowed to it first.
    const QRect before = frameGeometry();
    const QSize excess(std::max(0, before.width() - room.width()),
                       std::max(0, before.height() - room.height()));
    if (!excess.isNull())
        resize(size() - excess);
    const QRect framed(before.topLeft(), before.size() - excess);
    const QPoint at(std::clamp(framed.x(), room.left(),
                               std::max(room.left(), room.right() + 1 - framed.width())),
                    std::clamp(framed.y(), room.top(),
                               std::max(room.top(), room.bottom() + 1 - framed.height())));
    if (at != framed.topLeft())
        move(pos() + (at - framed.topLeft()));
}

namespace {

// Where the splitter's place is kept, under the program's own settings.
constexpr QLatin1StringView kSplitterKey("projectTable/splitter");

} // namespace

void ProjectWindow::RestoreSplitter()
{
    const QByteArray state = QSettings().value(kSplitterKey).toByteArray();
    if (!state.isEmpty())
        splitter_->restoreState(state);
}

void ProjectWindow::SaveSplitter() const
{
    QSettings().setValue(kSplitterKey, splitter_->saveState());
}

void ProjectWindow::FitColumns()
{
    rows_->resizeColumnsToContents();
    if (isVisible())
        WidenToColumns(true);
    else
        widenOnShow_ = true;
}

void ProjectWindow::WidenColumnsToContents()
{
    // Every row's numbers and classes are measured, the rows out of sight too, since a
    // figure is never drawn cut; the texts are short, and a thousand rows take a few
    // milliseconds. A column only ever widens here: a width the user chose stays.
    QHeaderView* header = rows_->horizontalHeader();
    const QFontMetrics metrics(rows_->font());
    QStyleOptionViewItem option;
    option.initFrom(rows_);
    option.font = rows_->font();
    // The widest text of a column, by the font, is measured as the view measures a cell:
    // by the delegate, with the grid line.
    const auto measured = [&](const QModelIndex& index) {
        return rows_->itemDelegate()->sizeHint(option, index).width() + (rows_->showGrid() ? 1 : 0);
    };
    bool widened = false;
    for (int c = 0; c < kTableColumnCount; ++c) {
        int wanted = header->sectionSizeHint(c);
        if (NeverElided(c) && model_->rowCount() > 0) {
            int widest = 0;
            int widestRow = 0;
            for (int r = 0; r < model_->rowCount(); ++r) {
                const int advance =
                    metrics.horizontalAdvance(model_->index(r, c).data().toString());
                if (advance > widest) {
                    widest = advance;
                    widestRow = r;
                }
            }
            wanted = std::max(wanted, measured(model_->index(widestRow, c)));
        }
        if (wanted > rows_->columnWidth(c)) {
            rows_->setColumnWidth(c, wanted);
            widened = true;
        }
    }
    if (widened && isVisible())
        WidenToColumns(true);
}

int ProjectWindow::ColumnsWanting() const
{
    // The view wants its row numbers, its columns and its frame, and the vertical scroll
    // bar when the rows are higher than it.
    const bool scrolls = rows_->verticalHeader()->length() > rows_->maximumViewportSize().height();
    const int wanted = rows_->verticalHeader()->sizeHint().width()
        + rows_->horizontalHeader()->length() + 2 * rows_->frameWidth()
        + (scrolls ? rows_->verticalScrollBar()->sizeHint().width() : 0);
    return wanted - rows_->width();
}

void ProjectWindow::WidenToColumns(bool placed)
{
    const QScreen* s = screen();
    if (!s || isMaximized() || isFullScreen())
        return;
    // The window is only ever widened: a width the user chose stays, and a narrower
    // project leaves the window as it is.
    const int more = ColumnsWanting();
    if (more <= 0)
        return;
    // Beside the calculator the window keeps to its side of the screen; else it may take
    // the screen.
    const QRect room =
        room_.isValid() ? room_.intersected(s->availableGeometry()) : s->availableGeometry();
    // A window on the screen can take the room's width less its frame. One being shown
    // for the first time has no frame yet to measure: put beside the calculator, it
    // takes the frame the calculator has; else the window manager is still to place it,
    // and it takes at most the share of the screen it was made with.
    // Beside the calculator, a window shown a moment ago may not be framed yet: it is
    // given the calculator's frame.
    const int frame = std::max(frameGeometry().width() - width(), room_.isValid() ? framing_ : 0);
    int widest = room.width() * 9 / 10;
    if (placed)
        widest = room.width() - frame;
    else if (room_.isValid())
        widest = room.width() - framing_;
    const int widened = std::min(width() + more, widest);
    if (widened <= width())
        return;
    resize(widened, height());
    if (!placed)
        return;
    // Widened past its room's edge, the window moves to stay in it whole.
    const QSize framed(width() + frame, frameGeometry().height());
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
    if (std::exchange(widenOnShow_, false))
        WidenToColumns(false);
}

} // namespace hpd
