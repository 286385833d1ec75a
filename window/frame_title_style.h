// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QProxyStyle>

namespace hpd {

// Draws a frame as an etched line with its title on the top line, the line broken behind
// the title, and leaves every other control to whatever style is active. The window's twips layout places the frames' contents for
// titles drawn that way, as Windows draws them; some styles (Fusion among them) put the
// title above the frame and push the line down into the first row of controls.
class FrameTitleStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;
    [[nodiscard]] QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                       SubControl sub, const QWidget* widget) const override;
};

} // namespace hpd
