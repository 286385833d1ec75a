// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QGroupBox>

namespace hpd {

// A frame drawn as an etched line with its title on the top line, the line broken behind
// the title, as Windows draws frames and as the window's twips layout places their
// contents. Some styles (Fusion among them) put the title above the frame and push the
// line down into the first row of controls; this frame draws the same under any style.
class TitleFrame final : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

    // Where the title is drawn, and where the etched line runs, in the frame's own pixels.
    [[nodiscard]] QRect TitleRect() const;
    [[nodiscard]] QRect LineRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace hpd
