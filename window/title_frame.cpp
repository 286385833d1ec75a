// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "window/title_frame.h"

#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <qdrawutil.h>

namespace hpd {

QRect TitleFrame::TitleRect() const
{
    if (title().isEmpty())
        return {};
    const QFontMetrics& metrics = fontMetrics();
    // Half a line in from the corner, with a blank's gap either side of the text.
    const int gap = metrics.horizontalAdvance(QLatin1Char(' '));
    return {metrics.height() / 2, 0, metrics.horizontalAdvance(title()) + 2 * gap,
            metrics.height()};
}

QRect TitleFrame::LineRect() const
{
    // The line runs through the middle of the title.
    return rect().adjusted(0, title().isEmpty() ? 0 : fontMetrics().height() / 2, 0, 0);
}

void TitleFrame::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QRect title = TitleRect();
    painter.setClipRegion(QRegion(rect()).subtracted(QRegion(title)));
    qDrawShadeRect(&painter, LineRect(), palette(), true, 1, 0);
    painter.setClipping(false);
    style()->drawItemText(&painter, title, Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled(), this->title(), QPalette::WindowText);
}

} // namespace hpd
