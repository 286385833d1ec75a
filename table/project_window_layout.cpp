// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The table window's own geometry: the columns fitting their contents, and the window
// widening to show them.
#include "table/project_window.h"

#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableView>

#include <algorithm>
#include <utility>

namespace hpd {

void ProjectWindow::FitColumns()
{
    rows_->resizeColumnsToContents();
    if (isVisible())
        WidenToColumns(true);
    else
        widenOnShow_ = true;
}

void ProjectWindow::WidenToColumns(bool placed)
{
    const QScreen* s = screen();
    if (!s || isMaximized() || isFullScreen())
        return;
    // The view wants its row numbers, its columns and its frame, and the vertical scroll
    // bar when the rows are higher than it. The window is only ever widened: a width the
    // user chose stays, and a narrower project leaves the window as it is.
    const bool scrolls = rows_->verticalHeader()->length() > rows_->maximumViewportSize().height();
    const int wanted = rows_->verticalHeader()->sizeHint().width()
        + rows_->horizontalHeader()->length() + 2 * rows_->frameWidth()
        + (scrolls ? rows_->verticalScrollBar()->sizeHint().width() : 0);
    const int more = wanted - rows_->width();
    if (more <= 0)
        return;
    const QRect room = s->availableGeometry();
    // A window on the screen can take the screen's width less its frame. One being shown
    // for the first time has no frame yet to measure, and the window manager is still to
    // place it: it takes at most the share of the screen it was made with.
    const int frame = frameGeometry().width() - width();
    const int widest = placed ? room.width() - frame : room.width() * 9 / 10;
    const int widened = std::min(width() + more, widest);
    if (widened <= width())
        return;
    resize(widened, height());
    if (!placed)
        return;
    // Widened past its screen's edge, the window moves to stay on it whole.
    const QSize framed = frameGeometry().size();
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
