// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "window/frame_title_style.h"

#include <QPainter>
#include <qdrawutil.h>
#include <QRegion>
#include <QStyleOption>

namespace hpd {

void FrameTitleStyle::drawComplexControl(ComplexControl control,
                                         const QStyleOptionComplex* option, QPainter* painter,
                                         const QWidget* widget) const
{
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !box || (box->subControls & SC_GroupBoxCheckBox)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect title = subControlRect(control, option, SC_GroupBoxLabel, widget);
    if (box->subControls & SC_GroupBoxFrame) {
        // An etched line, drawn here rather than by the base style, which may move its
        // frame below the title (Fusion does) whatever rectangle it is given.
        painter->save();
        painter->setClipRegion(QRegion(box->rect).subtracted(QRegion(title)));
        qDrawShadeRect(painter, subControlRect(control, option, SC_GroupBoxFrame, widget),
                       box->palette, true, 1, 0);
        painter->restore();
    }
    if (!box->text.isEmpty() && (box->subControls & SC_GroupBoxLabel))
        drawItemText(painter, title, Qt::AlignCenter | Qt::TextShowMnemonic, box->palette,
                     (box->state & State_Enabled) != 0, box->text, QPalette::WindowText);
}

QRect FrameTitleStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                      SubControl sub, const QWidget* widget) const
{
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !box || (box->subControls & SC_GroupBoxCheckBox))
        return QProxyStyle::subControlRect(control, option, sub, widget);

    const QFontMetrics& metrics = box->fontMetrics;
    const int titleHeight = box->text.isEmpty() ? 0 : metrics.height();
    // The line runs through the middle of the title.
    const QRect frame = box->rect.adjusted(0, titleHeight / 2, 0, 0);
    // The title starts half a line in from the corner, with a blank's gap either side.
    const int gap = metrics.horizontalAdvance(QLatin1Char(' '));
    const int titleWidth = box->text.isEmpty() ? 0 : metrics.horizontalAdvance(box->text) + 2 * gap;
    switch (sub) {
    case SC_GroupBoxFrame: return frame;
    case SC_GroupBoxLabel:
        return QRect(box->rect.left() + titleHeight / 2, box->rect.top(), titleWidth, titleHeight);
    case SC_GroupBoxContents: {
        const int border = proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget);
        return frame.adjusted(border, titleHeight - titleHeight / 2, -border, -border);
    }
    default: return QProxyStyle::subControlRect(control, option, sub, widget);
    }
}

} // namespace hpd
