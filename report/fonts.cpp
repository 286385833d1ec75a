// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "report/fonts.h"

#include <QString>
#include <QStringList>

namespace hpd {

// Qt names each embedded glyph by the first code point that maps to it, and the Noto
// CJK fonts share their glyphs with the Kangxi radicals, so a PDF set in them yields
// "卫⽣" instead of "卫生" when its text is copied or searched.
QFont SheetFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
                      QStringLiteral("Microsoft YaHei"), QStringLiteral("AR PL UMing CN"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(10.5);
    return font;
}

} // namespace hpd
